/*
 * Turns CSV bytes into rows without needing a whole file in memory. Feed runs a small state
 * machine whose state survives between calls, so a quote, a CR LF pair or a byte-order mark may be
 * split across pieces. EndField and EndRow pack the fields into one reused row and give the first
 * to the header handler and later ones to the row handler. Finish must follow the last piece, or a
 * last line without a line break is lost. The first error ends the reading. Parse wraps all this
 * for small tables.
 */
#include "GtfsCsv.h"

#include <cstring>

std::string_view CsvRow::Bytes(int column) const
{
    if (column < 0 || static_cast<size_t>(column) >= ends_.size())
        return {};
    // ends_ holds where each field stops in data_, and a field starts where the one before it
    // stopped. For the line ab,,c the data is abc and the ends are 2, 2, 3, so column 1 is the
    // empty range at 2.
    const size_t begin = column == 0 ? 0 : ends_[static_cast<size_t>(column) - 1];
    return std::string_view(data_).substr(begin, ends_[static_cast<size_t>(column)] - begin);
}

QString CsvRow::Text(int column) const
{
    const std::string_view b = Bytes(column);
    return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

CsvParser::CsvParser(HeaderHandler onHeader, RowHandler onRow)
    : onHeader_(std::move(onHeader))
    , onRow_(std::move(onRow))
{
}

bool CsvParser::Fail(const QString& error, bool fromHandler)
{
    if (error_.isEmpty()) {
        error_ = error;
        fromHandler_ = fromHandler;
    }
    return false;
}

void CsvParser::EndField()
{
    row_.ends_.push_back(row_.data_.size());
}

bool CsvParser::EndRow()
{
    // A blank line gives no row, and neither does the end of a file whose last line was ended. A
    // line holding just "" does give a row, since the quote sets rowHasContent_.
    if (!rowHasContent_ && row_.ends_.empty())
        return true;
    EndField();
    if (!GtfsCsv::IsUtf8(row_.data_))
        return Fail(QStringLiteral("line %1: the text is not valid UTF-8").arg(row_.line_), false);
    QString error;
    if (!headerDone_) {
        headerDone_ = true;
        QStringList names;
        for (size_t i = 0; i < row_.ends_.size(); ++i)
            names << row_.Text(static_cast<int>(i)).trimmed();
        error = onHeader_(names);
    } else {
        error = onRow_(row_);
    }
    // The row's buffers are reused, so a view that a handler took from Bytes is stale once the
    // handler has returned.
    row_.data_.clear();
    row_.ends_.clear();
    rowHasContent_ = false;
    return error.isEmpty() || Fail(error, true);
}

bool CsvParser::Feed(const char* data, size_t size)
{
    if (!error_.isEmpty())
        return false;
    static const char kBom[] = "\xEF\xBB\xBF";
    size_t i = 0;
    while (!started_ && i < size) {
        if (data[i] == kBom[bomSeen_]) {
            ++i;
            if (++bomSeen_ == 3)
                started_ = true;
        } else {
            // Not a byte-order mark after all: what looked like one is text.
            started_ = true;
            // The matched bytes may have come in an earlier piece, so they are fed again from
            // kBom. started_ is already true, which keeps the inner call out of this loop.
            const size_t seen = bomSeen_;
            bomSeen_ = 0;
            if (seen > 0 && !Feed(kBom, seen))
                return false;
        }
    }
    const char* p = data;
    while (i < size) {
        if (!rowHasContent_ && row_.ends_.empty())
            row_.line_ = line_;
        const char c = p[i];
        switch (state_) {
        case State::Field: {
            size_t j = i;
            while (j < size && p[j] != ',' && p[j] != '"' && p[j] != '\r' && p[j] != '\n')
                ++j;
            if (j > i) {
                row_.data_.append(p + i, j - i);
                rowHasContent_ = true;
                i = j;
                continue;
            }
            ++i;
            if (c == ',') {
                EndField();
                rowHasContent_ = true;
            } else if (c == '"') {
                // A quote opens quoted text even in mid-field: ab"c,d"e becomes the one field
                // abc,de.
                state_ = State::Quoted;
                quoteLine_ = line_;
                rowHasContent_ = true;
            } else {
                if (!EndRow())
                    return false;
                ++line_;
                if (c == '\r')
                    state_ = State::AfterCr;
            }
            break;
        }
        case State::AfterCr:
            state_ = State::Field;
            // Swallows the LF of a CR LF pair, which would otherwise end a blank line and raise
            // the line count a second time.
            if (c == '\n')
                ++i;
            break;
        case State::Quoted: {
            const void* quote = std::memchr(p + i, '"', size - i);
            const size_t j = quote ? static_cast<size_t>(static_cast<const char*>(quote) - p) : size;
            for (size_t k = i; k < j; ++k)
                line_ += p[k] == '\n';
            row_.data_.append(p + i, j - i);
            i = j;
            if (i < size) {
                ++i;
                state_ = State::QuoteInQuoted;
            }
            break;
        }
        case State::QuoteInQuoted:
            if (c == '"') {
                row_.data_ += '"';
                ++i;
                state_ = State::Quoted;
            } else {
                // c is left unread, so the Field state handles it as a comma, a line end or
                // further text.
                state_ = State::Field;
            }
            break;
        }
    }
    return true;
}

bool CsvParser::Finish()
{
    if (!error_.isEmpty())
        return false;
    if (!started_) {
        started_ = true;
        const size_t seen = bomSeen_;
        bomSeen_ = 0;
        if (seen > 0 && !Feed("\xEF\xBB\xBF", seen))
            return false;
    }
    if (state_ == State::Quoted)
        return Fail(QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine_), false);
    if (!EndRow())
        return false;
    // An empty file still gets its header call, with no names, so the handler can decide whether
    // that is an error.
    if (!headerDone_) {
        headerDone_ = true;
        const QString error = onHeader_({});
        if (!error.isEmpty())
            return Fail(error, true);
    }
    return true;
}

namespace GtfsCsv {

CsvTable Parse(const QByteArray& bytes)
{
    CsvTable table;
    CsvParser parser(
        [&](const QStringList& names) {
            table.header = names;
            return QString();
        },
        [&](const CsvRow& row) {
            QStringList fields;
            // Sized by the header: surplus fields are dropped and missing ones come out empty.
            for (int i = 0; i < table.header.size(); ++i)
                fields << row.Text(i);
            table.rows.push_back(fields);
            return QString();
        });
    if (!parser.Feed(bytes.constData(), static_cast<size_t>(bytes.size())) || !parser.Finish()) {
        table.error = parser.Error();
        table.header.clear();
        table.rows.clear();
    }
    return table;
}

bool IsUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length test comes first, so s[i + 1] is not read past the end of a cut-off sequence.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

} // namespace GtfsCsv
