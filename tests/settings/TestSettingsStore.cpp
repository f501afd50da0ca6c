#include "settings/SettingsStore.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void radioClearsGroup();
    void changeSignal();
    void unknownNames();
    void resetDefaults();
};

void TestSettingsStore::defaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("fare folder empty") << QStringLiteral("Text2(0)") << QVariant(QString());
    QTest::newRow("labels shown") << QStringLiteral("Check1") << QVariant(1);
    QTest::newRow("ON1 label colour") << QStringLiteral("Command5(1)") << QVariant(0xC0FFC0);
    QTest::newRow("lit segments") << QStringLiteral("Command8(2)") << QVariant(0x72D2F8);
    QTest::newRow("scroller font none") << QStringLiteral("Combo3") << QVariant(-1);
    QTest::newRow("step sound fixed") << QStringLiteral("Option2(0)") << QVariant(-1);
    QTest::newRow("step sound async") << QStringLiteral("Option6(1)") << QVariant(-1);
    QTest::newRow("step sound not sync") << QStringLiteral("Option6(0)") << QVariant(0);
    QTest::newRow("announcement sync") << QStringLiteral("Option7(0)") << QVariant(-1);
    QTest::newRow("no preview") << QStringLiteral("chkUseSeiriPrev") << QVariant(0);
    QTest::newRow("print date system") << QStringLiteral("Option4(0)") << QVariant(-1);
    QTest::newRow("fixed date today")
        << QStringLiteral("Label10") << QVariant(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
}

void TestSettingsStore::defaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    SettingsStore s;
    QVERIFY(s.Has(name));
    if (value.typeId() == QMetaType::QString)
        QCOMPARE(s.Text(name), value.toString());
    else
        QCOMPARE(s.Int(name), value.toInt());
}

void TestSettingsStore::radioClearsGroup()
{
    SettingsStore s;
    s.SetInt(QStringLiteral("Option4(2)"), -1);
    QCOMPARE(s.Int(QStringLiteral("Option4(0)")), 0);
    QCOMPARE(s.Int(QStringLiteral("Option4(1)")), 0);
    QCOMPARE(s.Int(QStringLiteral("Option4(2)")), -1);
    // Another group is not touched.
    QCOMPARE(s.Int(QStringLiteral("Option3(0)")), -1);
    // Option3 holds four groups under one control name.
    s.SetInt(QStringLiteral("Option3(6)"), -1);
    QCOMPARE(s.Int(QStringLiteral("Option3(7)")), 0);
    QCOMPARE(s.Int(QStringLiteral("Option3(3)")), -1);
    QCOMPARE(s.Int(QStringLiteral("Option3(0)")), -1);
    // Writing 0 clears nothing else.
    s.SetInt(QStringLiteral("Option3(3)"), 0);
    QCOMPARE(s.Int(QStringLiteral("Option3(2)")), 0);
}

void TestSettingsStore::changeSignal()
{
    SettingsStore s;
    QSignalSpy spy(&s, &SettingsStore::Changed);
    s.SetText(QStringLiteral("Text2(0)"), QStringLiteral("/data"));
    s.SetText(QStringLiteral("Text2(0)"), QStringLiteral("/data")); // same value: no signal
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Text2(0)"));
    spy.clear();
    s.SetInt(QStringLiteral("Option6(0)"), -1);
    QCOMPARE(spy.count(), 2); // Option6(1) cleared, Option6(0) set
}

void TestSettingsStore::unknownNames()
{
    SettingsStore s;
    QVERIFY(!s.Has(QStringLiteral("txtSelectSound(2)"))); // there is no sound entry 2
    s.SetInt(QStringLiteral("Nope"), 3);
    QCOMPARE(s.Int(QStringLiteral("Nope")), 0);
    QCOMPARE(s.Text(QStringLiteral("Nope")), QString());
}

void TestSettingsStore::resetDefaults()
{
    SettingsStore s;
    s.SetInt(QStringLiteral("Combo3"), 2);
    s.SetText(QStringLiteral("txtSelectSound(7)"), QStringLiteral("x.wav"));
    s.ResetDefaults();
    QCOMPARE(s.Int(QStringLiteral("Combo3")), -1);
    QCOMPARE(s.Text(QStringLiteral("txtSelectSound(7)")), QString());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
