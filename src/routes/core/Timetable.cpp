/*
 * Turns the bytes of a timetable into rows and rows back into bytes, checking them both ways.
 * Reading runs from Read to Parse, which cuts lines, splits each with SplitLine, converts its two
 * times with ParseTime and lets CheckOrder compare them with the row before; ReadForRoute then
 * holds the rows against the fare table's stop names. Writing runs Check, which uses the same
 * CheckOrder, then Bytes, then a QSaveFile. Nothing is kept between calls, and a failure carries a
 * TimetableError code with a Japanese message.
 */
#include "routes/core/Timetable.h"

#include "fare/DataIo.h"
#include "platform/Cp932.h"
#include "platform/FileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using E = TimetableError;

// The code travels as an int; Read and ReadForRoute cast it back to TimetableError when they put
// the file name in front of the message.
IoResult<Timetable> Failed(E code, QString message)
{
    return IoResult<Timetable>::Fail(int(code), std::move(message));
}

IoStatus StatusFailed(E code, QString message)
{
    return IoStatus::Fail(int(code), std::move(message));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A text of blanks alone comes out empty, because the second loop stops where the first one ended.
// Parse relies on this to skip blank lines.
QByteArray Trimmed(const QByteArray& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The fields of one line, split at commas; a field may be quoted ("" for a
// quote inside) and then hold commas. Nothing when a quote is left open or
// text follows a closing quote.
std::optional<QList<QByteArray>> SplitLine(const QByteArray& line)
{
    QList<QByteArray> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // One round per field. A comma at the end still starts another round, so "a," gives "a" and an
    // empty field, and a line with a comma too many fails the count of three in Parse.
    for (;;) {
        while (i < n && IsBlank(line[i]))
            ++i;
        QByteArray field;
        if (i < n && line[i] == '"') {
            ++i;
            for (;;) {
                if (i == n)
                    return std::nullopt;
                if (line[i] == '"') {
                    // Two quotes in a row stand for one and the field goes on; a single one closes
                    // it. The length is tested first because the closing quote may be the last
                    // byte of the line.
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            while (i < n && IsBlank(line[i]))
                ++i;
            if (i < n && line[i] != ',')
                return std::nullopt;
        } else {
            const qsizetype comma = line.indexOf(',', i);
            const qsizetype stop = comma < 0 ? n : comma;
            // A quote further inside an unquoted field is an ordinary character. Blanks are cut
            // here, whereas those inside quotes are kept.
            field = Trimmed(line.mid(i, stop - i));
            i = stop;
        }
        fields << field;
        if (i == n)
            return fields;
        ++i; // the comma
    }
}

QString LinePrefix(int line)
{
    return QStringLiteral("%1 行目: ").arg(line);
}

// The order of the times of row `row` after `previous` (null for the first).
IoStatus CheckOrder(const TimetableRow& row, const TimetableRow* previous, const QString& where)
{
    using TimetableFile::FormatTime;
    // Equal times pass, so a stop may be left the moment it is reached. Together with the test
    // against the previous departure this keeps the times from falling anywhere down the table.
    if (row.departure < row.arrival)
        return StatusFailed(E::TimeGoesBack,
            where
                + QStringLiteral("発車 %1 が到着 %2 より前です。")
                      .arg(FormatTime(row.departure), FormatTime(row.arrival)));
    if (previous && row.arrival < previous->departure)
        return StatusFailed(E::TimeGoesBack,
            where
                + QStringLiteral("到着 %1 が前の停留所の発車 %2 より前です。")
                      .arg(FormatTime(row.arrival), FormatTime(previous->departure)));
    return IoStatus::Ok({});
}

} // namespace

QString TimetableFile::TimetablePath(const QString& folder, const QString& routeText)
{
    const QString name = QString::number(FileLookup::NumberOf(routeText)) + QStringLiteral("tt.csv");
    return FileLookup::FindIgnoringCase(FileLookup::WithSeparator(folder), name);
}

// Hours are not wrapped at 24: 90600 gives 90600 / 3600 = 25, 1510 % 60 = 10 and 0, so 25:10:00.
// From 360000 seconds on the hours would take three digits, which ParseTime refuses.
QString TimetableFile::FormatTime(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> TimetableFile::ParseTime(const QByteArray& text)
{
    const QByteArray t = Trimmed(text);
    const QList<QByteArray> parts = t.split(':');
    if (parts.size() != 3)
        return std::nullopt;
    // Digits are read by hand because toInt would also take a sign or blanks around the number.
    // The length limit of two keeps v below 100, so it cannot overflow.
    auto digits = [](const QByteArray& p, int minLen, int maxLen) -> std::optional<int> {
        if (p.size() < minLen || p.size() > maxLen)
            return std::nullopt;
        int v = 0;
        for (char c : p) {
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const auto h = digits(parts[0], 1, 2);
    const auto m = digits(parts[1], 2, 2);
    const auto s = digits(parts[2], 2, 2);
    // Minutes and seconds need both digits and stay below 60, while the hours may have one:
    // 9:05:00 gives 9 * 3600 + 5 * 60 = 32700, but 9:5:00 is refused.
    if (!h || !m || !s || *m > 59 || *s > 59)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

// Stops at the first bad line and returns no rows from the lines before it.
IoResult<Timetable> TimetableFile::Parse(const QByteArray& bytes)
{
    Timetable rows;
    int lineNo = 0;
    qsizetype p = 0;
    const qsizetype n = bytes.size();
    while (p < n) {
        // CR LF, LF and a lone CR end a line.
        qsizetype e = p;
        while (e < n && bytes[e] != '\r' && bytes[e] != '\n')
            ++e;
        const QByteArray line = bytes.mid(p, e - p);
        p = e;
        // CR and LF are skipped in this order so that the pair ends one line, not two. A break
        // inside quotes ends the line as well, and SplitLine then finds the quote left open.
        if (p < n && bytes[p] == '\r')
            ++p;
        if (p < n && bytes[p] == '\n')
            ++p;
        // Counted before blank lines are skipped, so messages give the line's place in the file
        // rather than the number of the stop.
        ++lineNo;
        if (Trimmed(line).isEmpty())
            continue;

        const QString where = LinePrefix(lineNo);
        const auto fields = SplitLine(line);
        if (!fields || fields->size() != 3)
            return Failed(E::BadLine, where + QStringLiteral("「到着,発車,停留所名」の形ではありません。"));
        // Tested before the row is added: 301 stops are accepted, and the next line with three
        // fields is refused.
        if (static_cast<int>(rows.size()) == kMaxStops)
            return Failed(
                E::TooManyStops, where + QStringLiteral("停留所が %1 を超えています。").arg(kMaxStops));
        TimetableRow row;
        for (int i = 0; i < 2; ++i) {
            const auto time = ParseTime(fields->at(i));
            if (!time)
                return Failed(E::BadTime,
                    where
                        + QStringLiteral("時刻「%1」は HH:MM:SS ではありません。")
                              .arg(Cp932::Decode(Trimmed(fields->at(i)))));
            (i == 0 ? row.arrival : row.departure) = *time;
        }
        // Decoded after splitting. This works on bytes because the second byte of a code page 932
        // character is 0x40 or higher and so cannot be mistaken for a comma, quote or line end.
        row.stopName = Cp932::Decode(fields->at(2));
        // The pointer into rows is used during this call alone; the push_back below may move the
        // rows elsewhere.
        const IoStatus order = CheckOrder(row, rows.empty() ? nullptr : &rows.back(), where);
        if (!order)
            return Failed(E::TimeGoesBack, order.error().message);
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return Failed(E::Empty, QStringLiteral("停留所の行がありません。"));
    return IoResult<Timetable>::Ok(std::move(rows));
}

IoResult<Timetable> TimetableFile::Read(const QString& path)
{
    const QFileInfo fi(path);
    const QString prefix = QStringLiteral("時刻表 %1: ").arg(fi.fileName());
    if (!fi.exists())
        return Failed(E::NotFound, prefix + QStringLiteral("ファイルがありません。"));
    // A folder, pipe or device would fail or block.
    if (!fi.isFile() || fi.size() > kMaxBytes)
        return Failed(E::Unreadable, prefix + QStringLiteral("時刻表のファイルではありません。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(E::Unreadable, prefix + file.errorString());
    // Asks for one byte more than allowed, so a file that has grown since the size test is noticed
    // instead of being cut off at the limit.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes)
        return Failed(E::Unreadable, prefix + file.errorString());
    IoResult<Timetable> parsed = Parse(bytes);
    if (!parsed)
        return Failed(static_cast<E>(parsed.error().code), prefix + parsed.error().message);
    return parsed;
}

IoStatus TimetableFile::CheckAgainstRoute(const Timetable& rows, const QStringList& stopNames)
{
    // Compared first, since the loop below uses the row's index to reach into stopNames.
    if (rows.size() != static_cast<size_t>(stopNames.size()))
        return StatusFailed(E::StopCountDiffers,
            QStringLiteral("停留所の数 %1 が運賃データの %2 と違います。")
                .arg(rows.size())
                .arg(stopNames.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // QString::trimmed also removes full-width spaces, which the byte-wise Trimmed leaves in
        // place. Inside the names each character must match, case included.
        const QString mine = rows[i].stopName.trimmed();
        const QString fare = stopNames[static_cast<qsizetype>(i)].trimmed();
        if (mine != fare)
            return StatusFailed(E::StopNameDiffers,
                QStringLiteral("停留所 %1 の名前「%2」が運賃データの「%3」と違います。")
                    .arg(i + 1)
                    .arg(mine, fare));
    }
    return IoStatus::Ok({});
}

IoResult<Timetable> TimetableFile::ReadForRoute(const QString& path, const QStringList& stopNames)
{
    IoResult<Timetable> read = Read(path);
    if (!read)
        return read;
    const IoStatus fits = CheckAgainstRoute(read.value(), stopNames);
    // CheckAgainstRoute does not know the path, so the file name is added here; errors from Read
    // already have it.
    if (!fits)
        return Failed(static_cast<E>(fits.error().code),
            QStringLiteral("時刻表 %1: ").arg(QFileInfo(path).fileName()) + fits.error().message);
    return read;
}

IoStatus TimetableFile::Check(const Timetable& rows)
{
    if (rows.empty())
        return StatusFailed(E::Empty, QStringLiteral("停留所の行がありません。"));
    if (rows.size() > static_cast<size_t>(kMaxStops))
        return StatusFailed(E::TooManyStops, QStringLiteral("停留所が %1 を超えています。").arg(kMaxStops));
    for (size_t i = 0; i < rows.size(); ++i) {
        const TimetableRow& r = rows[i];
        const QString where = QStringLiteral("停留所 %1: ").arg(i + 1);
        // The range is tested before the order, so CheckOrder formats sensible times. The -1 with
        // which RouteStop marks a missing time is refused here too.
        for (int t : { r.arrival, r.departure })
            if (t < 0 || t > kMaxSeconds)
                return StatusFailed(
                    E::BadTime, where + QStringLiteral("時刻 %1 秒は 00:00:00 … 99:59:59 の外です。").arg(t));
        // Parse ends a line at CR or LF even inside quotes, so such a name could not be read back.
        if (r.stopName.contains(QLatin1Char('\r')) || r.stopName.contains(QLatin1Char('\n')))
            return StatusFailed(E::BadLine, where + QStringLiteral("停留所名に改行があります。"));
        const IoStatus order = CheckOrder(r, i == 0 ? nullptr : &rows[i - 1], where);
        if (!order)
            return order;
    }
    return IoStatus::Ok({});
}

// Arrival 32700, departure 32760 and the name A"B give 09:05:00,09:06:00,"A""B" and CR LF. The
// quotes around the name also let it hold commas and keep blanks at its ends.
QByteArray TimetableFile::Bytes(const Timetable& rows)
{
    QByteArray out;
    for (const TimetableRow& r : rows) {
        QByteArray name = Cp932::Encode(r.stopName);
        name.replace("\"", "\"\"");
        out += FormatTime(r.arrival).toLatin1() + ',' + FormatTime(r.departure).toLatin1() + ",\"" + name
            + "\"\r\n";
    }
    return out;
}

IoStatus TimetableFile::Write(const QString& path, const Timetable& rows)
{
    const IoStatus ok = Check(rows);
    if (!ok)
        return ok;
    const QByteArray bytes = Bytes(rows);
    // QSaveFile writes to a temporary file and replaces the target in commit, so an early return
    // leaves the old timetable as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return StatusFailed(
            E::WriteFailed, QStringLiteral("%1 を作れません: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // Fetched before cancelWriting, so that the message keeps the cause of the failure.
        const QString why = file.errorString();
        file.cancelWriting();
        return StatusFailed(E::WriteFailed, QStringLiteral("%1 に書けません: %2").arg(path, why));
    }
    return IoStatus::Ok({});
}
