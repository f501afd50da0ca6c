#pragma once
// Which name of the next stop the stop-name window shows: Japanese first,
// then each other language the route has a name in, in turn, each for a
// set time, driven by a clock.
#include "controls/core/ChimeiEngine.h"

#include <QString>
#include <functional>
#include <vector>

struct LanguageName {
    QString language; // "ja", "en", "zh-Hans", ...
    QString text;
};

class StopNameRotation {
public:
    // Milliseconds of a monotonic clock; tests pass their own.
    using Clock = std::function<double()>;

    static constexpr int kDefaultTurnMs = 4000;
    static constexpr int kMinTurnMs = 1000;
    static constexpr int kMaxTurnMs = 60000;

    explicit StopNameRotation(Clock clock = {});

    // Each language's time, held to 1 ... 60 s.
    void SetTurnMs(int ms);
    int TurnMs() const { return turnMs_; }

    // The names of a stop, Japanese first; names left empty are skipped.
    // The first one's turn starts now.
    void Show(std::vector<LanguageName> names);
    // The present turn lasts at least `ms` from its start (a name that
    // scrolls keeps its turn until its pass is over).
    void HoldAtLeast(double ms);

    int Count() const { return static_cast<int>(names_.size()); }
    int Index() const { return index_; }
    // The name shown; an empty one when there is none.
    const LanguageName& Current() const;

    // Brings the turns up to the clock: true when the next name's turn began.
    bool Advance();
    // Clock time when the next turn begins; negative when nothing turns.
    double NextChangeAt() const;

    // The small mark beside a name: "日", "EN", "简", "繁", "한", else the tag.
    static QString Mark(const QString& language);
    // What the mark says to a screen reader: "日本語", "English", ...
    static QString LanguageTitle(const QString& language);
    static DotScript ScriptOf(const QString& language);

private:
    Clock clock_;
    int turnMs_ = kDefaultTurnMs;
    std::vector<LanguageName> names_;
    int index_ = 0;
    double start_ = 0; // of the present turn
    double end_ = 0;
};
