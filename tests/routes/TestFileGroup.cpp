// Files written together: all of them or none, whatever step fails.
#include "platform/FileGroup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFileGroup : public QObject {
    Q_OBJECT

private slots:
    void AllOrNone_data();
    void AllOrNone();
    void NewFilesGetTheUsersMode();
    void RemovedWithTheOthers();
};

void TestFileGroup::AllOrNone_data()
{
    QTest::addColumn<QString>("second"); // the second file's name in the folder
    QTest::addColumn<bool>("secondOld"); // whether it exists before
    QTest::addColumn<bool>("ok");

    QTest::newRow("both new") << QStringLiteral("b") << false << true;
    QTest::newRow("both replaced") << QStringLiteral("b") << true << true;
    // A folder in its place: written, then refused at the rename, after the
    // first file was already replaced.
    QTest::newRow("second is a folder") << QStringLiteral("dir") << false << false;
    // No folder for it: refused before anything is replaced.
    QTest::newRow("second has no folder") << QStringLiteral("none/b") << false << false;
}

void TestFileGroup::AllOrNone()
{
    QFETCH(QString, second);
    QFETCH(bool, secondOld);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    QDir d(dir.path());
    QVERIFY(d.mkdir(QStringLiteral("dir")));
    const QString a = d.filePath(QStringLiteral("a"));
    const QString b = d.filePath(second);
    {
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old a");
    }
    if (secondOld) {
        QFile f(b);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old b");
    }
    const QStringList before = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const IoStatus done = FileGroup::WriteAll({ { a, "new a" }, { b, "new b" } });
    QCOMPARE(bool(done), ok);
    if (ok) {
        QCOMPARE(ReadAll(a), QByteArray("new a"));
        QCOMPARE(ReadAll(b), QByteArray("new b"));
    } else {
        QVERIFY2(done.error().message.contains(second), qPrintable(done.error().message));
        QCOMPARE(ReadAll(a), QByteArray("old a"));
    }
    // No temporary or kept file stays behind.
    QStringList after = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (ok && !secondOld)
        after.removeOne(second);
    QCOMPARE(after, before);
    QCOMPARE(QDir(d.filePath(QStringLiteral("dir"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

void TestFileGroup::NewFilesGetTheUsersMode()
{
    QTemporaryDir dir;
    const QString a = QDir(dir.path()).filePath(QStringLiteral("a"));
    const mode_t old = ::umask(022);
    const IoStatus done = FileGroup::WriteAll({ { a, "x" } });
    ::umask(old);
    QVERIFY(done);
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(a).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0644);
}

// A file to remove goes with the others, and comes back when they fail.
void TestFileGroup::RemovedWithTheOthers()
{
    QTemporaryDir dir;
    QDir d(dir.path());
    const QString a = d.filePath(QStringLiteral("a")), gone = d.filePath(QStringLiteral("gone"));
    for (const QString& path : { a, gone }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QVERIFY(d.mkdir(QStringLiteral("dir")));
    // The folder in the way fails the last rename: the removed file is back.
    QVERIFY(!FileGroup::WriteAll(
        { { a, "new" }, { gone, {}, true }, { d.filePath(QStringLiteral("dir")), "x" } }));
    QCOMPARE(ReadAll(a), QByteArray("old"));
    QCOMPARE(ReadAll(gone), QByteArray("old"));
    QCOMPARE(d.entryList(QDir::Files), (QStringList { QStringLiteral("a"), QStringLiteral("gone") }));
    // Then it goes; a file to remove that is not there is no failure.
    QVERIFY(FileGroup::WriteAll(
        { { a, "new" }, { gone, {}, true }, { d.filePath(QStringLiteral("never")), {}, true } }));
    QCOMPARE(ReadAll(a), QByteArray("new"));
    QCOMPARE(d.entryList(QDir::Files), QStringList { QStringLiteral("a") });
}

QTEST_GUILESS_MAIN(TestFileGroup)
#include "TestFileGroup.moc"
