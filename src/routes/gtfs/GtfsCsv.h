#pragma once
// The CSV files of a GTFS feed: UTF-8 with or without a byte-order mark,
// lines ended by CR LF, LF or CR, fields in double quotes ("" for a quote)
// that may hold commas and line breaks. The first line names the columns.
//
// CsvParser takes a file in pieces and hands over one row at a time, so a
// table of hundreds of megabytes never has to be in memory at once.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One row as read: fields unquoted, checked to be UTF-8.
class CsvRow {
public:
    int Line() const { return line_; } // where the row starts, from 1
    // The field's bytes; empty for column -1 or a field the row lacks.
    std::string_view Bytes(int column) const;
    QString Text(int column) const;

private:
    friend class CsvParser;
    std::string data_;
    std::vector<size_t> ends_;
    int line_ = 0;
};

class CsvParser {
public:
    // Each returns an error text that ends the reading, or an empty one.
    using HeaderHandler = std::function<QString(const QStringList& names)>;
    using RowHandler = std::function<QString(const CsvRow& row)>;
    CsvParser(HeaderHandler onHeader, RowHandler onRow);

    // Reads the next piece of the file; false once the reading has failed.
    bool Feed(const char* data, size_t size);
    // The end of the file; false when the reading has failed.
    bool Finish();
    // "line N: what is wrong" from the parser, or a handler's text as it gave it.
    const QString& Error() const { return error_; }
    bool FromHandler() const { return fromHandler_; }

private:
    enum class State { Field, Quoted, QuoteInQuoted, AfterCr };
    void EndField();
    bool EndRow();
    bool Fail(const QString& error, bool fromHandler);

    HeaderHandler onHeader_;
    RowHandler onRow_;
    CsvRow row_;
    State state_ = State::Field;
    bool rowHasContent_ = false;
    bool headerDone_ = false;
    int line_ = 1;
    int quoteLine_ = 0;
    size_t bomSeen_ = 0; // bytes of a leading byte-order mark matched so far
    bool started_ = false;
    QString error_;
    bool fromHandler_ = false;
};

// A whole table in memory, for small files.
struct CsvTable {
    QStringList header;
    std::vector<QStringList> rows; // every row has header.size() fields (missing ones empty)
    QString error; // empty on success, else "line N: what is wrong"

    bool Ok() const { return error.isEmpty(); }
    int Column(const QString& name) const { return static_cast<int>(header.indexOf(name)); }
};

namespace GtfsCsv {

CsvTable Parse(const QByteArray& bytes);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

} // namespace GtfsCsv
