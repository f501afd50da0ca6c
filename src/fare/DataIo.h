#pragma once
// The loaded route: the fare table of 301 rows and its state variables.
#include "platform/IoResult.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

struct FareRecord {
    QString StopName;
    qint16 TicketNo = 0;
    std::array<qint16, 151> Values {}; // Values[1..150]; index 0 unused
};

// The error codes of a fare file's read (IoError::code).
enum class FareReadError {
    None, // read whole (code 0)
    NotFound, // "指定した系統のデータがありません..." and a line with the file and folder looked in
    CountZero, // "指定した系統はデータの数が0(未登録)の可能性があります..."
    SectionTooBig, // "指定した区間はデータの数よりも多いです..." CRLF "  解決法：正しい区間を入力して下さい."
    Generic, // the description is the whole message
};

// On success, the file's N records.
using FareReadResult = IoResult<std::vector<FareRecord>>;

// What a parse found beyond its result, for checking tools.
struct FareFileInfo {
    qint16 count = 0; // the count field (0 if the file is too short for it)
    int completeRecords = 0; // records held whole by the file
    bool cutInRecord = false; // the file ends inside a record
    qsizetype trailingBytes = 0; // bytes after the last counted record
    int namesWithBadBytes = 0; // stop names with bytes that code page 932 cannot decode
};

class DataIo {
public:
    static constexpr int kRows = 301;

    DataIo();

    // Rows 1..301; row 0 unused.
    const FareRecord& Row(int row) const { return FareTable[static_cast<size_t>(row)]; }

    void ClearFareTable();
    // Column 1 StopName, 2 TicketNo, 3..152 Values[c-2]. False for an index failure.
    bool SetFareTableItem(int row, int column, const QString& value);
    inline bool SetFareTableItem(int row, int column, int value);

    // Reads and checks one fare file; changes nothing here.
    static FareReadResult ReadFareFile(const QString& folder, int routeNumber, int section);
    // The path ReadFareFile opens: folder (separator appended), then the exact
    // name, else a name matching without regard to case.
    static QString FarePath(const QString& folder, int routeNumber);

    // Adopts a successful read: clear, fill item by item, then the variables.
    void Adopt(const FareReadResult& result, int section, const QString& routeText);

    // The fixed messages of a refused file (a missing one adds where it was looked for).
    static QString NotFoundMessage();
    static QString CountZeroMessage();
    static QString SectionTooBigMessage();

    // The checks and the read of ReadFareFile on a path already chosen.
    static FareReadResult ReadFarePath(const QString& path, int section, FareFileInfo* info = nullptr);
    // The checks and the parse on the whole file's bytes; `path` only names the
    // file in messages.
    static FareReadResult ParseFareBytes(
        const QByteArray& bytes, int section, const QString& path, FareFileInfo* info = nullptr);

    std::array<FareRecord, kRows + 1> FareTable {};
    qint16 RecordCount = 0;
    qint16 CurrentIndex = 0;
    qint16 StartSection = 0;
    QString RouteText;
};

// Inline: adopting a full table makes some 45,000 of these calls.
inline bool DataIo::SetFareTableItem(int row, int column, int value)
{
    if (row < 1 || row > kRows || column < 1 || column > 152)
        return false;
    FareRecord& r = FareTable[static_cast<size_t>(row)];
    if (column == 1) {
        r.StopName = QString::number(value);
        return true;
    }
    if (value < -32768 || value > 32767)
        return false;
    if (column == 2)
        r.TicketNo = static_cast<qint16>(value);
    else
        r.Values[static_cast<size_t>(column - 2)] = static_cast<qint16>(value);
    return true;
}
