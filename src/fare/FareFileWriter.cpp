/*
 * Builds the bytes of a fare file, checks that a table survives the trip through it, and stores it
 * on disk. Problem is meant to run first, since the byte builders neither check names nor report
 * losses; FileBytes then joins the count and the RecordBytes of each stop, and Write puts the
 * result in place.
 */
#include "fare/FareFileWriter.h"

#include "platform/Cp932.h"

#include <string>

#include <QSaveFile>

namespace {

// Low byte first. Lengths above 32767 keep their 16 bits through the signed cast: 40000 is 0x9C40
// and goes out as 40 9C.
void PutI16(QByteArray& out, int v)
{
    const auto u = static_cast<quint16>(static_cast<qint16>(v));
    out.append(static_cast<char>(u & 0xFF));
    out.append(static_cast<char>(u >> 8));
}

} // namespace

namespace FareFileWriter {

QByteArray RecordBytes(const QByteArray& nameBytes, const FareRecord& record)
{
    // Cut to what the 16-bit length can state, so that the length always matches the bytes that
    // follow.
    const QByteArray name = nameBytes.left(0xFFFF);
    QByteArray out;
    // 304 is two bytes each for length and ticket number plus 300 for the values.
    out.reserve(304 + name.size());
    PutI16(out, static_cast<int>(name.size()));
    out.append(name);
    PutI16(out, record.TicketNo);
    for (size_t c = 1; c <= 150; ++c)
        PutI16(out, record.Values[c]);
    return out;
}

QByteArray FileBytes(qint16 count, const std::vector<FareRecord>& records)
{
    QByteArray out;
    out.reserve(2 + static_cast<qsizetype>(records.size()) * 330);
    PutI16(out, count);
    for (const FareRecord& r : records)
        out.append(RecordBytes(Cp932::Encode(r.StopName), r));
    return out;
}

QByteArray FileBytes(const std::vector<FareRecord>& records)
{
    return FileBytes(static_cast<qint16>(records.size()), records);
}

// Reports the first problem found. Messages count stops from 1, while the `stop` member counts
// from 0.
FareProblem Problem(const std::vector<FareRecord>& records)
{
    if (records.empty())
        return { QStringLiteral("there are no stops; a fare file needs at least two") };
    if (records.size() == 1)
        return { QStringLiteral("there is only one stop; a fare file needs at least two") };
    if (records.size() > static_cast<size_t>(DataIo::kRows))
        return { QStringLiteral("there are %1 stops; the program reads at most %2")
                     .arg(records.size())
                     .arg(DataIo::kRows) };
    qsizetype row = 1;
    for (const FareRecord& r : records) {
        const QByteArray bytes = Cp932::Encode(r.StopName);
        // Encoding and decoding again shows whether the name has a character the code page lacks.
        if (Cp932::Decode(bytes) != r.StopName) {
            // Name the first such character by its code: it may be invisible.
            // It ends the shortest beginning of the name that does not come
            // back whole (found by halving; a name can be long).
            const QList<uint> ucs4 = r.StopName.toUcs4();
            // Whole code points, so that halving cannot cut a surrogate pair in two.
            const std::u32string codes(ucs4.begin(), ucs4.end());
            const auto comesBack = [&codes](qsizetype n) {
                const QString head = QString::fromUcs4(codes.data(), n);
                return Cp932::Decode(Cp932::Encode(head)) == head;
            };
            // The first `good` characters come back whole and the first `bad` do not. If the 6th
            // of 8 is at fault, mid runs 4, 6, 5 and the loop ends with good = 5 and bad = 6, the
            // character's position counted from 1.
            qsizetype good = 0, bad = static_cast<qsizetype>(codes.size());
            while (bad - good > 1) {
                const qsizetype mid = good + (bad - good) / 2;
                (comesBack(mid) ? good : bad) = mid;
            }
            const qsizetype position = bad;
            const auto code = static_cast<uint>(codes[static_cast<size_t>(bad - 1)]);
            return { QStringLiteral("stop %1 \"%2\": character %3, U+%4, is not in code page 932")
                         .arg(row)
                         .arg(r.StopName)
                         .arg(position)
                         .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                row - 1 };
        }
        if (bytes.size() > 0xFFFF)
            return { QStringLiteral("stop %1: the name is %2 bytes long; at most 65535 fit")
                         .arg(row)
                         .arg(bytes.size()),
                row - 1 };
        ++row;
    }
    return {};
}

bool Write(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    // commit() runs only after every byte was accepted, so a short write cannot replace the older
    // file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace FareFileWriter
