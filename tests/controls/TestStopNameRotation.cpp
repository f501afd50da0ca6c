// The turns of the languages in the stop-name window, on a test clock.
#include "controls/core/StopNameRotation.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the slots in this order; one with a _data partner runs once for each of its rows.
class TestStopNameRotation : public QObject {
    Q_OBJECT
private slots:
    void turnsInOrderSkippingMissingNames();
    void scrollingNameHoldsItsTurn();
    void oneNameDoesNotTurn();
    void turnTimeHeldInRange_data();
    void turnTimeHeldInRange();
    void marksAndScripts();
};

namespace {

// The rotation's clock reads now through this, so a Rig must stay where it was made: a copy's
// clock would still read the first one.
struct Rig {
    double now = 5000;
    StopNameRotation r { [this] { return now; } };
    QString At(double t)
    {
        now = t;
        // Advances until there is nothing left to change, as a late wake-up may find more than one
        // turn due.
        while (r.Advance()) { }
        return r.Current().language;
    }
};

std::vector<LanguageName> Names()
{
    return { { u"ja"_s, u"呉羽駅"_s }, { u"en"_s, u"Kureha Sta."_s }, { u"zh-Hans"_s, QString() },
        { u"ko"_s, u"구레하역"_s } };
}

} // namespace

void TestStopNameRotation::turnsInOrderSkippingMissingNames()
{
    Rig t;
    t.r.Show(Names());
    QCOMPARE(t.r.Count(), 3); // no Chinese name: skipped
    QCOMPARE(t.r.Current().text, u"呉羽駅"_s);
    // The clock starts at 5000 and a turn lasts 4000 ms by default.
    QCOMPARE(t.r.NextChangeAt(), 9000.0);
    QCOMPARE(t.At(8999), u"ja"_s);
    QCOMPARE(t.At(9000), u"en"_s);
    QCOMPARE(t.At(12999), u"en"_s);
    QCOMPARE(t.At(13000), u"ko"_s);
    QCOMPARE(t.At(17000), u"ja"_s); // round again
    // A late wake-up keeps the beat of the turns...
    QCOMPARE(t.At(21500), u"en"_s);
    // The turn that was due at 21000 is counted from there, not from the wake-up at 21500, hence
    // 25000 and not 25500.
    QCOMPARE(t.r.NextChangeAt(), 25000.0);
    // ...unless the clock ran a whole turn past: then the turn starts now.
    QCOMPARE(t.At(40000), u"ko"_s);
    QCOMPARE(t.r.NextChangeAt(), 44000.0);
    // A new stop starts again with Japanese, its turn from now.
    t.now = 41000;
    t.r.Show(Names());
    QCOMPARE(t.r.Current().language, u"ja"_s);
    QCOMPARE(t.r.NextChangeAt(), 45000.0);
}

void TestStopNameRotation::scrollingNameHoldsItsTurn()
{
    Rig t;
    t.r.Show(Names());
    t.r.HoldAtLeast(2000); // shorter than the turn: no change
    QCOMPARE(t.r.NextChangeAt(), 9000.0);
    t.At(9000);
    // Counted from the start of the English turn at 9000, so it ends at 19000. The hold covers
    // this turn only; Korean gets the usual 4000 ms again.
    t.r.HoldAtLeast(10000); // the English name scrolls for 10 s
    QCOMPARE(t.At(18999), u"en"_s);
    QCOMPARE(t.At(19000), u"ko"_s);
    QCOMPARE(t.r.NextChangeAt(), 23000.0);
}

void TestStopNameRotation::oneNameDoesNotTurn()
{
    Rig t;
    t.r.Show({ { u"ja"_s, u"系統選別中"_s }, { u"en"_s, QString() } });
    QCOMPARE(t.r.Count(), 1);
    // A negative time means no change is due, so a caller must not use it as a moment to wake up.
    QVERIFY(t.r.NextChangeAt() < 0);
    QCOMPARE(t.At(100000), u"ja"_s);
    // With no names left, Current() still has to answer, with an empty text.
    t.r.Show({ { u"ja"_s, QString() } });
    QCOMPARE(t.r.Count(), 0);
    QCOMPARE(t.r.Current().text, QString());
    QVERIFY(!t.r.Advance());
}

void TestStopNameRotation::turnTimeHeldInRange_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("turn");
    // -1 stands for leaving the turn time unset; the test calls SetTurnMs only for 0 and above.
    QTest::newRow("default") << -1 << 4000;
    QTest::newRow("2.5 s") << 2500 << 2500;
    QTest::newRow("zero") << 0 << StopNameRotation::kMinTurnMs;
    QTest::newRow("an hour") << 3600000 << StopNameRotation::kMaxTurnMs;
}

void TestStopNameRotation::turnTimeHeldInRange()
{
    QFETCH(int, set);
    QFETCH(int, turn);
    Rig t;
    // Set before Show, so the first turn already uses it: 2500 makes the change due at 7500.
    if (set >= 0)
        t.r.SetTurnMs(set);
    t.r.Show(Names());
    QCOMPARE(t.r.NextChangeAt(), t.now + turn);
}

void TestStopNameRotation::marksAndScripts()
{
    // English shares the Japanese script, and a language without an entry of its own, such as fr,
    // gets its code as mark and title.
    const struct {
        QString language, mark, title;
        DotScript script;
    } rows[] = {
        { u"ja"_s, u"日"_s, u"日本語"_s, DotScript::Japanese },
        { u"en"_s, u"EN"_s, u"English"_s, DotScript::Japanese },
        { u"zh-Hans"_s, u"简"_s, u"简体中文"_s, DotScript::SimplifiedChinese },
        { u"zh-Hant"_s, u"繁"_s, u"繁體中文"_s, DotScript::TraditionalChinese },
        { u"ko"_s, u"한"_s, u"한국어"_s, DotScript::Korean },
        { u"fr"_s, u"fr"_s, u"fr"_s, DotScript::Japanese },
    };
    for (const auto& row : rows) {
        QCOMPARE(StopNameRotation::Mark(row.language), row.mark);
        QCOMPARE(StopNameRotation::LanguageTitle(row.language), row.title);
        QCOMPARE(StopNameRotation::ScriptOf(row.language), row.script);
    }
}

QTEST_GUILESS_MAIN(TestStopNameRotation)
#include "TestStopNameRotation.moc"
