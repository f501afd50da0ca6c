#pragma once
// The names of a route's stops in other languages: "<route>names.csv" beside
// its fare file. UTF-8 with a byte-order mark (code page 932 has no Hangul or
// simplified Chinese), CR LF. The header names the languages, "ja" first;
// the next line is the trip's headsign; then one line per stop in the order
// of the fare file's records, the Japanese name first. An empty field is a
// name the route lacks in that language.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct RouteNames {
    QStringList languages; // the columns after "ja": "en", "zh-Hans", ...
    QStringList headsign; // "ja" then each language
    std::vector<QStringList> stops; // per stop: "ja" then each language

    // Column of a language in a line (0 is "ja"), or -1.
    int Column(const QString& language) const;
    // The name of stop `stop` (0-based) in `language`, or empty.
    QString StopName(int stop, const QString& language) const;
    // The name in `language` of the stop whose Japanese name is `japanese`
    // (the first such stop), or empty.
    QString NameOf(const QString& japanese, const QString& language) const;
    QString Headsign(const QString& language) const;
};

// The error codes of IoResult failures of this file.
enum class NamesError {
    NotFound = 1,
    Unreadable, // not a regular file, cannot be opened or read, too large
    BadHeader, // no byte-order mark, no "ja" first, a language named twice or not a tag
    BadLine, // more fields than languages, a quote left open, a line break in a name
    TooManyStops,
    WriteFailed,
};

namespace NamesFile {

// The languages the importer takes from a feed, in the order written.
const QStringList& FeedLanguages();

constexpr int kMaxStops = 301;
constexpr int kMaxLanguages = 16;
// A names file is a few tens of kilobytes; anything this large is not one.
constexpr qint64 kMaxBytes = 1024 * 1024;

// "<route number>names.csv" in `folder` (empty or ending with "/"): route
// 00012 gives 12names.csv; the name as given first, then in any case.
QString NamesPath(const QString& folder, const QString& routeText);

// The file's bytes. Line breaks in a name become spaces.
QByteArray Bytes(const RouteNames& names);
IoResult<RouteNames> Parse(const QByteArray& bytes);
IoResult<RouteNames> Read(const QString& path);

} // namespace NamesFile
