/*
 * Takes turns showing a stop's names, one language at a time, driven by a millisecond clock. Show
 * stores the names that have text and starts the first turn; the caller then polls Advance, which
 * moves on one name once the clock reaches the end of the turn. NextChangeAt gives that same end,
 * so a caller can sleep until then. Nothing here runs a timer.
 */
#include "controls/core/StopNameRotation.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

double SteadyMs()
{
    // Started on the first call and shared by every rotation without a clock of its own, so times
    // count from that call.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

StopNameRotation::StopNameRotation(Clock clock)
    : clock_(std::move(clock))
{
    if (!clock_)
        clock_ = SteadyMs;
}

void StopNameRotation::SetTurnMs(int ms)
{
    // Leaves end_ alone: the new length counts from the next Show or Advance.
    turnMs_ = std::clamp(ms, kMinTurnMs, kMaxTurnMs);
}

void StopNameRotation::Show(std::vector<LanguageName> names)
{
    names_.clear();
    for (LanguageName& n : names)
        if (!n.text.isEmpty())
            names_.push_back(std::move(n));
    index_ = 0;
    start_ = clock_();
    end_ = start_ + turnMs_;
}

void StopNameRotation::HoldAtLeast(double ms)
{
    // Measured from the start of the turn, not from now, and can only lengthen it. Advance
    // computes end_ afresh, so the hold covers this turn alone.
    end_ = std::max(end_, start_ + ms);
}

// The reference points into names_, so it must not be kept across a Show.
const LanguageName& StopNameRotation::Current() const
{
    static const LanguageName none;
    return names_.empty() ? none : names_[static_cast<size_t>(index_)];
}

bool StopNameRotation::Advance()
{
    if (names_.size() < 2)
        return false;
    const double now = clock_();
    if (now < end_)
        return false;
    index_ = (index_ + 1) % Count();
    // On time after the last turn, unless the clock has run far past it (a
    // sleeping machine): then from now.
    start_ = now - end_ < turnMs_ ? end_ : now;
    // With 4000 ms turns and an end of 8000, a call at 8100 gives a turn from 8000 to 12000; a
    // call at 12500 would then be 4500 late, so that turn runs from 12500 to 16500.
    end_ = start_ + turnMs_;
    return true;
}

double StopNameRotation::NextChangeAt() const
{
    return names_.size() < 2 ? -1 : end_;
}

QString StopNameRotation::Mark(const QString& language)
{
    if (language == u"ja")
        return QStringLiteral("日");
    if (language == u"en")
        return QStringLiteral("EN");
    if (language == u"zh-Hans")
        return QStringLiteral("简");
    if (language == u"zh-Hant")
        return QStringLiteral("繁");
    if (language == u"ko")
        return QStringLiteral("한");
    return language;
}

QString StopNameRotation::LanguageTitle(const QString& language)
{
    if (language == u"ja")
        return QStringLiteral("日本語");
    if (language == u"en")
        return QStringLiteral("English");
    if (language == u"zh-Hans")
        return QStringLiteral("简体中文");
    if (language == u"zh-Hant")
        return QStringLiteral("繁體中文");
    if (language == u"ko")
        return QStringLiteral("한국어");
    return language;
}

DotScript StopNameRotation::ScriptOf(const QString& language)
{
    if (language == u"zh-Hans" || language.startsWith(QStringLiteral("zh-CN")))
        return DotScript::SimplifiedChinese;
    if (language == u"zh-Hant" || language.startsWith(QStringLiteral("zh-TW")))
        return DotScript::TraditionalChinese;
    if (language == u"ko" || language.startsWith(QStringLiteral("ko-")))
        return DotScript::Korean;
    // English and unlisted tags, a bare "zh" among them, end up here.
    return DotScript::Japanese;
}
