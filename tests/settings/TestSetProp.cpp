// Applying the appearance settings: each step in order, against a
// recording board and panel.
#include "RecordingAppearance.h"
#include "settings/AppearancePorts.h"
#include "settings/SetProp.h"
#include "settings/SettingsStore.h"

#include <QTest>

using Changes = QList<QPair<int, int>>; // Setting, value

// Runs SetProp and ApplyLoadedAppearance against a Recorder and compares the strings in its log.
// An entry's position in that log is part of what is tested, so adding, dropping or moving a step
// in SetProp means updating the fixed indexes and sizes used in these tests.
class TestSetProp : public QObject {
    Q_OBJECT
private slots:
    void defaultsInOrder();
    void cases_data();
    void cases();
    void scroller_data();
    void scroller();
    void clockFollowsCells();
    void loadedAppearanceInOrder();
};

// With a fresh store and an untouched Recorder, the whole log is compared, which pins the number
// of steps, their order and every default value at once.
void TestSetProp::defaultsInOrder()
{
    SettingsStore settings;
    Recorder r;
    // The one Recorder stands in for both ports, so calls to either land in a single log and their
    // order relative to each other can be checked.
    SetProp(settings, r, r);
    const QStringList expected = {
        QStringLiteral("labels 1"),
        QStringLiteral("header 0 0"),
        QStringLiteral("labelColor ffffff"),
        QStringLiteral("cells 808080 969696 72d2f8"),
        QStringLiteral("clock 808080 969696 72d2f8"),
        QStringLiteral("scroller 808080 00ffff -1 0"),
        QStringLiteral("backlight 0"),
    };
    QCOMPARE(r.log, expected);
}

// Each case changes a few settings and the panel's backlight, then names the
// log lines that must read so.
void TestSetProp::cases_data()
{
    QTest::addColumn<Changes>("set");
    QTest::addColumn<int>("backlight");
    QTest::addColumn<QStringList>("expected"); // lines that must be in the log at these positions
    using S = Changes;
    // Changes holds plain ints, so each Setting is cast here and cast back in cases().
    auto k = [](Setting s) { return static_cast<int>(s); };
    // With labels off, the header is still composed from scheme 7 and prefix 1, and the colour for
    // backlight 0 is still applied; only the first log line differs in kind.
    QTest::newRow("labels off are still composed and coloured")
        << S { { k(Setting::ShowTicketLabels), 0 }, { k(Setting::LabelScheme), 7 },
               { k(Setting::LabelZeroPrefix), 1 } }
        << 0
        << QStringList { QStringLiteral("labels 0"), QStringLiteral("header 7 1"),
               QStringLiteral("labelColor ffffff") };
    QTest::newRow("ON1 colour and index")
        << S { { k(Setting::LabelColourOn1), 0x123456 } } << 1
        << QStringList { QStringLiteral("labels 1"), QStringLiteral("header 0 0"),
               QStringLiteral("labelColor 123456") };
    // Nothing is changed in the store, so 80c0ff is the default colour that goes with backlight 2.
    QTest::newRow("ON2 colour") << S {} << 2
                                << QStringList { QStringLiteral("labels 1"), QStringLiteral("header 0 0"),
                                       QStringLiteral("labelColor 80c0ff") };
    // The two uses of the backlight differ when nothing is selected: the label colour falls to
    // black, while the closing step in cases() still expects backlight 2.
    QTest::newRow("no backlight selected: black")
        << S {} << -1
        << QStringList { QStringLiteral("labels 1"), QStringLiteral("header 0 0"),
               QStringLiteral("labelColor 000000") };
}

void TestSetProp::cases()
{
    QFETCH(Changes, set);
    QFETCH(int, backlight);
    QFETCH(QStringList, expected);
    SettingsStore settings;
    for (const auto& [key, value] : set)
        settings.SetInt(static_cast<Setting>(key), value);
    Recorder r;
    // The selection has to be in place before SetProp runs, because the label colour and the final
    // backlight line both follow from it.
    r.selected = backlight;
    SetProp(settings, r, r);
    QCOMPARE(r.log.size(), 7);
    // A row lists only the start of the log, so the comparison is cut to its length; the size
    // check above covers the steps a row leaves out.
    QCOMPARE(r.log.mid(0, expected.size()), expected);
    // The backlight again: OFF, else ON1, else ON2 (also when nothing is selected).
    QCOMPARE(r.log.last(), QStringLiteral("backlight %1").arg(backlight < 0 ? 2 : backlight));
}

// What the scroller receives.
void TestSetProp::scroller_data()
{
    QTest::addColumn<int>("combo3");
    QTest::addColumn<int>("check4");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing selected reaches the scroller as -1") << -1 << 0 << "scroller 808080 00ffff -1 0";
    QTest::newRow("font option 4, bold") << 4 << 1 << "scroller 808080 00ffff 4 1";
    // A check value of 2 gives bold 0, whereas 1 gives bold 1 in the row above.
    QTest::newRow("greyed check is not bold") << 2 << 2 << "scroller 808080 00ffff 2 0";
}

void TestSetProp::scroller()
{
    QFETCH(int, combo3);
    QFETCH(int, check4);
    QFETCH(QString, expected);
    SettingsStore settings;
    settings.SetInt(Setting::ScrollerFont, combo3);
    settings.SetInt(Setting::StopNamesBold, check4);
    Recorder r;
    SetProp(settings, r, r);
    // Index 5 is the scroller step, after labels, header, labelColor, cells and clock.
    QCOMPARE(r.log.at(5), expected);
}

// The clock cells take the cells' colours, never their own.
void TestSetProp::clockFollowsCells()
{
    SettingsStore settings;
    // Every byte is different, so a swapped colour or channel would show up in the logged text.
    settings.SetInt(Setting::CellBackColour, 0x010203);
    settings.SetInt(Setting::SegmentOffColour, 0x040506);
    settings.SetInt(Setting::SegmentOnColour, 0x070809);
    settings.SetInt(Setting::ScrollerBackColour, 0x0A0B0C);
    settings.SetInt(Setting::StopNameColour, 0x0D0E0F);
    Recorder r;
    SetProp(settings, r, r);
    QCOMPARE(r.log.at(3), QStringLiteral("cells 010203 040506 070809"));
    QCOMPARE(r.log.at(4), QStringLiteral("clock 010203 040506 070809"));
    QCOMPARE(r.log.at(5), QStringLiteral("scroller 0a0b0c 0d0e0f -1 0"));
}

// After a settings file: the lit backlight (its pictures and label colours),
// the stored plug-in, then SetProp.
void TestSetProp::loadedAppearanceInOrder()
{
    // Writes into the Recorder's own list through a reference, which places the plug-in step among
    // the board and panel calls. The Recorder must therefore be declared first and outlive it.
    struct Plugin : IStoredPlugin {
        QStringList& log;
        explicit Plugin(QStringList& l)
            : log(l)
        {
        }
        void AdoptStoredPlugin() override { log << QStringLiteral("plugin"); }
    };
    SettingsStore settings;
    Recorder r;
    r.selected = 1;
    Plugin plugin(r.log);
    ApplyLoadedAppearance(settings, r, r, plugin);
    // Nine entries are the backlight, the plug-in and the seven steps of SetProp. The backlight is
    // thus applied twice, first and last.
    QCOMPARE(r.log.size(), 9);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(r.log.mid(0, 3),
        (QStringList {
            QStringLiteral("backlight 1"), QStringLiteral("plugin"), QStringLiteral("labels 1") }));
    QCOMPARE(r.log.last(), QStringLiteral("backlight 1"));
}

QTEST_GUILESS_MAIN(TestSetProp)
#include "TestSetProp.moc"
