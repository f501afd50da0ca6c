#pragma once
// The announcement table of a route: "<route>tp.csv" in the announcement
// folder, code page 932 text, three items an entry (text, step flag, sound
// flag), items separated by commas or line ends.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct TapeEntry {
    QString SpeechText;
    qint16 StepFlag = 0; // 1: the board steps with this announcement
    qint16 SoundFlag = 0; // 1, 2, 3: sound entry 4, 5, 6 plays first
};

enum class TapeReadError {
    None,
    NotFound, // no such file
    Unreadable, // not a regular file, cannot be opened or read, too large
    NumberOutOfRange, // a flag outside -32768 ... 32767
    EndsInsideEntry, // the items stop short of a whole entry
    UnclosedQuote, // a quoted text runs into a line end or the end of the file
    MoreEntriesThanLines,
};

// What a load produced. On failure the entries read until then stay, as far
// as the table has room for them.
struct TapeTable {
    // As many entries as the file has lines that hold anything; those not
    // read stay empty.
    std::vector<TapeEntry> entries;
    int entriesRead = 0;
    TapeReadError error = TapeReadError::None;

    bool Ok() const { return error == TapeReadError::None; }
};

namespace TapeFile {

// Files larger than this are refused rather than read: an announcement table
// is a few kilobytes, and a huge file would hold the panel up.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// The table's path for `routeText` as typed on the panel (00012 -> 12tp.csv),
// in `folder` (empty, or ending with "/"); the name as given first, then in
// any case.
QString TapePath(const QString& folder, const QString& routeText);

// The whole file, or why it could not be read (the TapeReadError as code).
IoResult<QByteArray> ReadBytes(const QString& path);

// Parses the file's bytes.
TapeTable Parse(const QByteArray& bytes);

// Reads and parses; a file that cannot be read gives an empty table with
// the error.
TapeTable Load(const QString& path);

// The file that Parse reads back as `entries`: one line an entry, the text in
// double quotes, CR LF, code page 932. The text must hold no double quote or
// line end, and only characters code page 932 has.
QByteArray Format(const std::vector<TapeEntry>& entries);

} // namespace TapeFile
