/*
 * Turns a route's stop names in several languages into CSV bytes and back, and looks names up by
 * language. Read guards the size and hands the bytes to Parse, which settles the header before it
 * takes a names line; SplitLine takes apart the quoting that Quoted applies for Bytes. Parse pads
 * each line to the header's width, so one column index from Column fits the headsign and the stops
 * alike. Lookups answer an unknown language or stop with an empty string, and failures travel as a
 * NamesError code with a message.
 */
#include "routes/core/NamesFile.h"

#include "fare/DataIo.h"
#include "platform/FileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Three bytes, the same count that Parse skips with mid(3).
constexpr char kBom[] = "\xEF\xBB\xBF";

IoResult<RouteNames> Failure(NamesError code, const QString& message)
{
    return IoResult<RouteNames>::Fail(static_cast<int>(code), message);
}

QString Quoted(QString field)
{
    // The pair goes first, so that a CR LF becomes one space and not two. No break may survive,
    // because Parse cuts the text at line feeds before it looks at quotes.
    field.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    if (!field.contains(u',') && !field.contains(u'"'))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

// The fields of one line; false for a quote left open or text after a
// closing quote.
bool SplitLine(QStringView line, QStringList& fields)
{
    fields.clear();
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a comma is plain text and two quotes stand for one: "a""b" gives a"b.
            // The second quote of the pair is skipped by the extra step of i.
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += c, ++i;
            else
                quoted = false;
        } else if (c == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            // Blanks before an opening quote are dropped. A quote after other text, as in 5"x,
            // does not come here and stays an ordinary character.
            field.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted && !c.isSpace()) {
            return false;
        } else if (!wasQuoted) {
            field += c;
        }
    }
    if (quoted)
        return false;
    // The last field has no comma after it, so it is added here; an empty line therefore gives one
    // empty field. Only unquoted fields lose their outer blanks.
    fields << (wasQuoted ? field : field.trimmed());
    return true;
}

} // namespace

int RouteNames::Column(const QString& language) const
{
    if (language == u"ja")
        return 0;
    const qsizetype i = languages.indexOf(language);
    // With the languages en and ko, ko has index 1 and so column 2, since "ja" takes column 0.
    return i < 0 ? -1 : static_cast<int>(i) + 1;
}

QString RouteNames::StopName(int stop, const QString& language) const
{
    const int c = Column(language);
    if (c < 0 || stop < 0 || static_cast<size_t>(stop) >= stops.size())
        return QString();
    return stops[static_cast<size_t>(stop)].value(c);
}

QString RouteNames::NameOf(const QString& japanese, const QString& language) const
{
    const int c = Column(language);
    // An empty name is turned away before the search, or it would match the first stop without a
    // Japanese name.
    if (c < 0 || japanese.isEmpty())
        return QString();
    for (const QStringList& s : stops)
        if (s.value(0) == japanese)
            return s.value(c);
    return QString();
}

QString RouteNames::Headsign(const QString& language) const
{
    const int c = Column(language);
    return c < 0 ? QString() : headsign.value(c);
}

namespace NamesFile {

const QStringList& FeedLanguages()
{
    static const QStringList languages { QStringLiteral("en"), QStringLiteral("zh-Hans"),
        QStringLiteral("zh-Hant"), QStringLiteral("ko") };
    return languages;
}

QString NamesPath(const QString& folder, const QString& routeText)
{
    const QString name = QStringLiteral("%1names.csv").arg(FileLookup::NumberOf(routeText));
    return FileLookup::FindIgnoringCase(FileLookup::WithSeparator(folder), name);
}

QByteArray Bytes(const RouteNames& names)
{
    // The header decides the width of the whole file: shorter lines are filled with empty fields
    // and longer ones are cut to it.
    const int width = static_cast<int>(names.languages.size()) + 1;
    QString text;
    auto line = [&](const QStringList& fields) {
        // A line of one empty name is written as "", so it is not read as a
        // blank line at the end and dropped.
        if (width == 1 && fields.value(0).isEmpty()) {
            text += QStringLiteral("\"\"\r\n");
            return;
        }
        for (int i = 0; i < width; ++i) {
            if (i > 0)
                text += u',';
            text += Quoted(fields.value(i));
        }
        text += QStringLiteral("\r\n");
    };
    line(QStringList { QStringLiteral("ja") } + names.languages);
    // Written even when there is no headsign, because Parse takes the second line for it and would
    // otherwise read the first stop there.
    line(names.headsign);
    for (const QStringList& s : names.stops)
        line(s);
    return QByteArray(kBom) + text.toUtf8();
}

IoResult<RouteNames> Parse(const QByteArray& bytes)
{
    if (!bytes.startsWith(kBom))
        return Failure(
            NamesError::BadHeader, QStringLiteral("the file does not start with a UTF-8 byte-order mark"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Only blank lines at the end go. A blank line in the middle is kept as a stop without names,
    // so the stops after it hold their places.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    RouteNames names;
    QStringList fields;
    if (lines.isEmpty() || !SplitLine(lines.first(), fields) || fields.value(0) != u"ja")
        return Failure(
            NamesError::BadHeader, QStringLiteral("line 1: the header does not start with \"ja\""));
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    if (fields.size() - 1 > kMaxLanguages)
        return Failure(NamesError::BadHeader,
            QStringLiteral("line 1: %1 languages; a names file holds at most %2")
                .arg(fields.size() - 1)
                .arg(kMaxLanguages));
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& l = fields[i];
        if (!tag.match(l).hasMatch() || l == u"ja" || names.languages.contains(l))
            return Failure(NamesError::BadHeader,
                QStringLiteral("line 1: \"%1\" is not a language, or is named twice").arg(l));
        names.languages << l;
    }
    const int width = static_cast<int>(names.languages.size()) + 1;
    // Two lines are the header and the headsign. A file with the header alone gives -1 here and
    // passes.
    if (lines.size() - 2 > kMaxStops)
        return Failure(NamesError::TooManyStops,
            QStringLiteral("%1 stops; a route has at most %2").arg(lines.size() - 2).arg(kMaxStops));
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (!SplitLine(lines[n], fields))
            return Failure(NamesError::BadLine,
                QStringLiteral("line %1: a quote is left open or text follows one").arg(n + 1));
        if (fields.size() > width)
            return Failure(NamesError::BadLine,
                QStringLiteral("line %1: %2 names for %3 languages")
                    .arg(n + 1)
                    .arg(fields.size())
                    .arg(width));
        while (fields.size() < width)
            fields << QString();
        if (n == 1)
            names.headsign = fields;
        else
            names.stops.push_back(fields);
    }
    // Reached with no headsign set when the file holds only its header; the columns must exist all
    // the same.
    if (names.headsign.isEmpty())
        names.headsign = QStringList(width, QString());
    return IoResult<RouteNames>::Ok(std::move(names));
}

IoResult<RouteNames> Read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failure(NamesError::NotFound, QStringLiteral("%1: no such file").arg(path));
    if (!info.isFile() || info.size() > kMaxBytes)
        return Failure(NamesError::Unreadable,
            QStringLiteral("%1: not a names file (a folder, a device or larger than 1 MiB)").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(NamesError::Unreadable, QStringLiteral("%1: %2").arg(path, f.errorString()));
    // Asks for one byte more than is allowed, so a file that grew after the size test is noticed
    // without reading all of it.
    const QByteArray bytes = f.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return Failure(NamesError::Unreadable, QStringLiteral("%1: larger than 1 MiB").arg(path));
    IoResult<RouteNames> r = Parse(bytes);
    // Keeps the code that Parse chose and only puts the path before its message.
    if (!r)
        return Failure(
            static_cast<NamesError>(r.error().code), QStringLiteral("%1: %2").arg(path, r.error().message));
    return r;
}

} // namespace NamesFile
