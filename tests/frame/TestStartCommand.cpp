// The program's command line, run as the real executable: answers on the
// terminal without a display, and one clear line when no display opens.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestStartCommand : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutWindows_data();
    void answersWithoutWindows();
};

void TestStartCommand::answersWithoutWindows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // empty: DISPLAY unset
    QTest::addColumn<int>("exitCode"); // -1: any but 0
    QTest::addColumn<QString>("out"); // stdout holds this
    QTest::addColumn<QString>("err"); // stderr is exactly this; "*": anything but empty
    const QString none;
    QTest::newRow("--help") << QStringList { QStringLiteral("--help") } << none << 0
                            << QStringLiteral("Usage: N47 [options]\n") << QString();
    QTest::newRow("-h") << QStringList { QStringLiteral("-h") } << none << 0
                        << QStringLiteral("--fare-folder") << QString();
    QTest::newRow("--version") << QStringList { QStringLiteral("--version") } << none << 0
                               << QStringLiteral("N47 " N47_VERSION_TEXT "\n") << QString();
    QTest::newRow("no display")
        << QStringList() << none << -1 << QString()
        << QStringLiteral("N47: no display: DISPLAY is not set (N47 needs an X11 or XWayland session)\n");
    QTest::newRow("display that does not open") << QStringList() << QStringLiteral(":987") << -1 << QString()
                                                << QStringLiteral("N47: cannot open the display \":987\"\n");
    // Refused before any display is opened, so no display is set here.
    QTest::newRow("--fare-folder missing")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral("/nonexistent/n47-routes") } << none
        << 2 << QString()
        << QStringLiteral("N47: --fare-folder: \"/nonexistent/n47-routes\" does not exist\n");
    QTest::newRow("--fare-folder a file")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral(N47_EXECUTABLE) } << none << 2
        << QString() << QStringLiteral("N47: --fare-folder: \"" N47_EXECUTABLE "\" is not a folder\n");
    QTest::newRow("--fare-folder present")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral("/") } << none << -1 << QString()
        << QStringLiteral("N47: no display: DISPLAY is not set (N47 needs an X11 or XWayland session)\n");
    QTest::newRow("unknown option") << QStringList { QStringLiteral("--bogus") } << none << -1 << QString()
                                    << QStringLiteral("*");
}

void TestStartCommand::answersWithoutWindows()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(N47_EXECUTABLE), arguments);
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QString gotOut = QString::fromUtf8(run.readAllStandardOutput());
    const QString gotErr = QString::fromUtf8(run.readAllStandardError());
    if (exitCode >= 0)
        QCOMPARE(run.exitCode(), exitCode);
    else
        QVERIFY(run.exitCode() != 0);
    QVERIFY2(gotOut.contains(out), qPrintable(gotOut));
    if (err == u"*")
        QVERIFY(!gotErr.isEmpty());
    else
        QCOMPARE(gotErr, err);
}

QTEST_GUILESS_MAIN(TestStartCommand)
#include "TestStartCommand.moc"
