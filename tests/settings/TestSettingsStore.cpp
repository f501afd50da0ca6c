/*
 * Checks the table of setting definitions and the behaviour of a store filled from it. The table
 * is compared row by row with a written-out copy, together with the lookup by name and the
 * defaults a new store holds. The other tests write values and watch the effects: radio buttons
 * clearing their group, change signals, and the return to defaults. Each test run builds its own
 * store, so nothing carries over from one to the next. Where the date matters, the store is given
 * a function that supplies today's date, which keeps the expected text fixed.
 */
#include "settings/SettingsStore.h"

#include <QSignalSpy>
#include <QTest>

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void table();
    void radioClearsGroup_data();
    void radioClearsGroup();
    void changeSignal();
    void fixedDateDefault();
    void resetDefaults();
};

// Every row: name, kind, default, radio group, and its block and place in the
// settings file.
void TestSettingsStore::table()
{
    // One expected table row. The group is empty except for radio buttons, and the place counts
    // from 1 again in each block.
    struct Expect {
        const char* name;
        SettingKind kind;
        int def; // ignored for texts
        const char* group;
        char block;
        int place;
    };
    using K = SettingKind;
    // Row order matters, since the loop below expects a row's index to equal its Setting value.
    // Selected radio buttons hold -1 but ticked checks hold 1, and each radio group has exactly
    // one button selected by default. A list default of -1, as in Combo3, means no entry is
    // chosen.
    const Expect expected[] = {
        { "Text2(0)", K::Text, 0, "", 'A', 1 },
        { "Text2(1)", K::Text, 0, "", 'A', 2 },
        { "Check1", K::Check, 1, "", 'B', 1 },
        { "Command5(0)", K::Colour, 0xFFFFFF, "", 'B', 2 },
        { "Command5(1)", K::Colour, 0xC0FFC0, "", 'B', 3 },
        { "Command5(2)", K::Colour, 0x80C0FF, "", 'B', 4 },
        { "Combo2", K::List, 0, "", 'B', 5 },
        { "Check2", K::Check, 0, "", 'B', 6 },
        { "Option3(0)", K::Radio, -1, "panel", 'B', 7 },
        { "Option3(1)", K::Radio, 0, "panel", 'B', 8 },
        { "Option3(7)", K::Radio, -1, "panelOff", 'B', 9 },
        { "Option3(6)", K::Radio, 0, "panelOff", 'B', 10 },
        { "Option3(3)", K::Radio, -1, "panelOn1", 'B', 11 },
        { "Option3(2)", K::Radio, 0, "panelOn1", 'B', 12 },
        { "Option3(4)", K::Radio, -1, "panelOn2", 'B', 13 },
        { "Option3(5)", K::Radio, 0, "panelOn2", 'B', 14 },
        { "txtSelectPanel(0)", K::Text, 0, "", 'B', 15 },
        { "txtSelectPanel(1)", K::Text, 0, "", 'B', 16 },
        { "txtSelectPanel(2)", K::Text, 0, "", 'B', 17 },
        { "Command8(0)", K::Colour, 0x808080, "", 'C', 1 },
        { "Command8(1)", K::Colour, 0x969696, "", 'C', 2 },
        { "Command8(2)", K::Colour, 0x72D2F8, "", 'C', 3 },
        { "Check3(0)", K::Check, 0, "", 'C', 4 },
        { "Combo4(0)", K::List, 0, "", 'C', 5 },
        { "Check3(4)", K::Check, 0, "", 'C', 6 },
        { "Check3(1)", K::Check, 0, "", 'C', 7 },
        { "Combo4(1)", K::List, 0, "", 'C', 8 },
        { "Check3(2)", K::Check, 0, "", 'C', 9 },
        { "Combo4(2)", K::List, 0, "", 'C', 10 },
        { "Check3(3)", K::Check, 0, "", 'C', 11 },
        { "Combo4(4)", K::List, 0, "", 'C', 12 },
        { "Combo4(3)", K::List, 0, "", 'C', 13 },
        { "Command9(0)", K::Colour, 0x808080, "", 'D', 1 },
        { "Command9(1)", K::Colour, 0x00FFFF, "", 'D', 2 },
        { "Combo3", K::List, -1, "", 'D', 3 },
        { "Check4", K::Check, 0, "", 'D', 4 },
        { "txtSelectSound(0)", K::Text, 0, "", 'E', 1 },
        { "txtSelectSound(1)", K::Text, 0, "", 'E', 2 },
        { "Option2(0)", K::Radio, -1, "stepSound", 'E', 3 },
        { "Option2(1)", K::Radio, 0, "stepSound", 'E', 4 },
        { "Option6(0)", K::Radio, 0, "stepSync", 'E', 5 },
        { "Option6(1)", K::Radio, -1, "stepSync", 'E', 6 },
        { "txtSelectSound(7)", K::Text, 0, "", 'E', 7 },
        { "Combo1", K::List, 0, "", 'E', 8 },
        { "txtSelectSound(8)", K::Text, 0, "", 'E', 9 },
        { "txtSelectSound(9)", K::Text, 0, "", 'E', 10 },
        { "txtSelectSound(10)", K::Text, 0, "", 'E', 11 },
        { "Option2(2)", K::Radio, -1, "tapeSound", 'E', 12 },
        { "Option2(3)", K::Radio, 0, "tapeSound", 'E', 13 },
        { "Option7(0)", K::Radio, -1, "tapeSync", 'E', 14 },
        { "Option7(1)", K::Radio, 0, "tapeSync", 'E', 15 },
        { "txtSelectSound(3)", K::Text, 0, "", 'E', 16 },
        { "txtSelectSound(4)", K::Text, 0, "", 'E', 17 },
        { "txtSelectSound(5)", K::Text, 0, "", 'E', 18 },
        { "txtSelectSound(6)", K::Text, 0, "", 'E', 19 },
        { "chkUseSeiriPrev", K::Check, 0, "", 'F', 1 },
        { "txtSeiriPlgDir", K::Text, 0, "", 'F', 2 },
        { "Option4(0)", K::Radio, -1, "printDate", 'F', 3 },
        { "Option4(1)", K::Radio, 0, "printDate", 'F', 4 },
        { "Option4(2)", K::Radio, 0, "printDate", 'F', 5 },
        { "Label10", K::Text, 0, "", 'F', 6 },
    };
    const auto& defs = SettingsStore::Definitions();
    // A failed QCOMPARE leaves the function, so this also keeps the loop from reading past the end
    // of the expected rows.
    QCOMPARE(defs.size(), std::size(expected));
    // A fixed date makes the one text default that depends on today predictable: 7 March 2026
    // becomes 2026/03/07.
    SettingsStore store([] { return QDate(2026, 3, 7); });
    for (size_t i = 0; i < defs.size(); ++i) {
        const Expect& e = expected[i];
        const SettingDef& d = defs[i];
        const QString name = QString::fromLatin1(e.name);
        QCOMPARE(d.name, name);
        // The enum value doubles as the row index. A new setting must be inserted at the same
        // position in the enum, the definitions and the list above.
        QCOMPARE(static_cast<size_t>(d.key), i);
        // The key is wrapped in an optional because Find returns one and QCOMPARE needs both sides
        // to have the same type.
        QCOMPARE(SettingsStore::Find(name), std::optional<Setting>(d.key));
        QCOMPARE(d.kind, e.kind);
        QCOMPARE(d.group, QString::fromLatin1(e.group));
        QCOMPARE(d.block, e.block);
        QCOMPARE(d.place, e.place);
        // Text and number defaults are read through different getters. All texts start empty
        // except the fixed print date.
        if (e.kind == K::Text)
            QCOMPARE(store.Text(d.key),
                d.key == Setting::FixedPrintDate ? QStringLiteral("2026/03/07") : QString());
        else
            QCOMPARE(store.Int(d.key), e.def);
    }
    QVERIFY(!SettingsStore::Find(QStringLiteral("txtSelectSound(2)"))); // there is no sound entry 2
    QVERIFY(!SettingsStore::Find(QStringLiteral("Nope")));
}

// Three non-zero inputs that must all end up stored as -1.
void TestSettingsStore::radioClearsGroup_data()
{
    QTest::addColumn<int>("written");
    QTest::newRow("-1") << -1;
    QTest::newRow("1 counts as selected") << 1;
    QTest::newRow("any other non-zero") << 7;
}

// Selecting a radio button sets the others of its group to 0. The group comes from the
// definition's group text and not from the control name.
void TestSettingsStore::radioClearsGroup()
{
    QFETCH(int, written);
    SettingsStore s;
    s.SetInt(Setting::PrintDateFixed, written);
    QCOMPARE(s.Int(Setting::PrintDateSystem), 0);
    QCOMPARE(s.Int(Setting::PrintDateHeld), 0);
    // The value is normalised on writing: 7 goes in and -1 comes out.
    QCOMPARE(s.Int(Setting::PrintDateFixed), -1);
    // Another group is not touched.
    QCOMPARE(s.Int(Setting::PanelsBuiltIn), -1);
    // Option3 holds four groups under one control name.
    s.SetInt(Setting::PanelOffUser, written);
    // Only the partner in the same group drops to 0; the two checks below show other groups
    // keeping their default selection of -1.
    QCOMPARE(s.Int(Setting::PanelOffBuiltIn), 0);
    QCOMPARE(s.Int(Setting::PanelOn1BuiltIn), -1);
    QCOMPARE(s.Int(Setting::PanelsBuiltIn), -1);
    // Writing 0 clears nothing else.
    s.SetInt(Setting::PanelOn1BuiltIn, 0);
    // Clearing the selected button does not select its partner, so a group can be left with
    // nothing selected.
    QCOMPARE(s.Int(Setting::PanelOn1User), 0);
}

// A signal is sent for each value that really changes, including those changed as a side effect of
// a radio write.
void TestSettingsStore::changeSignal()
{
    SettingsStore s;
    QSignalSpy spy(&s, &SettingsStore::Changed);
    s.SetText(Setting::FareFolder, QStringLiteral("/data"));
    s.SetText(Setting::FareFolder, QStringLiteral("/data")); // same value: no signal
    // Two writes of the same text count once, because the second finds the value already there.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Setting>(), Setting::FareFolder);
    spy.clear();
    // The other button of this group is selected by default, so this single write alters two
    // stored values.
    s.SetInt(Setting::StepSoundSync, -1);
    QCOMPARE(spy.count(), 2); // Option6(1) cleared, Option6(0) set
}

void TestSettingsStore::fixedDateDefault()
{
    // The store's function captures this variable by reference, so assigning to it later moves the
    // store's idea of today. It must outlive the store.
    QDate today(2027, 1, 5); // one-digit month and day
    SettingsStore s([&today] { return today; });
    QCOMPARE(s.Text(Setting::FixedPrintDate), QStringLiteral("2027/01/05"));
    today = QDate(2027, 11, 30);
    // Resetting asks for the date again: the default follows the new day, 2027/11/30, and does not
    // keep the one from construction.
    s.ResetDefaults();
    QCOMPARE(s.Text(Setting::FixedPrintDate), QStringLiteral("2027/11/30"));
}

// Covers one number and one text, each moved off its default first so that the reset has something
// to undo.
void TestSettingsStore::resetDefaults()
{
    SettingsStore s;
    s.SetInt(Setting::ScrollerFont, 2);
    s.SetText(Setting::SoundStep, QStringLiteral("x.wav"));
    s.ResetDefaults();
    QCOMPARE(s.Int(Setting::ScrollerFont), -1);
    QCOMPARE(s.Text(Setting::SoundStep), QString());
}

// Builds a main without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
