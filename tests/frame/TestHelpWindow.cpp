// The key table behind the panel's shortcuts, tooltips and the F1 window.
#include "RecordingEnds.h"
#include "frame/AppFrame.h"
#include "frame/HelpWindow.h"
#include "frame/PanelKeys.h"
#include "frame/frmCtl.h"

#include <QFile>
#include <QLabel>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Holds the key table against what the running program does with it. The first test starts the
// whole frame on a temporary settings file, compares the panel's shortcuts with the table in both
// directions, then presses F1 and reads the window's list back. The second needs no window: it
// makes the manual files a row asks for and checks the text built from their paths.
class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void everyBoundKeyIsARowAndListed();
    void manualText_data();
    void manualText();
};

// The program's panel binds exactly the table's key sequences, each once
// (the tape's included), and F1 lists every row.
void TestHelpWindow::everyBoundKeyIsARowAndListed()
{
    // Declared before the frame, as ends is, so that both outlive it: locals are destroyed in
    // reverse order.
    QTemporaryDir dir;
    StartOptions options;
    options.settingsFile = dir.filePath(u"N47.in4"_s);
    RecordingEnds ends;
    AppFrame app(options, nullptr, &ends);
    app.StartUp();
    frmCtl& panel = app.Panel();

    // A multi-hash keeps a key bound twice as two entries, which the count below then catches; a
    // plain hash would overwrite the first.
    QMultiHash<QString, QString> bound; // key -> what it is
    for (const QShortcut* s : panel.findChildren<QShortcut*>())
        bound.insert(s->key().toString(), s->objectName());
    QSet<QString> tabled;
    for (const PanelKeyRow& row : PanelKeys())
        for (const QKeySequence& key : row.sequences) {
            QVERIFY2(!tabled.contains(key.toString()), qPrintable(key.toString() + u" in two rows"_s));
            tabled.insert(key.toString());
            QCOMPARE(bound.count(key.toString()), 1);
        }
    // The other direction: the loop above finds table keys that are not bound, this one finds
    // shortcuts the table lacks.
    for (const QString& key : bound.keys())
        QVERIFY2(tabled.contains(key), qPrintable(key + u" is bound but not in the key table"_s));

    panel.show();
    panel.activateWindow();
    QApplication::setActiveWindow(&panel);
    // Shortcuts react in the active window, so F1 sent earlier could go unheard.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    // There is no help window until F1 asks for one.
    QVERIFY(!panel.Help());
    QTest::keyClick(&panel, Qt::Key_F1);
    QVERIFY(panel.Help() && panel.Help()->isVisible());
    auto* table = panel.Help()->Controls().Get<QTableWidget>(HelpControl::tblKeys);
    QCOMPARE(table->rowCount(), int(PanelKeys().size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        QCOMPARE(table->item(r, 0)->text(), PanelKeys()[size_t(r)].keys);
        QCOMPARE(table->item(r, 1)->text(), PanelKeys()[size_t(r)].does);
    }
    QVERIFY(panel.Help()->Controls().Get<QLabel>(HelpControl::lblManual)->text().startsWith(u"説明書"_s));
}

void TestHelpWindow::manualText_data()
{
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("readme");
    QTest::addColumn<QString>("text"); // %1 the page, %2 the README
    QTest::newRow("neither") << false << false << u"説明書: man N47"_s;
    QTest::newRow("installed") << true << false << u"説明書（man N47）: %1"_s;
    QTest::newRow("sources") << false << true << u"説明書（README）: %2"_s;
    QTest::newRow("both") << true << true << u"説明書（man N47）: %1\n説明書（README）: %2"_s;
}

void TestHelpWindow::manualText()
{
    QFETCH(bool, page);
    QFETCH(bool, readme);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(u"share/man/man1/N47.1.gz"_s);
    const QString readmePath = dir.filePath(u"README.md"_s);
    // QFile::open() creates a file but not the directories above it.
    QDir(dir.path()).mkpath(u"share/man/man1"_s);
    for (const auto& [made, path] : { std::pair { page, pagePath }, std::pair { readme, readmePath } })
        if (made) {
            // An empty file is enough, and it is closed at the end of this block, before
            // ManualText() looks.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    // replace() rather than arg(), because a row may lack one or both markers and arg() warns
    // about a missing one.
    QCOMPARE(HelpWindow::ManualText(pagePath, readmePath),
        QString(text).replace(u"%1"_s, pagePath).replace(u"%2"_s, readmePath));
}

QTEST_MAIN(TestHelpWindow)
#include "TestHelpWindow.moc"
