#pragma once
// The route being edited: its stops in running order (name, ticket number,
// the 150 data columns, the announcement said there, the names in other
// languages, the times of the timetable), what the files can hold, the
// edits, and loading and saving the fare file, the announcement table, the
// names file and the timetable together.
#include "fare/DataIo.h"
#include "platform/IoResult.h"
#include "routes/core/Timetable.h"
#include "sound/TapeTable.h"

#include <QObject>
#include <QString>
#include <vector>

// A field of a stop: the fields of the stops table (negative), or a data
// column 1 ... 150 (Values[c]; 1 ... 126 are the fares of those tickets).
namespace RouteField {
constexpr int Departure = -7;
constexpr int Arrival = -6;
constexpr int TicketNo = -5;
constexpr int Name = -4;
constexpr int Announcement = -3;
constexpr int StepFlag = -2;
constexpr int SoundFlag = -1;
constexpr int FirstStopField = Departure;
// The name in the route's language i (0-based, after "ja"): -100 - i.
constexpr int FirstLanguageName = -100;
constexpr int kMaxLanguages = 16;
constexpr int FirstColumn = 1;
constexpr int LastColumn = 150;
constexpr int LastFare = 126;
constexpr int StepSoundColumn = 130; // the usual column of the step-sound choice
inline bool IsColumn(int field)
{
    return field >= FirstColumn && field <= LastColumn;
}
inline int LanguageName(int language)
{
    return FirstLanguageName - language;
}
inline bool IsLanguageName(int field)
{
    return field <= FirstLanguageName && field > FirstLanguageName - kMaxLanguages;
}
inline int LanguageOf(int field)
{
    return FirstLanguageName - field;
}
inline bool IsTime(int field)
{
    return field == Arrival || field == Departure;
}
inline bool IsValid(int field)
{
    return (field >= FirstStopField && field < 0) || IsLanguageName(field) || IsColumn(field);
}
} // namespace RouteField

struct RouteStop {
    FareRecord record;
    TapeEntry announcement; // the entry of the announcement table at this stop's place
    QStringList names; // per language of the route, in its order; missing ones are empty
    int arrival = -1; // seconds of the service day, -1 for none
    int departure = -1;
};

// Where a route's files are: the fare file and, beside it, its names file
// and timetable; the announcement table in its own folder. An empty path is
// a file the route does not read or write.
struct RoutePaths {
    QString fare;
    QString tape;
    QString names;
    QString timetable;
};

// One field of one stop changed, for undo and redo.
struct CellChange {
    int stop = 0;
    int field = 0;
    QString before;
    QString after;
};

// What a fill or a paste does, worked out before anything changes.
struct EditPlan {
    QString error; // why it cannot be done, or empty
    int addedStops = 0; // empty stops added at the end first
    std::vector<CellChange> cells;
    bool Ok() const { return error.isEmpty(); }
};

class RouteDocument : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxStops = DataIo::kRows;
    static constexpr int kMinSavedStops = 2;
    static constexpr int kMaxFare = 32767;
    static constexpr int kMaxNameBytes = 0xFFFF;

    explicit RouteDocument(QObject* parent = nullptr);

    // Opens a fare file and those of its announcement table, names file and
    // timetable that exist. On failure nothing here changes and the message
    // says why. A timetable is taken stop by stop in order.
    IoStatus Load(const RoutePaths& paths);
    IoStatus Load(const QString& farePath, const QString& tapePath)
    {
        return Load({ farePath, tapePath, {}, {} });
    }
    // An empty route (no stops, no announcement table).
    void Clear();

    int StopCount() const { return static_cast<int>(stops_.size()); }
    const RouteStop& Stop(int stop) const { return stops_[static_cast<size_t>(stop)]; }
    // A field as text: the name or announcement as it is, numbers in decimal.
    QString Text(int stop, int field) const;
    // Whether an announcement table goes with the route when it is saved:
    // it came with one, or some stop has an announcement now.
    bool HasTape() const;
    // Whether some stop has a time: the route is saved with a timetable.
    bool HasTimes() const;

    // The languages of the names, after "ja" ("en", "zh-Hans", ...).
    const QStringList& Languages() const { return languages_; }
    // Why `tag` cannot be added as a language, or empty.
    QString CheckAddLanguage(const QString& tag) const;
    // A language with no names yet goes last; the last one is taken away
    // with its names (for undo).
    void AddLanguage(const QString& tag);
    void RemoveLastLanguage();
    // The fields of the stops table in the order it shows them: the ticket
    // number, the name, the name in each language, the announcement and
    // its flags, arrival and departure.
    std::vector<int> StopFields() const;

    // A new stop for place `index`: empty, with the ticket number index + 1.
    static RouteStop NewStop(int index);

    // Why `text` cannot go into `field`, or empty when it can.
    static QString Check(int field, const QString& text);
    // A good `text` as `field` keeps it (numbers without blanks or "+", times as HH:MM:SS).
    static QString Normal(int field, const QString& text);

    // Edits, applied as given (the callers check first): stops 0-based.
    void Set(int stop, int field, const QString& text);
    void Apply(const std::vector<CellChange>& changes, bool forward);
    // `at` 0 ... StopCount(); at most kMaxStops in all.
    void InsertStops(int at, const std::vector<RouteStop>& stops);
    std::vector<RouteStop> RemoveStops(int at, int count);
    // The stop at `from` goes to `to` (both 0 ... StopCount() - 1).
    void MoveStop(int from, int to);

    // Why `count` stops cannot be added, or empty.
    QString CheckAdd(int count) const;
    // Fills data column `column` of stops first ... last with `text`.
    EditPlan PlanFillColumn(int column, int first, int last, const QString& text) const;
    // Fills the fares of the band of the triangle where stop number minus
    // ticket column lies in nearest ... farthest (0 is the diagonal: the
    // ticket issued at the stop itself) with `text`.
    EditPlan PlanFillBand(int nearest, int farthest, const QString& text) const;
    // A block of tab-separated text (rows by line ends, as spreadsheets copy
    // it) into the fields from `field` on (stop fields stay stop fields,
    // columns stay columns), rows from `stop` on; stops are added at the end
    // when the block runs past the last one. Every value is checked: one bad
    // value refuses the whole block, naming its place.
    EditPlan PlanPaste(int stop, int field, const QString& text) const;
    // Times for every stop from `start` (seconds), `interval` seconds apart,
    // arriving and leaving at the same time.
    EditPlan PlanFillTimes(int start, int interval) const;
    // Applies a plan (forward), or takes it back.
    void Run(const EditPlan& plan, bool forward);

    // The fare records in the form the board's route setting adopts.
    FareReadResult BoardTable() const;
    // Why the route cannot be saved, or empty.
    QString CheckSave() const;
    // The fare file's bytes, as the fare-file tool builds them from a table.
    QByteArray FareBytes() const;
    // The announcement table's bytes: an entry per stop up to the last stop
    // with an announcement, then the entries the opened table held past the
    // last stop.
    QByteArray TapeBytes() const;
    // The timetable of the stops' times (a stop with one time arrives and
    // leaves then), or why there is none to save.
    IoResult<Timetable> Times() const;
    // The names file's bytes.
    QByteArray NamesBytes() const;
    // Writes the fare file and, when HasTape(), the announcement table, the
    // names file when the route has languages, the timetable when it has
    // times (a names file or timetable there that the route has none of is
    // removed): all or none.
    IoStatus Save(const RoutePaths& paths);
    IoStatus Save(const QString& farePath, const QString& tapePath)
    {
        return Save({ farePath, tapePath, {}, {} });
    }

signals:
    // Around a change of the number or order of stops, for views.
    void StopsAboutToBeInserted(int at, int count);
    void StopsInserted();
    void StopsAboutToBeRemoved(int at, int count);
    void StopsRemoved();
    void StopAboutToMove(int from, int to);
    void StopMoved();
    void AboutToReset();
    void Reset();
    // Fields of stops first ... last changed; the stop fields, the columns,
    // or both.
    void Changed(int first, int last, bool stopFields, bool columns);

private:
    void Put(int stop, int field, const QString& text);

    std::vector<RouteStop> stops_;
    std::vector<TapeEntry> tapeTail_; // entries of the opened table past its last stop
    bool hadTape_ = false;
    QStringList languages_;
    QStringList headsign_; // "ja" then each language, kept as opened
    bool hadNames_ = false;
    bool hadTimetable_ = false;
};
