#include "fare/DataIo.h"

#include "platform/Cp932.h"
#include "platform/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace {

constexpr int kValues = 150;
constexpr qsizetype kFixedRecordBytes = 2 + 2 + 2 * kValues; // length, ticket, values
// The largest file that can still be read in full: 301 records with names of
// the longest length the 16-bit length field can give.
constexpr qint64 kMaxUsefulBytes = 2 + DataIo::kRows * (kFixedRecordBytes + 0xFFFF);

const QString kExtension = QStringLiteral(".hy3");

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Generic(const QString& path, const QString& what)
{
    return QStringLiteral("運賃データのファイル「%1」%2").arg(Shown(path), what);
}

// The line under the missing-file message: the name looked for and the folder
// it was looked for in (the working directory for a bare name).
QString WhereLooked(const QString& path)
{
    const QFileInfo fi(path);
    const QString folder = Shown(fi.absolutePath());
    QString line = QStringLiteral("探したファイル：%1　フォルダー：%2").arg(fi.fileName(), folder);
    if (!QFileInfo(fi.absolutePath()).isDir())
        line += QStringLiteral("（このフォルダーはありません）");
    return line;
}

FareReadResult Failure(FareReadError error, const QString& message)
{
    return FareReadResult::Fail(static_cast<int>(error), message);
}

qint16 I16(const char* p)
{
    const auto lo = static_cast<quint16>(static_cast<unsigned char>(p[0]));
    const auto hi = static_cast<quint16>(static_cast<unsigned char>(p[1]));
    return static_cast<qint16>(static_cast<quint16>(lo | (hi << 8)));
}

quint16 U16(const char* p)
{
    return static_cast<quint16>(I16(p));
}

QString OpenFailureText(const QFile& file)
{
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("を開けません。読み取りの権限がありません。");
    return QStringLiteral("を開けません。(%1)").arg(file.errorString());
}

struct NameSpan {
    qsizetype pos;
    qsizetype len;
};

// Decodes the stop names with one conversion for all of them: joined by NUL
// bytes, which code page 932 never uses inside a double-byte character, so a
// bad byte at the end of one name cannot reach into the next. A name that
// holds a NUL of its own breaks the split; then each is decoded alone.
void DecodeNames(const char* data, const std::vector<NameSpan>& names, std::vector<FareRecord>& out)
{
    qsizetype total = 0;
    for (const NameSpan& n : names)
        total += n.len + 1;
    QByteArray joined;
    joined.reserve(total);
    bool nulInside = false;
    for (const NameSpan& n : names) {
        const char* p = data + n.pos;
        nulInside = nulInside || std::memchr(p, 0, static_cast<size_t>(n.len)) != nullptr;
        joined.append(p, n.len);
        joined.append('\0');
    }
    if (!nulInside) {
        const QString all = Cp932::Decode(joined);
        const QList<QStringView> parts = QStringView(all).split(QChar(u'\0'));
        if (static_cast<size_t>(parts.size()) == names.size() + 1) {
            for (size_t i = 0; i < names.size(); ++i)
                out[i].StopName = parts[static_cast<qsizetype>(i)].toString();
            return;
        }
    }
    for (size_t i = 0; i < names.size(); ++i)
        out[i].StopName = Cp932::Decode(data + names[i].pos, names[i].len);
}

// True when the path is a symbolic link that cannot be followed because the
// links lead round in a circle (or too deep).
bool IsLinkLoop(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP;
}

} // namespace

DataIo::DataIo() = default;

QString DataIo::NotFoundMessage()
{
    return QStringLiteral("指定した系統のデータがありません...");
}

QString DataIo::CountZeroMessage()
{
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}

QString DataIo::SectionTooBigMessage()
{
    return QStringLiteral(
        "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
}

void DataIo::ClearFareTable()
{
    for (FareRecord& r : FareTable) {
        r.StopName.clear();
        r.TicketNo = 0;
        r.Values.fill(0);
    }
}

bool DataIo::SetFareTableItem(int row, int column, const QString& value)
{
    if (row < 1 || row > kRows || column < 1 || column > kValues + 2)
        return false;
    if (column == 1) {
        FareTable[static_cast<size_t>(row)].StopName = value;
        return true;
    }
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        return false; // not a number, or too large for an int
    return SetFareTableItem(row, column, n);
}

QString DataIo::FarePath(const QString& folder, int routeNumber)
{
    // The same name in another case (12.HY3) when the exact one is missing.
    return FileLookup::FindIgnoringCase(
        FileLookup::WithSeparator(folder), QString::number(routeNumber) + kExtension);
}

FareReadResult DataIo::ReadFareFile(const QString& folder, int routeNumber, int section)
{
    return ReadFarePath(FarePath(folder, routeNumber), section);
}

FareReadResult DataIo::ReadFarePath(const QString& path, int section, FareFileInfo* info)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        if (IsLinkLoop(path))
            return Failure(FareReadError::Generic,
                Generic(path, QStringLiteral("はシンボリックリンクが循環しているため開けません。")));
        return Failure(FareReadError::NotFound, NotFoundMessage() + QLatin1Char('\n') + WhereLooked(path));
    }
    if (fi.isDir())
        return Failure(FareReadError::Generic,
            QStringLiteral("「%1」はフォルダーです。運賃データのファイルではありません。").arg(Shown(path)));
    // A pipe or a device could block the program or never end.
    if (!fi.isFile())
        return Failure(FareReadError::Generic,
            Generic(path, QStringLiteral("は通常のファイルではないため読み込めません。")));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) // removed since the look-up
            return Failure(FareReadError::NotFound, NotFoundMessage());
        return Failure(FareReadError::Generic, Generic(path, OpenFailureText(file)));
    }

    // One read of the whole file (never more than a valid file can use). A
    // file that gives no size (as those under /proc) is read until its end.
    const qint64 size = file.size();
    const qint64 want = std::min<qint64>(size > 0 ? size : kMaxUsefulBytes, kMaxUsefulBytes);
    QByteArray bytes;
    qint64 got = 0;
    if (size > 0) {
        bytes.resize(static_cast<qsizetype>(want));
        got = file.read(bytes.data(), want);
    } else {
        constexpr qint64 kChunk = 64 * 1024;
        while (got < want) {
            bytes.resize(static_cast<qsizetype>(std::min(got + kChunk, want)));
            const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
            if (n <= 0) {
                if (n < 0)
                    got = -1;
                break;
            }
            got += n;
        }
    }
    const bool readFailed = got < 0 || file.error() != QFileDevice::NoError;
    const QString readError = file.errorString();
    file.close();
    if (readFailed)
        return Failure(FareReadError::Generic,
            Generic(path, QStringLiteral("の読み込み中にエラーが発生しました。(%1)").arg(readError)));
    bytes.resize(static_cast<qsizetype>(got));
    return ParseFareBytes(bytes, section, path, info);
}

FareReadResult DataIo::ParseFareBytes(
    const QByteArray& bytes, int section, const QString& path, FareFileInfo* info)
{
    FareFileInfo local;
    FareFileInfo& inf = info ? *info : local;
    inf = {};

    // Too short to hold the count: read as a count of 0, as a missing count is.
    if (bytes.size() < 2)
        return Failure(FareReadError::CountZero, CountZeroMessage());

    const qint16 count = I16(bytes.constData());
    inf.count = count;
    if (count == 0)
        return Failure(FareReadError::CountZero, CountZeroMessage());
    if (count == std::numeric_limits<qint16>::min())
        return Failure(FareReadError::Generic,
            Generic(path,
                QStringLiteral("のデータの数が -32768 です。"
                               "この数は区間と照らし合わせることができない不正な値です。")));
    if (count - 1 < section)
        return Failure(FareReadError::SectionTooBig, SectionTooBigMessage());
    if (count > kRows)
        return Failure(FareReadError::Generic,
            Generic(path,
                QStringLiteral("のデータの数は %1 です。読み込めるのは %2 件までです。")
                    .arg(count)
                    .arg(kRows)));

    std::vector<FareRecord> records(static_cast<size_t>(count));

    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    std::vector<NameSpan> names;
    names.reserve(static_cast<size_t>(count));
    qsizetype pos = 2;
    int r = 0;
    for (; r < count; ++r) {
        FareRecord& rec = records[static_cast<size_t>(r)];
        if (pos == size)
            break; // the rest of the records read as empty
        if (size - pos < 2) {
            inf.cutInRecord = true;
            pos = size;
            break;
        }
        const qsizetype len = U16(data + pos);
        pos += 2;
        if (size - pos < len) {
            // Cut inside the name: keep the bytes that are there.
            names.push_back({ pos, size - pos });
            inf.cutInRecord = true;
            pos = size;
            break;
        }
        names.push_back({ pos, len });
        pos += len;

        // Ticket number and values, each only when both of its bytes are there.
        const qsizetype whole = std::min<qsizetype>((size - pos) / 2, 1 + kValues);
        if (whole >= 1)
            rec.TicketNo = I16(data + pos);
        if (whole > 1)
            qFromLittleEndian<qint16>(data + pos + 2, whole - 1, &rec.Values[1]);
        if (whole < 1 + kValues) {
            inf.cutInRecord = true;
            pos = size;
            break;
        }
        pos += 2 * (1 + kValues);
        ++inf.completeRecords;
    }
    inf.trailingBytes = r == count ? size - pos : 0;

    DecodeNames(data, names, records);
    for (size_t i = 0; i < names.size(); ++i)
        if (records[i].StopName.contains(QChar::ReplacementCharacter))
            ++inf.namesWithBadBytes;
    return FareReadResult::Ok(std::move(records));
}

void DataIo::Adopt(const FareReadResult& result, int section, const QString& routeText)
{
    if (!result.ok() || result.value().size() > static_cast<size_t>(kRows))
        return;
    ClearFareTable();
    int row = 1;
    for (const FareRecord& rec : result.value()) {
        SetFareTableItem(row, 1, rec.StopName);
        SetFareTableItem(row, 2, static_cast<int>(rec.TicketNo));
        for (int c = 3; c <= kValues + 2; ++c)
            SetFareTableItem(row, c, static_cast<int>(rec.Values[static_cast<size_t>(c - 2)]));
        ++row;
    }
    RecordCount = static_cast<qint16>(result.value().size());
    StartSection = static_cast<qint16>(section);
    RouteText = routeText;
    CurrentIndex = static_cast<qint16>(section - 1);
}
