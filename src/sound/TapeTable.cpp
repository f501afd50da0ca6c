#include "sound/TapeTable.h"

#include "platform/Cp932.h"
#include "platform/Cp932Table.h"
#include "platform/FileLookup.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

const char* SkipLineEnd(const char* p, const char* end)
{
    if (p < end && *p == '\r')
        ++p;
    if (p < end && *p == '\n')
        ++p;
    return p;
}

// The next line end at or after a point, for points that only move forward:
// each byte is searched once, whatever mix of CR and LF the file has.
class LineEnds {
public:
    LineEnds(const char* begin, const char* end)
        : end_(end)
        , lf_(Find(begin, end, '\n'))
        , cr_(Find(begin, end, '\r'))
    {
    }
    const char* Next(const char* p)
    {
        // Nothing lies between an earlier point and the end found from it.
        if (lf_ < p)
            lf_ = Find(p, end_, '\n');
        if (cr_ < p)
            cr_ = Find(p, end_, '\r');
        return std::min(lf_, cr_);
    }

private:
    static const char* Find(const char* p, const char* end, char c)
    {
        const auto* hit = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
        return hit ? hit : end;
    }
    const char* end_;
    const char* lf_;
    const char* cr_;
};

// Lines that hold anything but blanks; CR LF, LF and a lone CR end a line.
int CountLines(const char* p, const char* end)
{
    LineEnds ends(p, end);
    int lines = 0;
    while (p < end) {
        const char* stop = ends.Next(p);
        const char* q = p;
        while (q < stop && IsBlank(*q))
            ++q;
        lines += q < stop;
        p = SkipLineEnd(stop, end);
    }
    return lines;
}

// The first `c` before the line's end, or the line's end.
const char* FindInLine(const char* p, LineEnds& ends, char c)
{
    const char* stop = ends.Next(p);
    const auto* hit = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(stop - p)));
    return hit ? hit : stop;
}

enum class FlagValue { Ok, OutOfRange };

// A flag: optional sign and decimal digits; anything else reads as 0.
FlagValue ReadFlag(const QByteArray& item, qint16& out)
{
    out = 0;
    qsizetype i = 0;
    const qsizetype n = item.size();
    bool negative = false;
    if (i < n && (item[i] == '+' || item[i] == '-'))
        negative = item[i++] == '-';
    if (i == n)
        return FlagValue::Ok;
    qint64 value = 0;
    for (qsizetype j = i; j < n; ++j) {
        const char c = item[j];
        if (c < '0' || c > '9')
            return FlagValue::Ok;
        if (value <= 100000)
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return FlagValue::OutOfRange;
    out = static_cast<qint16>(value);
    return FlagValue::Ok;
}

} // namespace

QString TapeFile::TapePath(const QString& folder, const QString& routeText)
{
    const QString name = QString::number(FileLookup::NumberOf(routeText)) + QStringLiteral("tp.csv");
    return FileLookup::FindIgnoringCase(FileLookup::WithSeparator(folder), name);
}

IoResult<QByteArray> TapeFile::ReadBytes(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return IoResult<QByteArray>::Fail(int(TapeReadError::NotFound), QStringLiteral("no such file"));
    // A folder, pipe or device would fail or block.
    const auto notTable = [] {
        return IoResult<QByteArray>::Fail(int(TapeReadError::Unreadable), QStringLiteral("not a table file"));
    };
    if (!fi.isFile() || fi.size() > kMaxBytes)
        return notTable();
    // Opened without waiting and checked again on what was opened: a pipe put
    // in the file's place after the check above must not hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return IoResult<QByteArray>::Fail(
            int(TapeReadError::Unreadable), QString::fromLocal8Bit(strerror(errno)));
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
        ::close(fd);
        return notTable();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return IoResult<QByteArray>::Fail(int(TapeReadError::Unreadable), file.errorString());
    }
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes)
        return IoResult<QByteArray>::Fail(int(TapeReadError::Unreadable), file.errorString());
    return IoResult<QByteArray>::Ok(std::move(bytes));
}

TapeTable TapeFile::Parse(const QByteArray& bytes)
{
    TapeTable table;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    table.entries.resize(static_cast<size_t>(CountLines(p, end)));
    LineEnds ends(p, end);

    int item = 0; // 0 text, 1 step flag, 2 sound flag
    TapeEntry* entry = nullptr;
    QByteArray raw;
    for (;;) {
        // Blanks and empty lines before an item are skipped.
        while (p < end && (IsBlank(*p) || IsLineEnd(*p)))
            ++p;
        if (p == end)
            break;

        if (item == 0) {
            if (table.entriesRead == static_cast<int>(table.entries.size())) {
                table.error = TapeReadError::MoreEntriesThanLines;
                return table;
            }
            entry = &table.entries[static_cast<size_t>(table.entriesRead)];
        }

        const char* start = p;
        const char* stop = p;
        if (*p == '"') {
            // Quoted: up to the closing quote, on the same line; anything
            // after it up to the separator is ignored.
            start = ++p;
            p = FindInLine(p, ends, '"');
            if (p == end || *p != '"') {
                table.error = TapeReadError::UnclosedQuote;
                return table;
            }
            stop = p++;
            while (p < end && *p != ',' && !IsLineEnd(*p))
                ++p;
        } else {
            p = FindInLine(p, ends, ',');
            stop = p;
            while (stop > start && IsBlank(stop[-1]))
                --stop;
        }
        // The separator: a comma (with a line end right after it counted as
        // part of it), or a line end.
        if (p < end && *p == ',') {
            ++p;
            const char* q = p;
            while (q < end && IsBlank(*q))
                ++q;
            if (q < end && IsLineEnd(*q))
                p = SkipLineEnd(q, end);
        } else {
            p = SkipLineEnd(p, end);
        }

        if (item == 0) {
            entry->SpeechText = Cp932Table::Decode(start, stop - start);
        } else {
            raw = QByteArray::fromRawData(start, stop - start).trimmed();
            qint16 value = 0;
            if (ReadFlag(raw, value) == FlagValue::OutOfRange) {
                table.error = TapeReadError::NumberOutOfRange;
                return table;
            }
            (item == 1 ? entry->StepFlag : entry->SoundFlag) = value;
        }
        if (++item == 3) {
            item = 0;
            ++table.entriesRead;
        }
    }
    if (item != 0)
        table.error = TapeReadError::EndsInsideEntry;
    return table;
}

TapeTable TapeFile::Load(const QString& path)
{
    IoResult<QByteArray> bytes = ReadBytes(path);
    if (!bytes) {
        TapeTable failed;
        failed.error = static_cast<TapeReadError>(bytes.error().code);
        return failed;
    }
    return Parse(bytes.value());
}

QByteArray TapeFile::Format(const std::vector<TapeEntry>& entries)
{
    QString text;
    for (const TapeEntry& e : entries)
        // Joined, not .arg(): a text may hold "%2".
        text += QLatin1Char('"') + e.SpeechText + QStringLiteral("\",") + QString::number(e.StepFlag)
            + QLatin1Char(',') + QString::number(e.SoundFlag) + QStringLiteral("\r\n");
    return Cp932::Encode(text);
}
