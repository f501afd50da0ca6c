/*
 * Holds one route in memory as a list of stops, each joining a fare record, an announcement,
 * translated names and times that lie in separate files on disk. Load reads the files and merges
 * them by stop; Save checks the whole route and hands the files to one group write. Larger edits
 * take two steps: a Plan method checks the input and lists the old and new text of each cell
 * without changing the route, then Run carries the plan out or takes it back. Put stores text
 * unchecked, so Check has to come first. Changes to the list of stops are announced by a signal
 * before and one after.
 */
#include "routes/core/RouteDocument.h"

#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "platform/FileGroup.h"
#include "routes/core/NamesFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Flags count as content too: an entry without speech but with a flag set is still written by
// TapeBytes.
bool IsEmpty(const TapeEntry& e)
{
    return e.SpeechText.isEmpty() && e.StepFlag == 0 && e.SoundFlag == 0;
}

// The least and greatest value a numeric field holds.
std::pair<int, int> RangeOf(int field)
{
    if (field >= RouteField::FirstColumn && field <= RouteField::LastFare)
        return { 0, RouteDocument::kMaxFare };
    // Ticket numbers, flags and the columns past the fares are stored as qint16, so the type sets
    // their limits.
    return { std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max() };
}

bool IsText(int field)
{
    return field == RouteField::Name || field == RouteField::Announcement
        || RouteField::IsLanguageName(field);
}

// A time field's text: empty for none.
QString TimeText(int seconds)
{
    // Any negative value means no time, while 0 is a real time, midnight.
    return seconds < 0 ? QString() : TimetableFile::FormatTime(seconds);
}

// The seconds of a time field's text, -1 for an empty one; nothing when it is no time.
std::optional<int> ParseTimeField(const QString& text)
{
    // Blank text is valid and means no time. Callers must tell this -1 from the empty optional,
    // which means the text is malformed.
    if (text.trimmed().isEmpty())
        return -1;
    return TimetableFile::ParseTime(text.toUtf8());
}

// A decimal whole number with an optional sign, blanks around it allowed.
bool ParseNumber(const QString& text, int& out)
{
    // Nine digits at most keep the value within an int, so toInt cannot overflow. On a mismatch
    // `out` keeps its earlier value, which is why callers set it to 0 first.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]{1,9}\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    out = text.trimmed().toInt();
    return true;
}

QString FieldText(const RouteStop& s, int field)
{
    switch (field) {
    case RouteField::TicketNo:
        return QString::number(s.record.TicketNo);
    case RouteField::Name:
        return s.record.StopName;
    case RouteField::Announcement:
        return s.announcement.SpeechText;
    case RouteField::StepFlag:
        return QString::number(s.announcement.StepFlag);
    case RouteField::SoundFlag:
        return QString::number(s.announcement.SoundFlag);
    case RouteField::Arrival:
        return TimeText(s.arrival);
    case RouteField::Departure:
        return TimeText(s.departure);
    default:
        // What is left is a translated name or a column, and the column number is itself the index
        // into Values. The field must be a valid one, as nothing tests it here.
        if (RouteField::IsLanguageName(field))
            return s.names.value(RouteField::LanguageOf(field));
        return QString::number(s.record.Values[static_cast<size_t>(field)]);
    }
}

QString CharacterCode(uint code)
{
    // Pads to at least four digits: 0x41 gives U+0041, while a longer code such as 0x1F600 keeps
    // its five.
    return QStringLiteral("U+%1").arg(
        QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// The first character that code page 932 lacks, as "N 文字目「c」(U+XXXX)".
QString FirstLost(const QString& text)
{
    int position = 0;
    // Counting is by code point and not by UTF-16 unit, so a character made of a surrogate pair
    // moves the position on by one, as a reader would count it.
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        ++position;
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        if (!Cp932::CanEncode(one))
            return QStringLiteral("%1 文字目「%2」(%3)").arg(position).arg(one, CharacterCode(code));
    }
    // Reached only when each character can be encoded by itself although the caller found that the
    // text cannot.
    return QStringLiteral("どこかの文字");
}

} // namespace

RouteDocument::RouteDocument(QObject* parent)
    : QObject(parent)
{
}

// Reads every file into locals before it touches a member. A failure therefore returns with the
// open route unchanged and no signal sent. The fare file is required; the other three are skipped
// when their path is empty or no file is there.
IoStatus RouteDocument::Load(const RoutePaths& paths)
{
    // Section 0 passes the section test: every file with stops opens.
    const FareReadResult fare = DataIo::ReadFarePath(paths.fare, 0);
    if (!fare.ok())
        return IoStatus::Fail(fare.error().code, fare.error().message);
    TapeTable tape;
    const bool hasTape = !paths.tape.isEmpty() && QFileInfo::exists(paths.tape);
    if (hasTape) {
        tape = TapeFile::Load(paths.tape);
        // A table read only in part is refused, because saving writes the whole file from memory
        // and the lines not reached would be lost.
        if (!tape.Ok())
            return IoStatus::Fail(-1,
                QStringLiteral("放送用データ「%1」は %2 行目までしか読めません。直してから開いてください。")
                    .arg(paths.tape)
                    .arg(tape.entriesRead));
    }
    // A names file or timetable that cannot be read is not opened over:
    // saving would replace it.
    RouteNames names;
    const bool hasNames = !paths.names.isEmpty() && QFileInfo::exists(paths.names);
    if (hasNames) {
        IoResult<RouteNames> read = NamesFile::Read(paths.names);
        if (!read)
            return IoStatus::Fail(-1,
                QStringLiteral("停留所名の訳のファイルが読めません。直してから開いてください。\n%1")
                    .arg(read.error().message));
        names = read.take();
    }
    Timetable times;
    const bool hasTimetable = !paths.timetable.isEmpty() && QFileInfo::exists(paths.timetable);
    if (hasTimetable) {
        IoResult<Timetable> read = TimetableFile::Read(paths.timetable);
        if (!read)
            return IoStatus::Fail(-1,
                QStringLiteral("時刻表が読めません。直してから開いてください。\n%1")
                    .arg(read.error().message));
        times = read.take();
    }
    // Nothing below can fail, so the first signal is sure to be followed by Reset.
    emit AboutToReset();
    stops_.clear();
    stops_.reserve(fare.value().size());
    for (const FareRecord& r : fare.value())
        stops_.push_back({ r, {}, {}, -1, -1 });
    // Entries past the last stop are set aside so that TapeBytes can write them back. With 12
    // entries and 10 stops, the last two go to the tail.
    tapeTail_.clear();
    for (size_t i = 0; i < tape.entries.size(); ++i) {
        if (i < stops_.size())
            stops_[i].announcement = tape.entries[i];
        else
            tapeTail_.push_back(tape.entries[i]);
    }
    hadTape_ = hasTape;
    languages_ = names.languages;
    headsign_ = names.headsign;
    for (size_t i = 0; i < stops_.size(); ++i) {
        // The line of the same place when it names this stop, else the
        // first line that does.
        const QString& japanese = stops_[i].record.StopName;
        const QStringList* line = nullptr;
        // Trying the same place first lets two stops with the same name each keep their own line;
        // a search by name alone would give both the first one.
        if (i < names.stops.size() && names.stops[i].value(0) == japanese)
            line = &names.stops[i];
        // Does not run when the line of the same place has matched, since `line` is then set.
        for (size_t k = 0; !line && k < names.stops.size(); ++k)
            if (names.stops[k].value(0) == japanese)
                line = &names.stops[k];
        if (line)
            for (int l = 0; l < languages_.size(); ++l)
                stops_[i].names << line->value(l + 1);
    }
    hadNames_ = hasNames;
    // Times are matched by place alone, without comparing stop names. Stops past the end of the
    // timetable keep -1 for both times.
    for (size_t i = 0; i < stops_.size() && i < times.size(); ++i) {
        stops_[i].arrival = times[i].arrival;
        stops_[i].departure = times[i].departure;
    }
    hadTimetable_ = hasTimetable;
    emit Reset();
    return IoStatus::Ok({});
}

void RouteDocument::Clear()
{
    emit AboutToReset();
    stops_.clear();
    tapeTail_.clear();
    // The flags go with the data; left set, they would make the next Save write a tape or names
    // file that the new route never had.
    hadTape_ = false;
    languages_.clear();
    headsign_.clear();
    hadNames_ = false;
    hadTimetable_ = false;
    emit Reset();
}

RouteStop RouteDocument::NewStop(int index)
{
    RouteStop s;
    // The ticket number is the place counted from 1, so index 4 gives 5. It is held at the
    // greatest qint16, since a larger value would not survive the cast.
    s.record.TicketNo = static_cast<qint16>(std::min(index + 1, int(std::numeric_limits<qint16>::max())));
    return s;
}

QString RouteDocument::Text(int stop, int field) const
{
    return FieldText(Stop(stop), field);
}

bool RouteDocument::HasTape() const
{
    // An opened table counts even when its entries have since been emptied, so that Save
    // overwrites the old file and does not leave the old announcements in place.
    return hadTape_ || !tapeTail_.empty()
        || std::any_of(
            stops_.begin(), stops_.end(), [](const RouteStop& s) { return !IsEmpty(s.announcement); });
}

// Gives the spelling that FieldText would show after the text is stored, so that plans compare
// like with like: " 007 " becomes 7 and is no change to a field holding 7. Text that passed Check
// is expected; a malformed time would come out empty.
QString RouteDocument::Normal(int field, const QString& text)
{
    if (RouteField::IsTime(field))
        return TimeText(ParseTimeField(text).value_or(-1));
    int v = 0;
    if (!IsText(field) && ParseNumber(text, v))
        return QString::number(v);
    return text;
}

bool RouteDocument::HasTimes() const
{
    return std::any_of(
        stops_.begin(), stops_.end(), [](const RouteStop& s) { return s.arrival >= 0 || s.departure >= 0; });
}

// Returns the reason for a refusal, or an empty string. AddLanguage does not repeat these tests,
// so call this first. Case is ignored when looking for the tag: EN is refused while en is there.
QString RouteDocument::CheckAddLanguage(const QString& tag) const
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    if (!form.match(tag).hasMatch())
        return QStringLiteral("言語「%1」は en、zh-Hans、ko のような言語タグではありません").arg(tag);
    if (tag.compare(QStringLiteral("ja"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("日本語は停留所名の列です");
    if (languages_.contains(tag, Qt::CaseInsensitive))
        return QStringLiteral("言語「%1」はもうあります").arg(tag);
    if (languages_.size() >= RouteField::kMaxLanguages)
        return QStringLiteral("言語は %1 までです").arg(RouteField::kMaxLanguages);
    return {};
}

void RouteDocument::AddLanguage(const QString& tag)
{
    emit AboutToReset();
    // A new language goes to the end, so the columns of the others do not shift. The stops' own
    // lists are not extended: a missing entry reads as empty and Put pads the list when it stores
    // one.
    languages_ << tag;
    // An empty headsign stays empty; NamesBytes fills it to the full width on saving.
    if (!headsign_.isEmpty())
        headsign_ << QString();
    emit Reset();
}

void RouteDocument::RemoveLastLanguage()
{
    if (languages_.isEmpty())
        return;
    emit AboutToReset();
    // This is the index in `languages_` and in a stop's names. The headsign has "ja" in front, so
    // there the same language is one further on: with two languages `last` is 1, and the headsign
    // is cut to two entries and the names to one.
    const int last = static_cast<int>(languages_.size()) - 1;
    languages_.removeLast();
    if (headsign_.size() > last + 1)
        headsign_.remove(last + 1, headsign_.size() - last - 1);
    // The names must go along with the language, or they would turn up under the next language
    // added.
    for (RouteStop& s : stops_)
        if (s.names.size() > last)
            s.names.remove(last, s.names.size() - last);
    emit Reset();
}

// The left-to-right order of the fields beside the columns. PlanPaste lays pasted cells out along
// this list, so reordering it changes where they land.
std::vector<int> RouteDocument::StopFields() const
{
    std::vector<int> out { RouteField::TicketNo, RouteField::Name };
    for (int l = 0; l < languages_.size(); ++l)
        out.push_back(RouteField::LanguageName(l));
    for (int f : { RouteField::Announcement, RouteField::StepFlag, RouteField::SoundFlag, RouteField::Arrival,
             RouteField::Departure })
        out.push_back(f);
    return out;
}

// Returns an empty string when `text` may be stored in `field`, else the message to show. Put
// relies on this having passed: it narrows numbers to qint16 without looking at them.
QString RouteDocument::Check(int field, const QString& text)
{
    if (RouteField::IsLanguageName(field)) {
        // NamesFile::Bytes would turn a break into a space, so the saved name would differ from
        // the one entered. No test of code page 932 is made, as the names file is UTF-8.
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
            return QStringLiteral("停留所名に改行は使えません");
        return {};
    }
    if (RouteField::IsTime(field)) {
        if (!ParseTimeField(text))
            return QStringLiteral(
                "時刻「%1」は HH:MM:SS ではありません (時は 0～99、分と秒は 0～59。例 06:30:00、"
                "24 時過ぎは 25:10:00)")
                .arg(text.trimmed());
        return {};
    }
    if (field == RouteField::Name) {
        if (!Cp932::CanEncode(text))
            return QStringLiteral("停留所名の %1 はシフトJIS (コードページ 932) にない文字です")
                .arg(FirstLost(text));
        // The limit is on encoded bytes and not characters; a kanji takes two bytes in code page
        // 932.
        const qsizetype bytes = Cp932::Encode(text).size();
        if (bytes > kMaxNameBytes)
            return QStringLiteral("停留所名は %1 バイトまでです (%2 バイトあります)")
                .arg(kMaxNameBytes)
                .arg(bytes);
        return {};
    }
    if (field == RouteField::Announcement) {
        if (text.contains(QLatin1Char('"')))
            return QStringLiteral("放送文に「\"」は使えません");
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
            return QStringLiteral("放送文に改行は使えません");
        if (!Cp932::CanEncode(text))
            return QStringLiteral("放送文の %1 はシフトJIS (コードページ 932) にない文字です")
                .arg(FirstLost(text));
        return {};
    }
    if (!RouteField::IsValid(field))
        return QStringLiteral("そこには入力できません");
    // Only numeric fields get this far, since names, announcements and times have returned above
    // and unknown fields were refused.
    const auto [least, most] = RangeOf(field);
    int v = 0;
    const bool number = ParseNumber(text, v);
    // The range is tested on the int, before any narrowing: 40000 parses as a number but is
    // refused as a ticket number, whose limit is 32767.
    if (number && v >= least && v <= most)
        return {};
    QString what;
    if (field == RouteField::TicketNo)
        what = QStringLiteral("整理券番号");
    else if (field == RouteField::StepFlag || field == RouteField::SoundFlag)
        what = QStringLiteral("フラグ");
    else if (field <= RouteField::LastFare)
        what = QStringLiteral("運賃");
    else
        what = QStringLiteral("%1 列のデータ").arg(field);
    return QStringLiteral("%1は %2 から %3 までの整数です").arg(what).arg(least).arg(most);
}

// Stores without checking and without a signal, so callers pass a valid stop and checked text and
// announce the change themselves. Number text that does not parse would be stored as 0.
void RouteDocument::Put(int stop, int field, const QString& text)
{
    RouteStop& s = stops_[static_cast<size_t>(stop)];
    int v = 0;
    if (!IsText(field))
        ParseNumber(text, v);
    const auto n = static_cast<qint16>(v);
    switch (field) {
    case RouteField::TicketNo:
        s.record.TicketNo = n;
        break;
    case RouteField::Name:
        s.record.StopName = text;
        break;
    case RouteField::Announcement:
        s.announcement.SpeechText = text;
        break;
    case RouteField::StepFlag:
        s.announcement.StepFlag = n;
        break;
    case RouteField::SoundFlag:
        s.announcement.SoundFlag = n;
        break;
    case RouteField::Arrival:
        s.arrival = ParseTimeField(text).value_or(-1);
        break;
    case RouteField::Departure:
        s.departure = ParseTimeField(text).value_or(-1);
        break;
    default:
        if (RouteField::IsLanguageName(field)) {
            const int l = RouteField::LanguageOf(field);
            // A stop may hold fewer names than there are languages. Storing language 2 for a stop
            // with none first adds empty entries until there are three.
            while (s.names.size() <= l)
                s.names << QString();
            s.names[l] = text;
        } else {
            s.record.Values[static_cast<size_t>(field)] = n;
        }
    }
}

void RouteDocument::Set(int stop, int field, const QString& text)
{
    Put(stop, field, text);
    // The last two arguments tell whether a field beside the columns or a column changed; negative
    // field numbers are the former.
    emit Changed(stop, stop, field<0, field> 0);
}

void RouteDocument::Apply(const std::vector<CellChange>& changes, bool forward)
{
    if (changes.empty())
        return;
    // Starting values outside the list, so the first change sets both ends. Changes at stops 7 and
    // 3 end in one signal for stops 3 to 7, however many cells there are.
    int first = StopCount(), last = -1;
    bool stopFields = false, columns = false;
    // Backwards in reverse, so a field changed twice ends as it began.
    const auto one = [&](const CellChange& c) {
        Put(c.stop, c.field, forward ? c.after : c.before);
        first = std::min(first, c.stop);
        last = std::max(last, c.stop);
        (c.field < 0 ? stopFields : columns) = true;
    };
    if (forward)
        std::for_each(changes.begin(), changes.end(), one);
    else
        std::for_each(changes.rbegin(), changes.rend(), one);
    emit Changed(first, last, stopFields, columns);
}

// `at` may equal the number of stops, which appends. The limit on stops is not tested here;
// CheckAdd is there for that.
void RouteDocument::InsertStops(int at, const std::vector<RouteStop>& stops)
{
    if (stops.empty())
        return;
    emit StopsAboutToBeInserted(at, static_cast<int>(stops.size()));
    stops_.insert(stops_.begin() + at, stops.begin(), stops.end());
    emit StopsInserted();
}

std::vector<RouteStop> RouteDocument::RemoveStops(int at, int count)
{
    if (count <= 0)
        return {};
    emit StopsAboutToBeRemoved(at, count);
    // Copied out before the erase, so the caller can give the stops back to InsertStops at the
    // same place.
    std::vector<RouteStop> out(stops_.begin() + at, stops_.begin() + at + count);
    stops_.erase(stops_.begin() + at, stops_.begin() + at + count);
    emit StopsRemoved();
    return out;
}

// `to` is the place the stop has after the move. From A B C D, moving 0 to 2 gives B C A D, and
// moving 3 to 1 gives A D B C; the stops between shift by one and keep their order.
void RouteDocument::MoveStop(int from, int to)
{
    if (from == to)
        return;
    emit StopAboutToMove(from, to);
    const auto f = stops_.begin() + from;
    const auto t = stops_.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else
        std::rotate(t, f, f + 1);
    emit StopMoved();
}

QString RouteDocument::CheckAdd(int count) const
{
    // A count of 0 tests the present number of stops, which CheckSave uses to get the message.
    if (StopCount() + count > kMaxStops)
        return QStringLiteral("停留所は %1 までです (%2 になります)").arg(kMaxStops).arg(StopCount() + count);
    return {};
}

EditPlan RouteDocument::PlanFillColumn(int column, int first, int last, const QString& text) const
{
    EditPlan plan;
    if (!RouteField::IsColumn(column))
        plan.error = QStringLiteral("列は %1 から %2 までです")
                         .arg(RouteField::FirstColumn)
                         .arg(RouteField::LastColumn);
    else if (first < 0 || last >= StopCount() || first > last)
        plan.error = QStringLiteral("塗る停留所がありません");
    else
        plan.error = Check(column, text);
    if (!plan.Ok())
        return plan;
    // Cells that already hold this text are left out, so a plan can succeed and still have nothing
    // to change.
    const QString after = Normal(column, text);
    for (int s = first; s <= last; ++s)
        if (Text(s, column) != after)
            plan.cells.push_back({ s, column, Text(s, column), after });
    return plan;
}

// Fills a diagonal band of the fare triangle: the columns whose distance from the stop's own
// number lies between the two limits.
EditPlan RouteDocument::PlanFillBand(int nearest, int farthest, const QString& text) const
{
    EditPlan plan;
    if (nearest < 0 || farthest < nearest)
        plan.error = QStringLiteral("帯は 0 以上で、近い方から遠い方へ指定します");
    else if (StopCount() == 0)
        plan.error = QStringLiteral("塗る停留所がありません");
    else
        plan.error = Check(RouteField::FirstColumn, text);
    if (!plan.Ok())
        return plan;
    const QString after = Normal(RouteField::FirstColumn, text);
    for (int s = 0; s < StopCount(); ++s) {
        // Stop number s + 1 minus ticket column k lies in nearest ... farthest.
        const int from = std::max(RouteField::FirstColumn, s + 1 - farthest);
        // For the fifth stop with distances 1 to 2, s + 1 is 5 and the band is columns 3 to 4,
        // unless the column limits cut it. When `to` falls below `from`, as it can for early stops
        // near the edge, the stop gets no cells.
        const int to = std::min(RouteField::LastFare, s + 1 - nearest);
        for (int k = from; k <= to; ++k)
            if (Text(s, k) != after)
                plan.cells.push_back({ s, k, Text(s, k), after });
    }
    return plan;
}

EditPlan RouteDocument::PlanPaste(int stop, int field, const QString& text) const
{
    EditPlan plan;
    // CR LF comes first in the pattern, so that it is taken as one line end and not as two with an
    // empty row between.
    QStringList rows = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // spreadsheets end the block with a line end
    // Empty text lands here too: it splits into one empty row, which was just removed.
    if (rows.isEmpty()) {
        plan.error = QStringLiteral("貼り付けるものがありません");
        return plan;
    }
    // The fields from `field` on, as the tables show them.
    std::vector<int> fields;
    // A paste stays within the table it starts in: it runs on through the columns or through the
    // stop fields, but not from one into the other.
    if (RouteField::IsColumn(field)) {
        for (int f = field; f <= RouteField::LastColumn; ++f)
            fields.push_back(f);
    } else {
        const std::vector<int> order = StopFields();
        const auto at = std::find(order.begin(), order.end(), field);
        // A field that is not in the order gives an empty list, which is refused below.
        fields.assign(at, order.end());
    }
    if (stop < 0 || stop > StopCount() || fields.empty()) {
        plan.error = QStringLiteral("そこには貼り付けられません");
        return plan;
    }
    const int room = static_cast<int>(fields.size());
    // With 10 stops, four rows pasted at index 8 reach index 11, so two stops are added. Starting
    // at index 10, just below the last stop, adds one for each row.
    const int added = std::max(0, stop + static_cast<int>(rows.size()) - StopCount());
    plan.error = CheckAdd(added);
    if (!plan.Ok())
        return plan;
    plan.addedStops = added;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(QLatin1Char('\t'));
        if (cells.size() > room) {
            plan.error = QStringLiteral("%1 行目は %2 列ありますが、ここから右には %3 列しかありません")
                             .arg(r + 1)
                             .arg(cells.size())
                             .arg(room);
            plan.cells.clear();
            return plan;
        }
        const int s = stop + r;
        // A row past the end is compared with the stop that Run will insert there, made by the
        // same NewStop with the same index. The old texts in the plan are then right when it is
        // carried out or taken back.
        const RouteStop fresh = NewStop(s);
        const RouteStop& current = s < StopCount() ? Stop(s) : fresh;
        for (int c = 0; c < cells.size(); ++c) {
            const int f = fields[static_cast<size_t>(c)];
            // Blank cells for times are passed over like those for numbers, while an empty cell
            // for a name or an announcement goes on and clears the text.
            const QString& cell = cells.at(c);
            // An empty cell of a number (the blank half of a copied
            // triangle) leaves the field as it is.
            if (!IsText(f) && cell.trimmed().isEmpty())
                continue;
            const QString why = Check(f, cell);
            if (!why.isEmpty()) {
                plan.error = QStringLiteral("%1 行目 %2 列目: %3").arg(r + 1).arg(c + 1).arg(why);
                plan.cells.clear();
                return plan;
            }
            const QString before = FieldText(current, f);
            const QString after = Normal(f, cell);
            if (before != after)
                plan.cells.push_back({ s, f, before, after });
        }
    }
    return plan;
}

// Spaces the stops evenly and gives each the same arrival and departure. Starting at 06:30:00 with
// 120 seconds, the third stop gets 06:34:00. The time of the last stop is tested in 64 bits, so a
// huge interval is refused and does not overflow.
EditPlan RouteDocument::PlanFillTimes(int start, int interval) const
{
    EditPlan plan;
    if (StopCount() == 0)
        plan.error = QStringLiteral("時刻を入れる停留所がありません");
    else if (start < 0 || start > TimetableFile::kMaxSeconds)
        plan.error = QStringLiteral("始発の時刻は 00:00:00 から 99:59:59 までです");
    else if (interval < 1)
        plan.error = QStringLiteral("停留所の間は 1 秒以上です");
    else if (start + qint64(interval) * (StopCount() - 1) > TimetableFile::kMaxSeconds)
        plan.error = QStringLiteral(
            "最後の停留所が 99:59:59 より後になります (間を短くするか、始発を早くしてください)");
    if (!plan.Ok())
        return plan;
    for (int s = 0; s < StopCount(); ++s) {
        const QString after = TimeText(start + interval * s);
        for (int f : { RouteField::Arrival, RouteField::Departure })
            if (Text(s, f) != after)
                plan.cells.push_back({ s, f, Text(s, f), after });
    }
    return plan;
}

// Carries out a plan or takes it back. Taking back expects the route as the forward run left it,
// since cells are addressed by place and the added stops are taken to be the last ones.
void RouteDocument::Run(const EditPlan& plan, bool forward)
{
    if (forward) {
        if (plan.addedStops > 0) {
            std::vector<RouteStop> fresh;
            // The list does not grow inside this loop, so StopCount() + i is the place each stop
            // will have, the same index PlanPaste used.
            for (int i = 0; i < plan.addedStops; ++i)
                fresh.push_back(NewStop(StopCount() + i));
            InsertStops(StopCount(), fresh);
        }
        // Comes after the insertion, because cells may belong to the added stops. Taking back goes
        // the other way round: cells first, then the stops.
        Apply(plan.cells, true);
    } else {
        Apply(plan.cells, false);
        RemoveStops(StopCount() - plan.addedStops, plan.addedStops);
    }
}

// Copies the fare records into a result that is always a success, so FareBytes may take its value
// without a test.
FareReadResult RouteDocument::BoardTable() const
{
    std::vector<FareRecord> out;
    out.reserve(stops_.size());
    for (const RouteStop& s : stops_)
        out.push_back(s.record);
    return FareReadResult::Ok(std::move(out));
}

QString RouteDocument::CheckSave() const
{
    if (StopCount() < kMinSavedStops)
        return QStringLiteral("停留所が %1 つ以上ないと保存できません").arg(kMinSavedStops);
    // Load puts no limit on the stops, so the number is tested again before writing.
    if (StopCount() > kMaxStops)
        return CheckAdd(0);
    for (int s = 0; s < StopCount(); ++s) {
        // These texts may have come from the opened files, which Load takes over without passing
        // them through Check.
        for (int f : { RouteField::Name, RouteField::Announcement }) {
            const QString why = Check(f, Text(s, f));
            if (!why.isEmpty())
                return QStringLiteral("停留所 %1: %2").arg(s + 1).arg(why);
        }
    }
    // Times are all or nothing: a route without any is fine, but once one stop has a time, Times
    // must succeed for the whole route.
    if (HasTimes()) {
        const IoResult<Timetable> times = Times();
        if (!times)
            return QStringLiteral("時刻表: %1").arg(times.error().message);
    }
    return {};
}

IoResult<Timetable> RouteDocument::Times() const
{
    Timetable rows;
    for (int s = 0; s < StopCount(); ++s) {
        const RouteStop& stop = Stop(s);
        if (stop.arrival < 0 && stop.departure < 0)
            return IoResult<Timetable>::Fail(int(TimetableError::BadTime),
                QStringLiteral("停留所 %1「%2」に時刻がありません。").arg(s + 1).arg(stop.record.StopName));
        TimetableRow row;
        // A single time serves for both. A first stop with only a departure of 06:30:00 is written
        // as arriving then too.
        row.arrival = stop.arrival >= 0 ? stop.arrival : stop.departure;
        row.departure = stop.departure >= 0 ? stop.departure : stop.arrival;
        row.stopName = stop.record.StopName;
        rows.push_back(row);
    }
    const IoStatus fits = TimetableFile::Check(rows);
    if (!fits)
        return IoResult<Timetable>::Fail(fits.error().code, fits.error().message);
    return IoResult<Timetable>::Ok(std::move(rows));
}

QByteArray RouteDocument::NamesBytes() const
{
    RouteNames names;
    names.languages = languages_;
    const int width = static_cast<int>(languages_.size()) + 1;
    names.headsign = headsign_;
    // Padding and then cutting gives exactly one entry for "ja" and one for each language, whether
    // the headsign was empty, short or long.
    while (names.headsign.size() < width)
        names.headsign << QString();
    names.headsign = names.headsign.mid(0, width);
    for (const RouteStop& s : stops_) {
        // The present Japanese name leads the line, since Load finds a stop's translations by it.
        QStringList line { s.record.StopName };
        for (int l = 0; l < languages_.size(); ++l)
            line << s.names.value(l);
        names.stops.push_back(line);
    }
    return NamesFile::Bytes(names);
}

QByteArray RouteDocument::FareBytes() const
{
    return FareFileWriter::FileBytes(BoardTable().value());
}

QByteArray RouteDocument::TapeBytes() const
{
    // Entries of the opened table past the last stop keep their places.
    size_t used = tapeTail_.empty() ? 0 : stops_.size();
    // Without a tail, the table ends at the last entry that has content: of five stops with only
    // the third filled, three entries are written, the first two empty. With a tail, `used`
    // already covers all stops and the loop does nothing.
    for (size_t i = used; i < stops_.size(); ++i)
        if (!IsEmpty(stops_[i].announcement))
            used = i + 1;
    std::vector<TapeEntry> entries;
    entries.reserve(used + tapeTail_.size());
    for (size_t i = 0; i < used; ++i)
        entries.push_back(stops_[i].announcement);
    entries.insert(entries.end(), tapeTail_.begin(), tapeTail_.end());
    return TapeFile::Format(entries);
}

IoStatus RouteDocument::Save(const RoutePaths& paths)
{
    // Has to come before the bytes are made, because the timetable is taken from Times() further
    // down without another test.
    const QString why = CheckSave();
    if (!why.isEmpty())
        return IoStatus::Fail(-1, why);
    std::vector<FileGroup::Item> items { { paths.fare, FareBytes() } };
    const bool tape = HasTape();
    // Without a tape nothing is listed for its path, so a file already there is not part of this
    // save.
    if (tape)
        items.push_back({ paths.tape, TapeBytes() });
    // A names file or timetable at the paths that this route has none of
    // belongs to what was there before (another route saved over, or every
    // time cleared): it goes with the save.
    const bool names = !paths.names.isEmpty() && (hadNames_ || !languages_.isEmpty());
    if (names)
        items.push_back({ paths.names, NamesBytes() });
    else if (!paths.names.isEmpty())
        items.push_back({ paths.names, {}, true });
    const bool times = !paths.timetable.isEmpty() && HasTimes();
    if (times)
        items.push_back({ paths.timetable, TimetableFile::Bytes(Times().value()) });
    else if (!paths.timetable.isEmpty())
        items.push_back({ paths.timetable, {}, true });
    IoStatus done = FileGroup::WriteAll(items);
    // The flags follow the files only after a successful write; after a failure they still
    // describe the earlier state. `hadNames_` stays set once it is, even when this save had no
    // path for the names.
    if (done) {
        hadTape_ = tape;
        hadNames_ = hadNames_ || names;
        hadTimetable_ = times;
    }
    return done;
}
