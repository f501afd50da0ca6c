// The built-in saved layouts and their reader.
#include "controls/core/ChimeiEngine.h"
#include "controls/core/SavedLayout.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "controls/widgets/SavedLayoutApply.h"

#include <QTest>

// Checks the layouts built into the program and the JSON reader behind them. Layout data is a map
// from control name to a map of properties: SaveLayout fills the inner map, Serialize and Parse
// carry the whole through text, and LoadLayout or Apply puts the properties into a control. The
// tests look layouts up by window and control, apply them to live controls, feed the reader bad
// text, and finally send two controls through the full circle.
class TestSavedLayout : public QObject {
    Q_OBJECT
private slots:
    void builtInLayouts();
    void applyToControls();
    void malformedTexts_data();
    void malformedTexts();
    void roundTrip();
};

void TestSavedLayout::builtInLayouts()
{
    const SavedLayout::Controls form1 = SavedLayout::Of(QStringLiteral("Form1"));
    QCOMPARE(form1.keys(),
        (QStringList {
            QStringLiteral("ChimeiCtl"), QStringLiteral("TimeDegit(0)"), QStringLiteral("TimeDegit(1)") }));
    QCOMPARE(SavedLayout::Properties(QStringLiteral("frmOption"), QStringLiteral("M_Degit1")).size(), 2);
    // An unknown control or window is not an error for the caller: the lookup gives an empty map.
    QVERIFY(SavedLayout::Properties(QStringLiteral("Form1"), QStringLiteral("Degit(5)")).isEmpty());
    QVERIFY(SavedLayout::Of(QStringLiteral("NoSuchWindow")).isEmpty());
}

void TestSavedLayout::applyToControls()
{
    M_Degit clock, preview, fare;
    // Set away from the default first, so that the later check for 4 shows Apply resetting a
    // property that the layout does not mention.
    fare.SetKeta(7);
    SavedLayout::Apply(QStringLiteral("Form1"), QStringLiteral("TimeDegit(1)"), &clock);
    SavedLayout::Apply(QStringLiteral("frmOption"), QStringLiteral("M_Degit1"), &preview);
    SavedLayout::Apply(QStringLiteral("Form1"), QStringLiteral("Degit(3)"), &fare);
    QCOMPARE(int(clock.Keta()), 2);
    // The saved map holds Keta alone, so properties still at their defaults are left out of it.
    QCOMPARE(clock.SaveLayout(), (QVariantMap { { QStringLiteral("Keta"), 2 } }));
    QCOMPARE(preview.Value(), QVariant(QStringLiteral("123"))); // a text stays a text
    QCOMPARE(preview.UserSet(), false);
    QCOMPARE(int(fare.Keta()), 4); // no saved properties: every default

    ChimeiCtl_B scroller;
    SavedLayout::Apply(QStringLiteral("Form1"), QStringLiteral("ChimeiCtl"), &scroller);
    QCOMPARE(scroller.ForeColor(), 8438015u);
    QCOMPARE(scroller.BackColor(), 8421504u);
    QCOMPARE(int(scroller.Appearance()), 0);
    QCOMPARE(scroller.Engine().Viewport(), QSize(36, 192));
}

void TestSavedLayout::malformedTexts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    // The outer object is never closed; the next two rows are valid JSON of the wrong shape.
    QTest::newRow("broken") << QByteArray("{\"A\": {\"Keta\": 2}");
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("property not an object") << QByteArray("{\"A\": 3}");
}

void TestSavedLayout::malformedTexts()
{
    QFETCH(QByteArray, json);
    QString error;
    // Every row must give both an empty result and a message, since an empty result alone could
    // also mean an empty layout.
    QVERIFY(SavedLayout::Parse(json, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestSavedLayout::roundTrip()
{
    M_Degit cell;
    cell.SetValue(QStringLiteral("0"));
    cell.SetDegitForeColor(0xFFFFFF);
    cell.SetShift(2);
    ChimeiCtl_B scroller;
    scroller.SetScrollStartWait(40);
    const SavedLayout::Controls saved { { QStringLiteral("Degit(1)"), cell.SaveLayout() },
        { QStringLiteral("ChimeiCtl"), scroller.SaveLayout() } };
    QString error;
    const SavedLayout::Controls back = SavedLayout::Parse(SavedLayout::Serialize(saved), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    M_Degit cell2;
    cell2.LoadLayout(back.value(QStringLiteral("Degit(1)")));
    QCOMPARE(cell2.SaveLayout(), cell.SaveLayout());
    // The text "0" must not turn into the number 0 on its way through JSON.
    QCOMPARE(cell2.Value().typeId(), int(QMetaType::QString));
    ChimeiCtl_B scroller2;
    scroller2.LoadLayout(back.value(QStringLiteral("ChimeiCtl")));
    QCOMPARE(scroller2.SaveLayout(), scroller.SaveLayout());
}

QTEST_MAIN(TestSavedLayout)
#include "TestSavedLayout.moc"
