// Reading fare files and the in-memory fare table.
#include "fare/DataIo.h"
#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "platform/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// FareReadError is a column type of its own in the test tables, so Qt's meta-type system has to
// know it before addColumn and QFETCH can store it and check its type.
Q_DECLARE_METATYPE(FareReadError)

namespace {

// The first part of the not-found message. fileLookup expects the file name and the folder on a
// further line behind it, so this text alone is not what a refused look-up returns.
const QString kNotFound = QStringLiteral("指定した系統のデータがありません...");
// Expected word for word for a stored count of 0, and also for a file of fewer than two bytes,
// which holds no complete count.
const QString kCountZero = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString kSection
    = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

// Stop r: name "停留所r", ticket r, Values[c] = 100 * r + c.
FareRecord Stop(int r)
{
    // Neighbouring stops differ by 100 and neighbouring columns by 1, so a reader that slips by
    // one row or column gives a wrong number. The largest r used here is 302, whose last value
    // 30350 still fits a qint16; from r = 327 on the sum passes 32767.
    FareRecord rec;
    rec.StopName = QStringLiteral("停留所%1").arg(r);
    rec.TicketNo = static_cast<qint16>(r);
    for (size_t c = 1; c <= 150; ++c)
        rec.Values[c] = static_cast<qint16>(100 * r + static_cast<int>(c));
    return rec;
}

// Element 0 holds stop 1, so the record at index i equals Stop(i + 1); readFareFile and shortFiles
// rebuild their expected rows that way.
std::vector<FareRecord> Stops(int n)
{
    std::vector<FareRecord> v;
    for (int r = 1; r <= n; ++r)
        v.push_back(Stop(r));
    return v;
}

// The count field alone, with no record behind it. A test can so claim a count such as 32767
// without writing that many records, or append bytes of its own.
QByteArray Count(qint16 n)
{
    return FareFileWriter::FileBytes(n, {});
}

// QVERIFY and QCOMPARE return from this helper only, so after a failure here the calling test is
// marked failed but runs on. The QFile closes as it goes out of scope, before the caller has the
// file read.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Linux lists the open descriptors of the process in this folder. System is asked for beside Files
// because a descriptor may stand for a pipe, a socket or a device. The number means something only
// beside another one taken in the same process.
int OpenDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// True for a row in which nothing was stored: no name, ticket 0 and 150 zeros. Columns count from
// 1, so index 0 of Values is not looked at.
bool IsEmptyRecord(const FareRecord& r)
{
    if (!r.StopName.isEmpty() || r.TicketNo != 0)
        return false;
    for (size_t c = 1; c <= 150; ++c)
        if (r.Values[c] != 0)
            return false;
    return true;
}

} // namespace

// Qt Test calls x_data first and then x once for each row it added. The class has no fields, so no
// test hands data to the next; the tests that change the current folder or the effective user of
// the process put it back themselves.
class TestDataIo : public QObject {
    Q_OBJECT
private slots:
    void readFareFile_data();
    void readFareFile();
    void shortFiles_data();
    void shortFiles();
    void namesDecodeFromCodePage932();
    void namesDecodeOneByOne();
    void fileLookup_data();
    void fileLookup();
    void emptyFolderMeansCurrentDirectory();
    void notAFareFile_data();
    void notAFareFile();
    void linksThatMislead();
    void lookupFollowsFolderChanges();
    void fileIsNeverCreatedOrChanged();
    void setFareTableItem_data();
    void setFareTableItem();
    void adoptReplacesTheWholeTable();
    void numberOf_data();
    void numberOf();
};

void TestDataIo::readFareFile_data()
{
    // Each row is written to 7.hy3 and read as route 7. The records column is the number of rows
    // expected back, 0 for a refused file.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("section");
    QTest::addColumn<FareReadError>("error");
    QTest::addColumn<QString>("message"); // exact text; empty: any description
    QTest::addColumn<int>("records");

    const QByteArray five = FareFileWriter::FileBytes(Stops(5));
    QTest::newRow("5 records, section 1") << five << 1 << FareReadError::None << QString() << 5;
    // The section has to be below the count: 4 passes with five records and 5 is refused. With a
    // single record even section 1 is refused, as 1 is not below 1.
    QTest::newRow("5 records, section 4") << five << 4 << FareReadError::None << QString() << 5;
    QTest::newRow("5 records, section 5") << five << 5 << FareReadError::SectionTooBig << kSection << 0;
    QTest::newRow("1 record, section 1")
        << FareFileWriter::FileBytes(Stops(1)) << 1 << FareReadError::SectionTooBig << kSection << 0;
    QTest::newRow("count 0 with records behind it")
        << FareFileWriter::FileBytes(0, Stops(3)) << 1 << FareReadError::CountZero << kCountZero << 0;
    QTest::newRow("count 0 alone") << Count(0) << 1 << FareReadError::CountZero << kCountZero << 0;
    // A negative count is not treated like 0. Section 1 is not below it, so -1 and -32767 end with
    // the section message, while -32768, the lowest 16-bit value, gives a Generic error whose text
    // has to name the file.
    QTest::newRow("count -1") << Count(-1) << 1 << FareReadError::SectionTooBig << kSection << 0;
    QTest::newRow("count -32767") << Count(-32767) << 1 << FareReadError::SectionTooBig << kSection << 0;
    QTest::newRow("count -32768") << Count(-32768) << 1 << FareReadError::Generic << QString() << 0;
    // 301 is also the last row that SetFareTableItem accepts, and section 300 is the highest that
    // is still below it. The next row is refused for its count, although all 302 records are in
    // the file.
    QTest::newRow("count 301, full table")
        << FareFileWriter::FileBytes(Stops(301)) << 300 << FareReadError::None << QString() << 301;
    QTest::newRow("count 302") << FareFileWriter::FileBytes(Stops(302)) << 1 << FareReadError::Generic
                               << QString() << 0;
    // Section 300 is below 32767, so the section test lets it pass and the size of the count is
    // what refuses the file.
    QTest::newRow("count 32767, section 300")
        << Count(32767) << 300 << FareReadError::Generic << QString() << 0;
    // The section is tested before the records: a cut-off file still gets the section message.
    QTest::newRow("section tested before records")
        << FareFileWriter::FileBytes(5, Stops(2)) << 5 << FareReadError::SectionTooBig << kSection << 0;
    // Too short for the count: the count-0 message, as for a count of 0.
    QTest::newRow("empty file") << QByteArray() << 1 << FareReadError::CountZero << kCountZero << 0;
    // The count takes two bytes, low byte first. A lone 05 must not pass for a count of 5 with the
    // high byte taken as 0.
    QTest::newRow("one byte") << QByteArray("\x05", 1) << 1 << FareReadError::CountZero << kCountZero << 0;
    // The count of 3 decides how much is read; the two further records and the seven loose bytes
    // are ignored without an error.
    QTest::newRow("bytes after the last record")
        << FareFileWriter::FileBytes(3, Stops(5)) + QByteArray(7, 'x') << 1 << FareReadError::None
        << QString() << 3;
}

void TestDataIo::readFareFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, section);
    QFETCH(FareReadError, error);
    QFETCH(QString, message);
    QFETCH(int, records);

    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("7.hy3")), bytes);
    // Taken after WriteFile has closed its file, so a different number after the read can only
    // come from ReadFareFile.
    const int fdsBefore = OpenDescriptors();
    const FareReadResult r = DataIo::ReadFareFile(dir.path(), 7, section);
    QCOMPARE(OpenDescriptors(), fdsBefore); // closed on every path

    // error() is asked after a successful read as well, where its code has to be None. value() is
    // touched only when ok() is true.
    QCOMPARE(FareReadError(r.error().code), error);
    QCOMPARE(r.ok(), error == FareReadError::None);
    QCOMPARE(r.ok() ? static_cast<int>(r.value().size()) : 0, records);
    if (error == FareReadError::None) {
        QVERIFY(r.error().message.isEmpty());
        for (int i = 0; i < records; ++i) {
            const FareRecord& got = r.value()[static_cast<size_t>(i)];
            const FareRecord want = Stop(i + 1);
            QCOMPARE(got.StopName, want.StopName);
            QCOMPARE(got.TicketNo, want.TicketNo);
            QVERIFY(got.Values == want.Values);
        }
    } else if (!message.isEmpty()) {
        QCOMPARE(r.error().message, message);
    } else {
        // A description in words that names the file.
        QVERIFY2(r.error().message.contains(QStringLiteral("7.hy3")), qPrintable(r.error().message));
    }
}

void TestDataIo::shortFiles_data()
{
    // bytes, count field; then what the rows hold: `whole` complete rows, then
    // row whole+1 as `partName`/`partTicket`/`partValues` values read, the rest empty.
    QTest::addColumn<QByteArray>("bytes");
    // The number of rows returned equals this count however early the file ends. In each test row
    // `whole` is smaller than it, so there is a row at index `whole` to look at.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("whole");
    QTest::addColumn<QString>("partName");
    QTest::addColumn<int>("partTicket");
    QTest::addColumn<int>("partValues");

    // The file claims ten records and holds three. That is no error: the missing rows come back
    // empty.
    const QByteArray three = FareFileWriter::FileBytes(10, Stops(3));
    QTest::newRow("count 10, 3 records") << three << 10 << 3 << QString() << 0 << 0;
    QTest::newRow("cut inside the length field")
        << three + QByteArray("\x04", 1) << 10 << 3 << QString() << 0 << 0;

    // The name takes four bytes in code page 932, so the record has 2 bytes of length, 4 of name,
    // 2 of ticket number and 300 of values, 308 in all. The cuts below count from its start:
    // left(6) ends just after the name.
    const QByteArray rec4 = FareFileWriter::RecordBytes(Cp932::Encode(QStringLiteral("駅前")), Stop(4));
    // Three of the four name bytes are present. The first character is whole, and the lone lead
    // byte of the second decodes to U+FFFD instead of being dropped.
    QTest::newRow("cut inside the name")
        << three + rec4.left(2 + 3) << 10 << 3 << QStringLiteral("駅\uFFFD") << 0 << 0;
    QTest::newRow("cut after the name")
        << three + rec4.left(6) << 10 << 3 << QStringLiteral("駅前") << 0 << 0;
    // Half a ticket number is no number: the ticket stays 0, while the name read before it is
    // kept.
    QTest::newRow("cut inside the ticket number")
        << three + rec4.left(7) << 10 << 3 << QStringLiteral("駅前") << 0 << 0;
    // 6 + 2 + 10 + 1 = 19 bytes hold the name, ticket 4, the five values 401 to 405 and the low
    // half of the sixth, which is dropped.
    QTest::newRow("cut after 5 values and a half")
        << three + rec4.left(6 + 2 + 10 + 1) << 10 << 3 << QStringLiteral("駅前") << 4 << 5;
    QTest::newRow("cut before the last value")
        << three + rec4.left(rec4.size() - 2) << 10 << 3 << QStringLiteral("駅前") << 4 << 149;

    // A name length far beyond the end of the file is a cut-off file, not a read out of bounds.
    QByteArray huge = FareFileWriter::FileBytes(4, Stops(1));
    // The length bytes say 65535, but two bytes follow. The name becomes what is there, "ab", and
    // the rest of the row stays empty.
    huge += QByteArray("\xFF\xFF", 2) + QByteArray("ab", 2);
    QTest::newRow("name length beyond the end") << huge << 4 << 1 << QStringLiteral("ab") << 0 << 0;

    // A record with an empty name: the ticket number follows the length directly.
    FareRecord unnamed = Stop(2);
    // The record keeps its values 201 to 350, so a reader that skipped a record of name length 0,
    // or lost its place in it, would return other numbers in row 2.
    unnamed.StopName.clear();
    QByteArray withEmptyName = FareFileWriter::FileBytes(3, { Stop(1), unnamed });
    QTest::newRow("empty name, then end") << withEmptyName << 3 << 2 << QString() << 0 << 0;
}

void TestDataIo::shortFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(int, whole);
    QFETCH(QString, partName);
    QFETCH(int, partTicket);
    QFETCH(int, partValues);

    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("3.hy3")), bytes);
    // The folder ends in a separator here and has none in readFareFile; both forms have to work.
    // Section 1 is below each count in the table, so the section test refuses none of these files.
    const FareReadResult r = DataIo::ReadFareFile(dir.path() + u'/', 3, 1);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QCOMPARE(static_cast<int>(r.value().size()), count);

    for (int i = 0; i < whole; ++i) {
        FareRecord want = Stop(i + 1);
        if (r.value()[static_cast<size_t>(i)].StopName.isEmpty())
            want.StopName.clear(); // the empty-name case
        QCOMPARE(r.value()[static_cast<size_t>(i)].StopName, want.StopName);
        QVERIFY(r.value()[static_cast<size_t>(i)].Values == want.Values);
    }
    const FareRecord& part = r.value()[static_cast<size_t>(whole)];
    QCOMPARE(part.StopName, partName);
    QCOMPARE(static_cast<int>(part.TicketNo), partTicket);
    // The cut records that still hold values were made from Stop(4), so their values are expected
    // to be 401, 402 and so on up to partValues, then zeros.
    const FareRecord full = Stop(4);
    for (size_t c = 1; c <= 150; ++c)
        QCOMPARE(part.Values[c], c <= static_cast<size_t>(partValues) ? full.Values[c] : qint16(0));
    for (size_t i = static_cast<size_t>(whole) + 1; i < r.value().size(); ++i)
        QVERIFY(IsEmptyRecord(r.value()[i]));
}

void TestDataIo::namesDecodeFromCodePage932()
{
    // 駅前 in code page 932, the layout's own example; then a name with a byte no character starts with.
    QByteArray bytes = Count(2);
    FareRecord a;
    a.TicketNo = 1;
    a.Values[1] = 230;
    const QByteArray first = FareFileWriter::RecordBytes(QByteArray("\x89\x77\x91\x4F", 4), a);
    // Length 4, the four name bytes, ticket 1, then 230 as E6 00. Fixed bytes are needed here
    // because other tests build their files with FareFileWriter, and the same slip in writer and
    // reader would cancel out.
    QCOMPARE(first.left(10), QByteArray("\x04\x00\x89\x77\x91\x4F\x01\x00\xE6\x00", 10));
    QCOMPARE(first.size(), 308);
    bytes += first;
    // The literal is split because B is a hex digit: written in one piece, "\xA0B" would be a
    // single escape.
    bytes += FareFileWriter::RecordBytes(QByteArray("A\xA0"
                                                    "B",
                                             3),
        FareRecord {});

    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("1.hy3")), bytes);
    FareFileInfo info;
    const FareReadResult r = DataIo::ReadFarePath(dir.filePath(QStringLiteral("1.hy3")), 1, &info);
    QVERIFY(r.ok());
    QCOMPARE(r.value()[0].StopName, QStringLiteral("駅前"));
    QCOMPARE(r.value()[0].Values[1], qint16(230));
    QCOMPARE(r.value()[1].StopName, QStringLiteral("A\uFFFDB"));
    // A byte that cannot be decoded does not make its record incomplete: both records count as
    // complete, and the one name is reported apart from that.
    QCOMPARE(info.completeRecords, 2);
    QCOMPARE(info.namesWithBadBytes, 1);
    QVERIFY(!info.cutInRecord);
}

void TestDataIo::namesDecodeOneByOne()
{
    // Every name reads as if decoded alone, whatever bytes its neighbours end or start with.
    const QList<QByteArray> names { QByteArray("A\x81", 2),
        QByteArray("\x40"
                   "B",
            2),
        QByteArray(), QByteArray("\xB1\xB2", 2), QByteArray("\x82\xA0\x82", 3), QByteArray("\x9F", 1),
        QByteArray("\xEA\xA4", 2), QByteArray("\xFC", 1), QByteArray("\x87\x40", 2) };
    // The first name ends in 81 and the second begins with 40, which joined would be one character
    // of code page 932. The second round adds a name with a NUL inside, which must not be taken
    // for the gap between two names.
    for (bool withNul : { false, true }) {
        QList<QByteArray> set = names;
        if (withNul)
            set << QByteArray("x\0y", 3); // a NUL inside a name
        QByteArray bytes = Count(static_cast<qint16>(set.size()));
        for (const QByteArray& n : set)
            bytes += FareFileWriter::RecordBytes(n, FareRecord {});
        const FareReadResult r = DataIo::ParseFareBytes(bytes, 1, QStringLiteral("x"));
        QVERIFY(r.ok());
        // The expected text is the single name decoded by Cp932::Decode, so this holds the parser
        // to that function and not to fixed strings.
        for (qsizetype i = 0; i < set.size(); ++i)
            QCOMPARE(r.value()[static_cast<size_t>(i)].StopName, Cp932::Decode(set.at(i)));
    }
}

void TestDataIo::fileLookup_data()
{
    QTest::addColumn<QStringList>("files"); // in the fare folder
    QTest::addColumn<QString>("folderTail"); // appended to the folder's path
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("opened"); // file name read; empty: not found

    const QStringList twelve { QStringLiteral("12.hy3") };
    QTest::newRow("folder without separator") << twelve << QString() << 12 << QStringLiteral("12.hy3");
    QTest::newRow("folder with separator") << twelve << QStringLiteral("/") << 12 << QStringLiteral("12.hy3");
    QTest::newRow("upper-case name") << QStringList { QStringLiteral("12.HY3") } << QString() << 12
                                     << QStringLiteral("12.HY3");
    // Both spellings exist side by side on a file system that tells case apart. The exact name
    // wins over one that matches only when case is ignored.
    QTest::newRow("exact name first") << QStringList { QStringLiteral("12.HY3"), QStringLiteral("12.hy3") }
                                      << QString() << 12 << QStringLiteral("12.hy3");
    QTest::newRow("route 0") << QStringList { QStringLiteral("0.hy3") } << QString() << 0
                             << QStringLiteral("0.hy3");
    QTest::newRow("no leading zeros in the name")
        << QStringList { QStringLiteral("00012.hy3") } << QString() << 12 << QString();
    QTest::newRow("other route only")
        << QStringList { QStringLiteral("13.hy3") } << QString() << 12 << QString();
    QTest::newRow("folder missing") << twelve << QStringLiteral("/nothing") << 12 << QString();
}

void TestDataIo::fileLookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, folderTail);
    QFETCH(int, route);
    QFETCH(QString, opened);

    QTemporaryDir dir;
    for (const QString& name : files) {
        std::vector<FareRecord> recs = Stops(3);
        recs[0].StopName = name; // tells which file was read
        WriteFile(dir.filePath(name), FareFileWriter::FileBytes(recs));
    }
    const FareReadResult r = DataIo::ReadFareFile(dir.path() + folderTail, route, 1);
    if (opened.isEmpty()) {
        QCOMPARE(FareReadError(r.error().code), FareReadError::NotFound);
        // The fixed text, then on a line of its own the name and the folder looked in.
        const bool folderThere = QFileInfo(dir.path() + folderTail).isDir();
        // cleanPath drops a trailing separator, so the message shows the folder alike for both
        // spellings. A folder that does not exist gets a note in brackets behind it.
        QCOMPARE(r.error().message,
            kNotFound
                + QStringLiteral("\n探したファイル：%1.hy3　フォルダー：%2")
                      .arg(route)
                      .arg(QDir::cleanPath(dir.path() + folderTail))
                + (folderThere ? QString() : QStringLiteral("（このフォルダーはありません）")));
    } else {
        QVERIFY2(r.ok(), qPrintable(r.error().message));
        QCOMPARE(r.value()[0].StopName, opened);
        // FarePath has to give the name in the case it has on disk, with one separator whether or
        // not the folder ended in one.
        QCOMPARE(DataIo::FarePath(dir.path() + folderTail, route), dir.filePath(opened));
    }
}

void TestDataIo::emptyFolderMeansCurrentDirectory()
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("5.Hy3")), FareFileWriter::FileBytes(Stops(2)));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const FareReadResult r = DataIo::ReadFareFile(QString(), 5, 1);
    const FareReadResult missing = DataIo::ReadFareFile(QString(), 6, 1);
    // The current folder is put back before the first check, because a failing QVERIFY returns at
    // once and would leave the process in a folder that QTemporaryDir is about to remove.
    QDir::setCurrent(before);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QCOMPARE(r.value().size(), size_t(2));
    QCOMPARE(FareReadError(missing.error().code), FareReadError::NotFound);
    QVERIFY2(
        missing.error().message.endsWith(QStringLiteral("探したファイル：6.hy3　フォルダー：") + dir.path()),
        qPrintable(missing.error().message));
    // With nothing to match, FarePath gives the plain lower-case name, relative to the current
    // folder, whereas the message above names that folder in full.
    QCOMPARE(DataIo::FarePath(QString(), 6), QStringLiteral("6.hy3"));
}

void TestDataIo::notAFareFile_data()
{
    // Something called 9.hy3 exists in each row, so the answer has to be Generic with the file
    // named, not NotFound.
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << QStringLiteral("dir");
    QTest::newRow("pipe") << QStringLiteral("fifo");
    QTest::newRow("unreadable") << QStringLiteral("noread");
}

void TestDataIo::notAFareFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("9.hy3"));
    if (kind == u"dir") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("9.hy3")));
    } else if (kind == u"fifo") {
        // Opening a pipe for reading would wait for a writer forever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        WriteFile(path, FareFileWriter::FileBytes(Stops(3)));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    // Root reads every file: the read is then made as an unprivileged user
    // (the folder opened to it for the look-up), the saved user id kept.
    const bool asRoot = kind == u"noread" && ::geteuid() == 0;
    if (asRoot) {
        // QTemporaryDir makes its folder for the owner alone. Without these rights the other user
        // could not even reach 9.hy3, and the test would meet a different failure.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther));
        if (::seteuid(65534) != 0)
            QSKIP("cannot act as an unprivileged user here");
    }
    const FareReadResult r = DataIo::ReadFareFile(dir.path(), 9, 1);
    // The rights come back before the checks: a failing check returns at once and would leave the
    // later tests, and the removal of the folder, to the unprivileged user.
    if (asRoot)
        QCOMPARE(::seteuid(0), 0);
    QCOMPARE(FareReadError(r.error().code), FareReadError::Generic);
    QVERIFY2(r.error().message.contains(QStringLiteral("9.hy3")), qPrintable(r.error().message));
    QVERIFY(!r.ok());
}

void TestDataIo::linksThatMislead()
{
    // A circle of links is not a missing route; a link to a file that gives
    // no size (under /proc) is read to its end, not called empty.
    QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("8.hy3"));
    // 8.hy3 points to 8b.hy3, which does not exist yet; a symbolic link may be made before its
    // target. The next line closes the circle.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("8b.hy3")), loop));
    QVERIFY(QFile::link(loop, dir.filePath(QStringLiteral("8b.hy3"))));
    const FareReadResult looped = DataIo::ReadFareFile(dir.path(), 8, 1);
    QCOMPARE(FareReadError(looped.error().code), FareReadError::Generic);
    QVERIFY2(looped.error().message.contains(QStringLiteral("8.hy3"))
            && looped.error().message.contains(QStringLiteral("循環")),
        qPrintable(looped.error().message));

    QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), dir.filePath(QStringLiteral("9.hy3"))));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("9.hy3"))).size(), 0);
    const FareReadResult proc = DataIo::ReadFareFile(dir.path(), 9, 1);
    // "Name:\t..." begins with the count 0x614E: more records than are read.
    QCOMPARE(FareReadError(proc.error().code), FareReadError::Generic);
    // N is 4E and a is 61, so with the low byte first the count is 24910. Finding that number in
    // the message shows that the content was read although the size is given as 0.
    QVERIFY2(proc.error().message.contains(QString::number(0x614E)), qPrintable(proc.error().message));
}

void TestDataIo::lookupFollowsFolderChanges()
{
    // The folder's listing may be kept between look-ups, but never past a
    // change of the folder, even one made at once.
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The file carries its own name as first stop, so opened() can tell which file was read.
    // Adding a file also changes the folder's modification time.
    const auto withName = [&](const QString& name) {
        std::vector<FareRecord> recs = Stops(2);
        recs[0].StopName = name;
        WriteFile(dir.filePath(name), FareFileWriter::FileBytes(recs));
    };
    const auto opened = [&] {
        const FareReadResult r = DataIo::ReadFareFile(folder, 12, 1);
        return r.ok() ? r.value()[0].StopName : QString();
    };
    withName(QStringLiteral("3.hy3"));
    QCOMPARE(opened(), QString());
    withName(QStringLiteral("12.hY3"));
    QCOMPARE(opened(), QStringLiteral("12.hY3"));
    withName(QStringLiteral("12.HY3")); // earlier in name order
    QCOMPARE(opened(), QStringLiteral("12.HY3"));
    // With the preferred file gone the look-up has to fall back to the other one at once; an
    // outdated listing would still offer the removed name.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("12.HY3"))));
    QCOMPARE(opened(), QStringLiteral("12.hY3"));

    // An old folder (its listing kept): a change moves its time on.
    const auto age = [&] {
        // Access and modification time both go back an hour, in whole seconds, without any change
        // to the folder's entries.
        const timespec hourAgo { ::time(nullptr) - 3600, 0 };
        const timespec times[2] { hourAgo, hourAgo };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
    };
    age();
    QCOMPARE(opened(), QStringLiteral("12.hY3"));
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("12.hY3")), dir.filePath(QStringLiteral("12.Hy3"))));
    QCOMPARE(opened(), QStringLiteral("12.hY3")); // the name inside the file is unchanged
    QCOMPARE(DataIo::FarePath(folder, 12), dir.filePath(QStringLiteral("12.Hy3")));
    // This can set the very second that the first age() set before the rename. The new name has to
    // be found all the same, so a listing from before the rename must not come back into use.
    age();
    QCOMPARE(DataIo::FarePath(folder, 12), dir.filePath(QStringLiteral("12.Hy3")));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("12.Hy3"))));
    QCOMPARE(DataIo::FarePath(folder, 12), dir.filePath(QStringLiteral("12.hy3")));
}

void TestDataIo::fileIsNeverCreatedOrChanged()
{
    QTemporaryDir dir;
    QCOMPARE(DataIo::ReadFareFile(dir.path(), 4, 1).error().code, int(FareReadError::NotFound));
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    const QString path = dir.filePath(QStringLiteral("4.hy3"));
    const QByteArray bytes = FareFileWriter::FileBytes(Stops(4));
    WriteFile(path, bytes);
    // Taken before two reads, one accepted and one refused because section 4 is not below 4
    // records. Neither may alter the bytes or the time.
    const QDateTime mtime = QFileInfo(path).lastModified();
    QVERIFY(DataIo::ReadFareFile(dir.path(), 4, 1).ok());
    QCOMPARE(DataIo::ReadFareFile(dir.path(), 4, 4).error().code, int(FareReadError::SectionTooBig));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), mtime);
}

void TestDataIo::setFareTableItem_data()
{
    // Rows and columns count from 1. Column 1 is the name, column 2 the ticket number, and column
    // c from 3 to 152 is Values[c - 2]. The last four test columns are not used for a refused
    // call, after which the table has to be empty.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value"); // int or QString
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name"); // StopName of the row afterwards
    QTest::addColumn<int>("ticket");
    QTest::addColumn<int>("valueIndex"); // Values[valueIndex] == valueAfter
    QTest::addColumn<int>("valueAfter");

    QTest::newRow("name") << 1 << 1 << QVariant(QStringLiteral("駅前")) << true << QStringLiteral("駅前") << 0
                          << 1 << 0;
    QTest::newRow("name from a number")
        << 301 << 1 << QVariant(5) << true << QStringLiteral("5") << 0 << 1 << 0;
    QTest::newRow("ticket") << 2 << 2 << QVariant(-7) << true << QString() << -7 << 1 << 0;
    QTest::newRow("column 3 is Values[1]") << 2 << 3 << QVariant(230) << true << QString() << 0 << 1 << 230;
    QTest::newRow("column 152 is Values[150]")
        << 2 << 152 << QVariant(-1) << true << QString() << 0 << 150 << -1;
    // Numeric columns take text as well, here with a space in front. 32767 is the largest value
    // that fits; 32768 is refused further down.
    QTest::newRow("value as text") << 2 << 4 << QVariant(QStringLiteral(" 32767")) << true << QString() << 0
                                   << 2 << 32767;
    QTest::newRow("row 0") << 0 << 3 << QVariant(1) << false << QString() << 0 << 1 << 0;
    QTest::newRow("row 302") << 302 << 3 << QVariant(1) << false << QString() << 0 << 1 << 0;
    QTest::newRow("column 0") << 1 << 0 << QVariant(1) << false << QString() << 0 << 1 << 0;
    QTest::newRow("column 153") << 1 << 153 << QVariant(1) << false << QString() << 0 << 150 << 0;
    QTest::newRow("too large") << 1 << 3 << QVariant(32768) << false << QString() << 0 << 1 << 0;
    QTest::newRow("too small") << 1 << 2 << QVariant(-32769) << false << QString() << 0 << 1 << 0;
    QTest::newRow("not a number") << 1 << 3 << QVariant(QStringLiteral("abc")) << false << QString() << 0 << 1
                                  << 0;
}

void TestDataIo::setFareTableItem()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(int, ticket);
    QFETCH(int, valueIndex);
    QFETCH(int, valueAfter);

    DataIo d;
    const bool got = value.typeId() == QMetaType::QString ? d.SetFareTableItem(row, column, value.toString())
                                                          : d.SetFareTableItem(row, column, value.toInt());
    QCOMPARE(got, ok);
    if (!ok) {
        // The whole table is searched, since a refused call must not have written to some other
        // row either; for row 0 and row 302 there is no row of its own to look at.
        for (int r = 1; r <= DataIo::kRows; ++r)
            QVERIFY(IsEmptyRecord(d.Row(r)));
        return;
    }
    QCOMPARE(d.Row(row).StopName, name);
    QCOMPARE(static_cast<int>(d.Row(row).TicketNo), ticket);
    QCOMPARE(static_cast<int>(d.Row(row).Values[static_cast<size_t>(valueIndex)]), valueAfter);
}

void TestDataIo::adoptReplacesTheWholeTable()
{
    DataIo d;
    QCOMPARE(d.RecordCount, qint16(0));
    QVERIFY(d.RouteText.isEmpty());

    const FareReadResult five = FareReadResult::Ok(Stops(5));
    // The start section counts from 1 and CurrentIndex from 0, so section 3 gives index 2. The
    // route text keeps its leading zeros.
    d.Adopt(five, 3, QStringLiteral("00012"));
    QCOMPARE(d.RecordCount, qint16(5));
    QCOMPARE(d.StartSection, qint16(3));
    QCOMPARE(d.CurrentIndex, qint16(2));
    QCOMPARE(d.RouteText, QStringLiteral("00012"));
    QCOMPARE(d.Row(5).StopName, QStringLiteral("停留所5"));
    QVERIFY(d.Row(5).Values == Stop(5).Values);

    const FareReadResult two = FareReadResult::Ok(Stops(2));
    // A shorter table after a longer one: rows 3 to 5 still held stops of the first route and have
    // to be emptied.
    d.Adopt(two, 1, QStringLiteral("7"));
    QCOMPARE(d.RecordCount, qint16(2));
    QCOMPARE(d.CurrentIndex, qint16(0));
    QVERIFY(IsEmptyRecord(d.Row(3)));
    QVERIFY(IsEmptyRecord(d.Row(5)));

    // A refused read changes nothing.
    const FareReadResult refused
        = FareReadResult::Fail(int(FareReadError::NotFound), DataIo::NotFoundMessage());
    d.Adopt(refused, 1, QStringLiteral("9"));
    QCOMPARE(d.RouteText, QStringLiteral("7"));
    QCOMPARE(d.Row(2).StopName, QStringLiteral("停留所2"));
}

void TestDataIo::numberOf_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("number");
    QTest::newRow("empty") << QString() << 0;
    // Leading zeros do not make the number octal: 00012 is 12, not 10. The next row is beyond 16
    // bits, so the result has to be wider than a qint16.
    QTest::newRow("leading zeros") << QStringLiteral("00012") << 12;
    QTest::newRow("five nines") << QStringLiteral("99999") << 99999;
    QTest::newRow("zeros") << QStringLiteral("000") << 0;
}

void TestDataIo::numberOf()
{
    QFETCH(QString, digits);
    QFETCH(int, number);
    QCOMPARE(FileLookup::NumberOf(digits), number);
}

// No test needs a window, so a main without the GUI is enough. The class with Q_OBJECT stands in
// this .cpp, which is why moc's output is included below.
QTEST_GUILESS_MAIN(TestDataIo)
#include "TestDataIo.moc"
