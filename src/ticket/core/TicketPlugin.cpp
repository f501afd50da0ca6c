/*
 * Reads a ticket description from JSON into a Plugin, and fills its text templates with the data
 * of one ticket. ReadFile loads the bytes and Parse checks them through a Reader, which keeps the
 * first error while reading carries on with fallback values; a Plugin is handed out only when
 * nothing failed. The record, companies and direction must be read before the elements, because a
 * barcode element is test-encoded with them. Expand later joins the parts that ParseTemplate cut,
 * taking codes, dates and times from the helpers.
 */
#include "ticket/core/TicketPlugin.h"

#include "ticket/core/Barcode.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace TicketPlugin {

namespace {

const QString kFormatName = QStringLiteral("n47-ticket");

// Collects the first reason a description is refused.
class Reader {
public:
    // The message doubles as the flag, so a reason must not be empty.
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    void Fail(const QString& where, const QString& why)
    {
        // Later reasons are dropped: they may merely follow from the fallback values used after
        // the first.
        if (error_.isEmpty())
            error_ = where.isEmpty() ? why : where + QStringLiteral(": ") + why;
    }

    // Refuses keys outside `known` (a typo would otherwise go unnoticed).
    void OnlyKnown(const QJsonObject& o, const QString& where, std::initializer_list<const char*> known)
    {
        // The list depends on the object being read, so a key that is right for one element type
        // is refused on another.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found = found || it.key() == QLatin1String(k);
            if (!found) {
                Fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
                return;
            }
        }
    }

    // A whole number in [lo, hi]; `fallback` when the key is absent.
    qint32 Int(const QJsonObject& o, const QString& where, const char* key, qint64 lo, qint64 hi,
        qint32 fallback, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const QString at = Join(where, QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                Fail(at, QStringLiteral("is required"));
            return fallback;
        }
        if (!v.isDouble()) {
            Fail(at, QStringLiteral("must be a number"));
            return fallback;
        }
        const double d = v.toDouble();
        // JSON numbers arrive as doubles: 3.0 passes as 3, while 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d)) {
            Fail(at, QStringLiteral("must be a whole number"));
            return fallback;
        }
        // Checked before the cast, since casting a double outside the target's range is undefined.
        // The bounds passed in must themselves fit 32 bits.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
            Fail(at, QStringLiteral("must be %1 … %2, not %3").arg(lo).arg(hi).arg(d, 0, 'g', 12));
            return fallback;
        }
        return static_cast<qint32>(d);
    }

    // Returns the text under the key, or the fallback when it is absent or refused. Length is
    // counted in UTF-16 units, and a text that is too long is refused, not cut.
    QString Text(const QJsonObject& o, const QString& where, const char* key, int maxChars,
        const QString& fallback = {}, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const QString at = Join(where, QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                Fail(at, QStringLiteral("is required"));
            return fallback;
        }
        if (!v.isString()) {
            Fail(at, QStringLiteral("must be a text"));
            return fallback;
        }
        QString s = v.toString();
        if (s.size() > maxChars) {
            Fail(at, QStringLiteral("is longer than %1 characters").arg(maxChars));
            return fallback;
        }
        return s;
    }

    bool Bool(const QJsonObject& o, const QString& where, const char* key, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        // Numbers and quoted words are refused; 1 does not stand for true.
        if (!v.isBool()) {
            Fail(Join(where, QLatin1String(key)), QStringLiteral("must be true or false"));
            return fallback;
        }
        return v.toBool();
    }

    QRgb Color(const QJsonObject& o, const QString& where, const char* key, QRgb fallback)
    {
        const QString s = Text(o, where, key, 16);
        // An empty text counts as absent. After any failure the value no longer matters, because
        // Parse will discard the plug-in.
        if (s.isEmpty() || failed())
            return fallback;
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(s).hasMatch()) {
            Fail(Join(where, QLatin1String(key)), QStringLiteral("must be a colour written #RRGGBB"));
            return fallback;
        }
        // "#FF8000" gives 255, 128 and 0.
        return qRgb(
            s.mid(1, 2).toInt(nullptr, 16), s.mid(3, 2).toInt(nullptr, 16), s.mid(5, 2).toInt(nullptr, 16));
    }

    // One of `names`; returns its position.
    int Choice(const QJsonObject& o, const QString& where, const char* key,
        std::initializer_list<const char*> names, int fallback)
    {
        // Callers cast the returned position to an enum, so the names must be listed in the enum's
        // order. An empty text gives the fallback, like a missing key.
        const QString s = Text(o, where, key, 32);
        if (s.isEmpty() || failed())
            return fallback;
        int i = 0;
        QStringList all;
        for (const char* n : names) {
            if (s == QLatin1String(n))
                return i;
            all << QLatin1String(n);
            ++i;
        }
        Fail(Join(where, QLatin1String(key)),
            QStringLiteral("\"%1\" is not one of %2").arg(s, all.join(QStringLiteral(", "))));
        return fallback;
    }

    // Builds the path shown in error messages: "Elements[2]" and "x" make "Elements[2].x", while a
    // root key stands alone.
    static QString Join(const QString& where, QLatin1String key)
    {
        return where.isEmpty() ? QString(key) : where + QLatin1Char('.') + key;
    }

private:
    QString error_;
};

struct FieldName {
    const char* name;
    Field field;
};
// The names a template may use between braces. Field::Literal has no name because plain text
// produces it.
constexpr FieldName kFields[] = {
    { "ticket", Field::Ticket },
    { "stop", Field::Stop },
    { "date", Field::Date },
    { "time", Field::Time },
    { "route", Field::Route },
    { "position", Field::Position },
    { "company", Field::Company },
    { "code", Field::Code },
    { "year", Field::Year },
    { "month", Field::Month },
    { "day", Field::Day },
    { "hour", Field::Hour },
    { "minute", Field::Minute },
    { "second", Field::Second },
};

// Cuts a template into literal and field parts: "No. {ticket:5}" becomes the literal "No. " and
// the ticket field with width 5. On failure it returns false with the reason in `why`, and t may
// hold the parts read so far, so it must not be used.
bool ParseTemplate(const QString& s, Template& t, QString& why)
{
    t.parts.clear();
    QString literal;
    // Run before each field and once at the end, so that text between fields becomes one part in
    // its right place; empty text adds none.
    auto flush = [&] {
        if (!literal.isEmpty())
            t.parts.push_back({ Field::Literal, literal, 0 });
        literal.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('}')) {
            // A closing brace inside a field never gets here, because the field branch below jumps
            // past it. What remains is a doubled brace or a mistake.
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            why = QStringLiteral("a lone \"}\" (write \"}}\" for the brace itself)");
            return false;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // The doubled brace must be recognised before the search for a closing one, or "{{" would
        // be read as the start of a field.
        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype end = s.indexOf(QLatin1Char('}'), i + 1);
        if (end < 0) {
            why = QStringLiteral("a \"{\" without its \"}\"");
            return false;
        }
        const QString inside = s.mid(i + 1, end - i - 1);
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inside : inside.left(colon);
        // 0 means no padding and is what a field without a colon keeps.
        int pad = 0;
        if (colon >= 0) {
            bool ok = false;
            pad = inside.mid(colon + 1).toInt(&ok);
            // A colon with nothing after it fails too, since an empty text is no number. A width
            // is accepted on any field, but Expand uses it just for the numeric ones.
            if (!ok || pad < 1 || pad > 20) {
                why = QStringLiteral("the width in {%1} must be 1 … 20").arg(inside);
                return false;
            }
        }
        const FieldName* found = nullptr;
        for (const FieldName& f : kFields)
            if (name == QLatin1String(f.name))
                found = &f;
        if (!found) {
            why = QStringLiteral("unknown field {%1}").arg(name);
            return false;
        }
        // The text before the field has to be stored ahead of it. Unknown names have already
        // returned, so found is set.
        flush();
        t.parts.push_back({ found->field, QString(), pad });
        // Leaves i on the closing brace; the loop's own step moves past it.
        i = end;
    }
    flush();
    return true;
}

// Fills with zeros up to `pad` digits, the sign not counted: 7 with pad 3 is "007" and -7 is
// "-007". A longer number is not cut: 1234 stays "1234".
QString Padded(qint64 v, int pad)
{
    QString s = QString::number(v < 0 ? -v : v);
    if (pad > 0 && s.size() < pad)
        s = QString(pad - s.size(), QLatin1Char('0')) + s;
    return v < 0 ? QLatin1Char('-') + s : s;
}

int Digits(qint64 v)
{
    // 0 has one digit, and the sign is not counted.
    return static_cast<int>(QString::number(v < 0 ? -v : v).size());
}

// Year, month and day of either date form the caller may pass.
bool ReadDate(const QString& date, int& y, int& m, int& d)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    // The dashed form puts the month first: "01-02-2000" is month 1, day 2. The slashed form
    // starts with the year. The shape alone decides; on no match y, m and d are left untouched.
    if (const auto a = mdy.match(date); a.hasMatch()) {
        m = a.captured(1).toInt();
        d = a.captured(2).toInt();
        y = a.captured(3).toInt();
        return true;
    }
    if (const auto b = ymd.match(date); b.hasMatch()) {
        y = b.captured(1).toInt();
        m = b.captured(2).toInt();
        d = b.captured(3).toInt();
        return true;
    }
    return false;
}

// ReadDate, remembering the last date: every drawing of a day passes the same one.
bool SplitDate(const QString& date, int& y, int& m, int& d)
{
    struct Split {
        QString date;
        bool ok = false;
        int y = 0, m = 0, d = 0;
    };
    // Kept per thread, so drawing on several threads needs no lock.
    thread_local std::optional<Split> last;
    // A date that could not be read is remembered as well, with ok false and zeros, so it is not
    // matched against the patterns again.
    if (!last || last->date != date) {
        Split read { date };
        read.ok = ReadDate(date, read.y, read.m, read.d);
        last = read;
    }
    y = last->y;
    m = last->m;
    d = last->d;
    return last->ok;
}

// One part of an h:m:s text, with index 0 to 2: from "08:05:09", index 1 gives "5" without a width
// and "05" with width 2. A time without three parts, or a part that is no number, gives an empty
// text.
QString TimePart(const QString& time, int index, int pad)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return QString();
    bool ok = false;
    const int v = parts[index].toInt(&ok);
    return ok ? Padded(v, pad) : QString();
}

void ReadRecord(Reader& r, const QJsonObject& root, Record& rec)
{
    const qint64 i32min = std::numeric_limits<qint32>::min();
    const qint64 i32max = std::numeric_limits<qint32>::max();
    // The two sides are the record's required numbers; the others default to 0 when absent.
    rec.PrevWidth = r.Int(root, {}, "PrevWidth", 1, kMaxSide, 0, true);
    rec.PrevHeight = r.Int(root, {}, "PrevHeight", 1, kMaxSide, 0, true);
    // Flags: only their meaning to the list matters (1, or greater than 0).
    rec.CanDate = r.Int(root, {}, "CanDate", i32min, i32max, 0);
    rec.CanTime = r.Int(root, {}, "CanTime", i32min, i32max, 0);
    rec.CanRoute = r.Int(root, {}, "CanRoute", i32min, i32max, 0);
    rec.CanStopName = r.Int(root, {}, "CanStopName", i32min, i32max, 0);
    rec.CanBarcode = r.Int(root, {}, "CanBarcode", i32min, i32max, 0);
    rec.BarcodeMode = r.Int(root, {}, "BarcodeMode", i32min, i32max, 0);
    rec.CorpSwitch = r.Int(root, {}, "CorpSwitch", i32min, i32max, 0);
    rec.BarcodeCount = r.Int(root, {}, "BarcodeCount", 0, 16, 0);
    // Left at 0, no route passes BarcodeInRange and so no barcode is drawn. Its number of digits
    // also sets the route's width in BarcodeCode.
    rec.RouteMax = r.Int(root, {}, "RouteMax", 0, 99999, 0);
    // The upper limit of 32767 lets ReadElement put StopFrom into a 16-bit ticket number.
    rec.StopFrom = r.Int(root, {}, "StopFrom", 0, 32767, 0);
    rec.StopTo = r.Int(root, {}, "StopTo", 0, 32767, 0);
    // Skipped after a failure, when either bound may be a mere fallback. An absent StopTo counts
    // as 0, so StopFrom 5 on its own is refused.
    if (!r.failed() && rec.StopFrom > rec.StopTo)
        r.Fail(QStringLiteral("StopFrom"), QStringLiteral("is above StopTo"));
}

// Reads one entry of "Elements": first the type, then the place and colour shared by the types,
// then the keys of that type. The element is added to the plug-in only if nothing has failed.
void ReadElement(Reader& r, const QJsonValue& v, const QString& where, Plugin& p)
{
    if (!v.isObject()) {
        r.Fail(where, QStringLiteral("must be an object"));
        return;
    }
    const QJsonObject o = v.toObject();
    Element e;
    // The order must match Element::Kind, as the position is cast to it. The fallback -1 tells a
    // missing type from "text" at position 0.
    const int kind = r.Choice(o, where, "type", { "text", "line", "box", "fill", "barcode" }, -1);
    if (r.failed())
        return;
    if (kind < 0) {
        r.Fail(where, QStringLiteral("\"type\" is required"));
        return;
    }
    e.kind = static_cast<Element::Kind>(kind);
    const bool line = e.kind == Element::Kind::Line;
    e.x = r.Int(o, where, "x", -kMaxCoordinate, kMaxCoordinate, 0, true);
    e.y = r.Int(o, where, "y", -kMaxCoordinate, kMaxCoordinate, 0, true);
    // A line may run left or up, so its w and h may be negative; for the other types they are
    // sizes.
    e.w = r.Int(o, where, "w", line ? -kMaxCoordinate : 0, kMaxCoordinate, 0, true);
    e.h = r.Int(o, where, "h", line ? -kMaxCoordinate : 0, kMaxCoordinate, 0, true);
    e.color = r.Color(o, where, "color", e.color);
    QString why;
    switch (e.kind) {
    case Element::Kind::Text:
        r.OnlyKnown(o, where,
            { "type", "x", "y", "w", "h", "color", "text", "font", "size", "bold", "align", "valign", "fit",
                "cells" });
        // When the text is missing, the template is parsed from an empty text without complaint,
        // so "is required" stays the reported reason.
        if (!ParseTemplate(r.Text(o, where, "text", kMaxTextChars, {}, true), e.text, why))
            r.Fail(Reader::Join(where, QLatin1String("text")), why);
        e.font
            = static_cast<Font>(r.Choice(o, where, "font", { "gothic", "pgothic", "mincho", "pmincho" }, 0));
        e.size = r.Int(o, where, "size", 1, 512, 12);
        e.bold = r.Bool(o, where, "bold", false);
        e.align = static_cast<Align>(r.Choice(o, where, "align", { "left", "center", "right" }, 0));
        // The fallback 1 is "middle".
        e.valign = static_cast<VAlign>(r.Choice(o, where, "valign", { "top", "middle", "bottom" }, 1));
        e.fit = static_cast<Fit>(r.Choice(o, where, "fit", { "none", "condense", "fixed" }, 0));
        // 0 makes as many cells as the text has characters when it is drawn.
        e.cells = r.Int(o, where, "cells", 0, 64, 0);
        break;
    case Element::Kind::Line:
    case Element::Kind::Box:
        r.OnlyKnown(o, where, { "type", "x", "y", "w", "h", "color", "width" });
        e.lineWidth = r.Int(o, where, "width", 1, 64, 1);
        break;
    case Element::Kind::Fill:
        r.OnlyKnown(o, where, { "type", "x", "y", "w", "h", "color" });
        break;
    case Element::Kind::Barcode: {
        r.OnlyKnown(o, where, { "type", "x", "y", "w", "h", "color", "symbology", "data" });
        e.symbology = static_cast<Symbology>(
            r.Choice(o, where, "symbology", { "codabar", "itf", "code128", "qr" }, 2));
        // Without "data" the barcode carries the code that BarcodeCode builds.
        if (!ParseTemplate(r.Text(o, where, "data", kMaxTextChars, QStringLiteral("{code}")), e.text, why))
            r.Fail(Reader::Join(where, QLatin1String("data")), why);
        // Stops before the trial below, which must not run on a template that failed to parse.
        if (r.failed())
            return;
        if (p.record.CanBarcode != 1) {
            r.Fail(where, QStringLiteral("a barcode needs CanBarcode 1"));
            return;
        }
        // Data that cannot be encoded even for the first ticket of the range is refused here.
        Fields sample;
        // A range starting at 0 is tried with ticket 1 instead.
        sample.ticketNo = static_cast<qint16>(std::max(p.record.StopFrom, 1));
        sample.route = 1;
        sample.stopSeq = 1;
        sample.date = QStringLiteral("01-01-2000");
        sample.time = QStringLiteral("00:00:00");
        // A Japanese name, so that a symbology limited to digits or ASCII is refused now if its
        // data includes the stop, and not when a ticket is drawn.
        sample.stopName = QStringLiteral("停留所");
        // Uses the record, companies and direction already in p, which is why Parse fills them in
        // before it reads the elements.
        const auto encoded = EncodeBarcode(e.symbology, Expand(e.text, p, sample));
        if (!encoded)
            r.Fail(where, encoded.error().message);
        break;
    }
    }
    if (!r.failed())
        p.elements.push_back(std::move(e));
}

} // namespace

// Turns the bytes of a description into a Plugin. Failures 1 to 5 concern the form of the file; 6
// carries the Reader's first complaint about its content.
ReadResult Parse(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return ReadResult::Fail(1, QStringLiteral("the file is empty"));
    // Also catches the one extra byte that ReadFile lets through when a file is above the limit.
    if (bytes.size() > kMaxFileBytes)
        return ReadResult::Fail(2, QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        return ReadResult::Fail(
            3, QStringLiteral("not JSON text (%1 at byte %2)").arg(pe.errorString()).arg(pe.offset));
    if (!doc.isObject())
        return ReadResult::Fail(4, QStringLiteral("the text must be one JSON object"));
    const QJsonObject root = doc.object();

    Reader r;
    // Tested before anything else in the object, so that unrelated JSON is reported as such and
    // not as having an unknown key. A missing or non-text value reads as empty and fails too.
    if (root.value(QLatin1String("Format")).toString() != kFormatName)
        return ReadResult::Fail(5, QStringLiteral("\"Format\" must be \"%1\"").arg(kFormatName));
    Plugin p;
    p.record.Reserved = r.Int(root, {}, "Version", 1, std::numeric_limits<qint32>::max(), 0, true);
    // Comes before the check for unknown keys, so a description in a newer format is reported as
    // newer even if it has keys unknown here.
    if (!r.failed() && p.record.Reserved > kFormatVersion)
        r.Fail(QStringLiteral("Version"),
            QStringLiteral("%1 is newer than this program reads (%2)")
                .arg(p.record.Reserved)
                .arg(kFormatVersion));
    r.OnlyKnown(root, {},
        { "Format", "Version", "PrevWidth", "PrevHeight", "CanDate", "CanTime", "CanRoute", "CanStopName",
            "CanBarcode", "BarcodeCount", "RouteMax", "BarcodeMode", "StopFrom", "StopTo", "CorpSwitch",
            "Comment", "Companies", "Direction", "Paper", "Elements" });
    ReadRecord(r, root, p.record);

    const QJsonValue comment = root.value(QLatin1String("Comment"));
    // A comment may be one text or a list of lines. Lines are joined first, so the limit covers
    // the whole, line breaks included.
    if (comment.isArray()) {
        QStringList lines;
        for (const QJsonValue& line : comment.toArray()) {
            if (!line.isString()) {
                r.Fail(QStringLiteral("Comment"), QStringLiteral("must hold texts only"));
                break;
            }
            lines << line.toString();
        }
        p.comment = lines.join(QLatin1Char('\n'));
        if (p.comment.size() > kMaxCommentChars)
            r.Fail(QStringLiteral("Comment"),
                QStringLiteral("is longer than %1 characters").arg(kMaxCommentChars));
    } else {
        p.comment = r.Text(root, {}, "Comment", kMaxCommentChars);
    }

    const QJsonValue companies = root.value(QLatin1String("Companies"));
    if (!companies.isUndefined()) {
        if (!companies.isArray() || companies.toArray().size() > kMaxCompanies) {
            r.Fail(QStringLiteral("Companies"),
                QStringLiteral("must be a list of up to %1 names").arg(kMaxCompanies));
        } else {
            for (const QJsonValue& name : companies.toArray()) {
                if (!name.isString() || name.toString().size() > kMaxTextChars) {
                    r.Fail(QStringLiteral("Companies"),
                        QStringLiteral("must hold names of up to %1 characters").arg(kMaxTextChars));
                    break;
                }
                p.companies << name.toString();
            }
        }
    }
    // With this check, CompanyName has a name to return whenever the switch is on.
    if (!r.failed() && p.record.CorpSwitch > 0 && p.companies.isEmpty())
        r.Fail(QStringLiteral("Companies"), QStringLiteral("a company switch needs at least one name"));

    // Kept to one digit because BarcodeCode writes it without padding, and a second digit would
    // change the code's length.
    p.direction = r.Int(root, {}, "Direction", 0, 9, 0);
    p.paper = r.Color(root, {}, "Paper", p.paper);

    const QJsonValue elements = root.value(QLatin1String("Elements"));
    // Not started after an earlier failure, since barcode elements depend on the values read
    // above.
    if (!elements.isUndefined() && !r.failed()) {
        if (!elements.isArray() || elements.toArray().size() > kMaxElements) {
            r.Fail(QStringLiteral("Elements"),
                QStringLiteral("must be a list of up to %1 elements").arg(kMaxElements));
        } else {
            const QJsonArray list = elements.toArray();
            for (qsizetype i = 0; i < list.size() && !r.failed(); ++i)
                ReadElement(r, list[i], QStringLiteral("Elements[%1]").arg(i), p);
        }
    }
    // With any other CanBarcode, ReadElement has already refused barcode elements, and
    // BarcodeCount is not compared.
    if (!r.failed() && p.record.CanBarcode == 1) {
        int barcodes = 0;
        for (const Element& e : p.elements)
            barcodes += e.kind == Element::Kind::Barcode ? 1 : 0;
        if (barcodes != p.record.BarcodeCount)
            r.Fail(QStringLiteral("BarcodeCount"),
                QStringLiteral("is %1 but the ticket draws %2 barcodes")
                    .arg(p.record.BarcodeCount)
                    .arg(barcodes));
    }
    if (r.failed())
        return ReadResult::Fail(6, r.error());
    return ReadResult::Ok(std::move(p));
}

// Checks the path, loads the file and hands the bytes to Parse. Its own codes start at 10, so they
// do not clash with those of Parse.
ReadResult ReadFile(const QString& path)
{
    if (path.isEmpty())
        return ReadResult::Fail(10, QStringLiteral("no plug-in file is set"));
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Fail(11, QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return ReadResult::Fail(12, QStringLiteral("not a file"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Fail(13, QStringLiteral("cannot be read: ") + f.errorString());
    // Read one byte past the bound, so a file that grows meanwhile is still caught.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    return Parse(bytes);
}

QString CompanyName(const Plugin& plugin, int index)
{
    if (plugin.companies.isEmpty())
        return QString();
    // An index outside the list falls back to the first name.
    return index >= 0 && index < plugin.companies.size() ? plugin.companies[index] : plugin.companies.first();
}

// Widths come from the largest allowed values, so codes within the range have equal length. With
// RouteMax 999, StopTo 120, direction 1, route 12 and ticket 7, it is "012" + "1" + "007", or
// "007" alone in mode 1.
QString BarcodeCode(const Plugin& plugin, const Fields& fields)
{
    const Record& rec = plugin.record;
    const QString ticket = Padded(fields.ticketNo, Digits(rec.StopTo));
    if (rec.BarcodeMode == 1)
        return ticket;
    return Padded(fields.route, Digits(rec.RouteMax)) + QString::number(plugin.direction) + ticket;
}

bool BarcodeInRange(const Plugin& plugin, const Fields& fields)
{
    const Record& rec = plugin.record;
    // Both ends are included, and routes count from 1. Larger numbers could outgrow the widths
    // used in BarcodeCode.
    return fields.ticketNo >= rec.StopFrom && fields.ticketNo <= rec.StopTo && fields.route >= 1
        && fields.route <= rec.RouteMax;
}

// Joins a template's parts into the text for one ticket. Texts are inserted as they are, and
// numbers are padded to the part's width.
QString Expand(const Template& t, const Plugin& plugin, const Fields& f)
{
    QString out;
    int y = 0, m = 0, d = 0;
    // Split once for the whole template. If the date has neither known form, year, month and day
    // come out empty, while the date field still shows the text as given.
    const bool haveDate = SplitDate(f.date, y, m, d);
    for (const Template::Part& part : t.parts) {
        switch (part.field) {
        case Field::Literal:
            out += part.literal;
            break;
        case Field::Ticket:
            out += Padded(f.ticketNo, part.pad);
            break;
        case Field::Stop:
            out += f.stopName;
            break;
        case Field::Date:
            out += f.date;
            break;
        case Field::Time:
            out += f.time;
            break;
        case Field::Route:
            out += Padded(f.route, part.pad);
            break;
        case Field::Position:
            out += Padded(f.stopSeq, part.pad);
            break;
        case Field::Company:
            out += CompanyName(plugin, f.corpIndex);
            break;
        case Field::Code:
            out += BarcodeCode(plugin, f);
            break;
        case Field::Year:
            out += haveDate ? Padded(y, part.pad) : QString();
            break;
        case Field::Month:
            out += haveDate ? Padded(m, part.pad) : QString();
            break;
        case Field::Day:
            out += haveDate ? Padded(d, part.pad) : QString();
            break;
        case Field::Hour:
            out += TimePart(f.time, 0, part.pad);
            break;
        case Field::Minute:
            out += TimePart(f.time, 1, part.pad);
            break;
        case Field::Second:
            out += TimePart(f.time, 2, part.pad);
            break;
        }
    }
    return out;
}

QString FontFamily(Font font)
{
    switch (font) {
    case Font::Gothic:
        return QStringLiteral("IPAGothic");
    case Font::PGothic:
        return QStringLiteral("IPAPGothic");
    case Font::Mincho:
        return QStringLiteral("IPAMincho");
    case Font::PMincho:
        return QStringLiteral("IPAPMincho");
    }
    // Reached when the value is none of the enumerators; it falls back to the same family as
    // Font::Gothic.
    return QStringLiteral("IPAGothic");
}

} // namespace TicketPlugin
