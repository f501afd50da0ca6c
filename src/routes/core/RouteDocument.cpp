#include "routes/core/RouteDocument.h"

#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "platform/FileGroup.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

bool IsEmpty(const TapeEntry& e)
{
    return e.SpeechText.isEmpty() && e.StepFlag == 0 && e.SoundFlag == 0;
}

// The least and greatest value a numeric field holds.
std::pair<int, int> RangeOf(int field)
{
    if (field >= RouteField::FirstColumn && field <= RouteField::LastFare)
        return { 0, RouteDocument::kMaxFare };
    return { std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max() };
}

bool IsText(int field)
{
    return field == RouteField::Name || field == RouteField::Announcement;
}

// A decimal whole number with an optional sign, blanks around it allowed.
bool ParseNumber(const QString& text, int& out)
{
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
    default:
        return QString::number(s.record.Values[static_cast<size_t>(field)]);
    }
}

// The text as the field keeps it (numbers without blanks or "+").
QString Normal(int field, const QString& text)
{
    int v = 0;
    if (!IsText(field) && ParseNumber(text, v))
        return QString::number(v);
    return text;
}

QString CharacterCode(uint code)
{
    return QStringLiteral("U+%1").arg(
        QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// The first character that code page 932 lacks, as "N 文字目「c」(U+XXXX)".
QString FirstLost(const QString& text)
{
    int position = 0;
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        ++position;
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        if (!Cp932::CanEncode(one))
            return QStringLiteral("%1 文字目「%2」(%3)").arg(position).arg(one, CharacterCode(code));
    }
    return QStringLiteral("どこかの文字");
}

} // namespace

RouteDocument::RouteDocument(QObject* parent)
    : QObject(parent)
{
}

IoStatus RouteDocument::Load(const QString& farePath, const QString& tapePath)
{
    // Section 0 passes the section test: every file with stops opens.
    const FareReadResult fare = DataIo::ReadFarePath(farePath, 0);
    if (!fare.ok())
        return IoStatus::Fail(fare.error().code, fare.error().message);
    TapeTable tape;
    const bool hasTape = !tapePath.isEmpty() && QFileInfo::exists(tapePath);
    if (hasTape) {
        tape = TapeFile::Load(tapePath);
        if (!tape.Ok())
            return IoStatus::Fail(-1,
                QStringLiteral("放送用データ「%1」は %2 行目までしか読めません。直してから開いてください。")
                    .arg(tapePath)
                    .arg(tape.entriesRead));
    }
    emit AboutToReset();
    stops_.clear();
    stops_.reserve(fare.value().size());
    for (const FareRecord& r : fare.value())
        stops_.push_back({ r, {} });
    tapeTail_.clear();
    for (size_t i = 0; i < tape.entries.size(); ++i) {
        if (i < stops_.size())
            stops_[i].announcement = tape.entries[i];
        else
            tapeTail_.push_back(tape.entries[i]);
    }
    hadTape_ = hasTape;
    emit Reset();
    return IoStatus::Ok({});
}

void RouteDocument::Clear()
{
    emit AboutToReset();
    stops_.clear();
    tapeTail_.clear();
    hadTape_ = false;
    emit Reset();
}

RouteStop RouteDocument::NewStop(int index)
{
    RouteStop s;
    s.record.TicketNo = static_cast<qint16>(std::min(index + 1, int(std::numeric_limits<qint16>::max())));
    return s;
}

QString RouteDocument::Text(int stop, int field) const
{
    return FieldText(Stop(stop), field);
}

bool RouteDocument::HasTape() const
{
    return hadTape_ || !tapeTail_.empty()
        || std::any_of(
            stops_.begin(), stops_.end(), [](const RouteStop& s) { return !IsEmpty(s.announcement); });
}

QString RouteDocument::Check(int field, const QString& text)
{
    if (field == RouteField::Name) {
        if (!Cp932::CanEncode(text))
            return QStringLiteral("停留所名の %1 はシフトJIS (コードページ 932) にない文字です")
                .arg(FirstLost(text));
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
    const auto [least, most] = RangeOf(field);
    int v = 0;
    const bool number = ParseNumber(text, v);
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
    default:
        s.record.Values[static_cast<size_t>(field)] = n;
    }
}

void RouteDocument::Set(int stop, int field, const QString& text)
{
    Put(stop, field, text);
    emit Changed(stop, stop, field<0, field> 0);
}

void RouteDocument::Apply(const std::vector<CellChange>& changes, bool forward)
{
    if (changes.empty())
        return;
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
    std::vector<RouteStop> out(stops_.begin() + at, stops_.begin() + at + count);
    stops_.erase(stops_.begin() + at, stops_.begin() + at + count);
    emit StopsRemoved();
    return out;
}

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
    const QString after = Normal(column, text);
    for (int s = first; s <= last; ++s)
        if (Text(s, column) != after)
            plan.cells.push_back({ s, column, Text(s, column), after });
    return plan;
}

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
    QStringList rows = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // spreadsheets end the block with a line end
    if (rows.isEmpty()) {
        plan.error = QStringLiteral("貼り付けるものがありません");
        return plan;
    }
    if (stop < 0 || stop > StopCount() || !RouteField::IsValid(field)) {
        plan.error = QStringLiteral("そこには貼り付けられません");
        return plan;
    }
    const int lastField = field < 0 ? -1 : RouteField::LastColumn;
    const int room = lastField - field + 1;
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
        const RouteStop fresh = NewStop(s);
        const RouteStop& current = s < StopCount() ? Stop(s) : fresh;
        for (int c = 0; c < cells.size(); ++c) {
            const int f = field + c;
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

void RouteDocument::Run(const EditPlan& plan, bool forward)
{
    if (forward) {
        if (plan.addedStops > 0) {
            std::vector<RouteStop> fresh;
            for (int i = 0; i < plan.addedStops; ++i)
                fresh.push_back(NewStop(StopCount() + i));
            InsertStops(StopCount(), fresh);
        }
        Apply(plan.cells, true);
    } else {
        Apply(plan.cells, false);
        RemoveStops(StopCount() - plan.addedStops, plan.addedStops);
    }
}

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
    if (StopCount() > kMaxStops)
        return CheckAdd(0);
    for (int s = 0; s < StopCount(); ++s) {
        for (int f : { RouteField::Name, RouteField::Announcement }) {
            const QString why = Check(f, Text(s, f));
            if (!why.isEmpty())
                return QStringLiteral("停留所 %1: %2").arg(s + 1).arg(why);
        }
    }
    return {};
}

QByteArray RouteDocument::FareBytes() const
{
    return FareFileWriter::FileBytes(BoardTable().value());
}

QByteArray RouteDocument::TapeBytes() const
{
    // Entries of the opened table past the last stop keep their places.
    size_t used = tapeTail_.empty() ? 0 : stops_.size();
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

IoStatus RouteDocument::Save(const QString& farePath, const QString& tapePath)
{
    const QString why = CheckSave();
    if (!why.isEmpty())
        return IoStatus::Fail(-1, why);
    std::vector<FileGroup::Item> items { { farePath, FareBytes() } };
    const bool tape = HasTape();
    if (tape)
        items.push_back({ tapePath, TapeBytes() });
    IoStatus done = FileGroup::WriteAll(items);
    if (done)
        hadTape_ = tape;
    return done;
}
