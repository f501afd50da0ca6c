// The program's command line, run as the real executable: answers on the
// terminal without a display, and one clear line when no display opens.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the built executable as a child process, once per data row, and judges it by exit code,
// stdout and stderr alone. The data function fills a table whose special values (an empty display,
// -1, "*") loosen or switch a check, and the test function turns a row into an environment, a run
// and comparisons. Since DISPLAY is unset in all rows but one, a row that ends with the no-display
// line also proves that its options were accepted first.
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
    // The one row that sets DISPLAY. The message must quote the name as it was given.
    QTest::newRow("display that does not open") << QStringList() << QStringLiteral(":987") << -1 << QString()
                                                << QStringLiteral("N47: cannot open the display \":987\"\n");
    // Refused before any display is opened, so no display is set here.
    QTest::newRow("--fare-folder missing")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral("/nonexistent/n47-routes") } << none
        << 2 << QString()
        << QStringLiteral("N47: --fare-folder: \"/nonexistent/n47-routes\" does not exist\n");
    // The executable's own path serves as a file that surely exists, because the run itself needs
    // it.
    QTest::newRow("--fare-folder a file")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral(N47_EXECUTABLE) } << none << 2
        << QString() << QStringLiteral("N47: --fare-folder: \"" N47_EXECUTABLE "\" is not a folder\n");
    // "/" passes the folder check, so the run gets as far as the display and fails there instead
    // of with exit code 2.
    QTest::newRow("--fare-folder present")
        << QStringList { QStringLiteral("--fare-folder"), QStringLiteral("/") } << none << -1 << QString()
        << QStringLiteral("N47: no display: DISPLAY is not set (N47 needs an X11 or XWayland session)\n");
    // The ride's options are checked before any display too.
    const QString tryHelp = QStringLiteral("\nTry 'N47 --help'.\n");
    // The refused numbers sit just outside what is allowed: 100000 is one above 99999, 0 is one
    // below the first stop, and 3 falls between the offered speeds 2 and 5.
    const struct {
        const char* name;
        QStringList arguments;
        QString err; // empty: accepted, so the run stops at the display
    } ride[] = {
        { "--ride with speed and stop", { u"--ride"_s, u"12"_s, u"--speed"_s, u"60"_s, u"--from"_s, u"3"_s },
            {} },
        { "--ride not a number", { u"--ride"_s, u"x"_s },
            u"N47: --ride: \"x\" is not a route number (0 to 99999)"_s + tryHelp },
        { "--ride too large", { u"--ride"_s, u"100000"_s },
            u"N47: --ride: \"100000\" is not a route number (0 to 99999)"_s + tryHelp },
        { "--speed not offered", { u"--ride"_s, u"1"_s, u"--speed"_s, u"3"_s },
            u"N47: --speed: \"3\" is not one of 1, 2, 5, 10, 30, 60"_s + tryHelp },
        { "--from 0", { u"--ride"_s, u"1"_s, u"--from"_s, u"0"_s },
            u"N47: --from: \"0\" is not a stop number (1 to 301)"_s + tryHelp },
        { "--speed without --ride", { u"--speed"_s, u"2"_s },
            u"N47: --speed and --from go with --ride"_s + tryHelp },
    };
    // An entry's err decides the other expectations: "--from 0" has a text, so exit code 2 and
    // that text are expected; the first entry has none, so any code but 0 and the no-display line
    // are.
    for (const auto& r : ride)
        QTest::newRow(r.name)
            << r.arguments << none << (r.err.isEmpty() ? -1 : 2) << QString()
            << (r.err.isEmpty()
                       ? u"N47: no display: DISPLAY is not set (N47 needs an X11 or XWayland session)\n"_s
                       : r.err);
    QTest::newRow("--help names the ride")
        << QStringList { u"--help"_s } << none << 0 << u"--ride <N>"_s << QString();
    // The wording is left open here; the run must only fail and say something on stderr.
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
    // Left in place, these could let the program reach the tester's own session or a platform
    // plug-in that needs no display, and the no-display rows would fail.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(N47_EXECUTABLE), arguments);
    // Also false when the executable cannot be started, not only after 20 s.
    QVERIFY(run.waitForFinished(20000));
    // An exit code means something only after a normal exit, so a crash is ruled out before the
    // code is compared.
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QString gotOut = QString::fromUtf8(run.readAllStandardOutput());
    const QString gotErr = QString::fromUtf8(run.readAllStandardError());
    if (exitCode >= 0)
        QCOMPARE(run.exitCode(), exitCode);
    else
        QVERIFY(run.exitCode() != 0);
    // Any text contains the empty one, so rows with an empty out leave stdout unchecked.
    QVERIFY2(gotOut.contains(out), qPrintable(gotOut));
    // Apart from "*", the match is exact to the final newline, and an empty err demands a silent
    // stderr.
    if (err == u"*")
        QVERIFY(!gotErr.isEmpty());
    else
        QCOMPARE(gotErr, err);
}

// Without a GUI application object the test itself runs where there is no display.
QTEST_GUILESS_MAIN(TestStartCommand)
#include "TestStartCommand.moc"
