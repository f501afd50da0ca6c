// Figures of the fare engine: reading and adopting a full fare file, and one
// board composition with ports that do nothing. Prints microseconds per call,
// each against a baseline measured in the same run.
#include "fare/DataIo.h"
#include "fare/FareController.h"
#include "fare/FareFileWriter.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Results of the measured calls are added here so that the compiler can't drop the work as unused.
// It is written as g_sink = g_sink + x, since C++20 deprecates += on a volatile.
volatile long g_sink = 0;

// Three named records with all other fields at their defaults. The folder test needs only a small
// valid file, because it times the look-up and not the parsing.
std::vector<FareRecord> Stops12()
{
    std::vector<FareRecord> v(3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i].StopName = QStringLiteral("停留所%1").arg(i + 1);
    return v;
}

// Best of `rounds` runs of `calls` calls, in microseconds per call.
double PerCall(int rounds, int calls, const std::function<void()>& fn)
{
    // Larger than any real timing, so the first round always replaces it. Keeping the minimum
    // drops rounds that other processes slowed down.
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < calls; ++i)
            fn();
        // Nanoseconds to microseconds, then per call: 400 calls in 120,000,000 ns give 300 us. The
        // loop and the std::function call are included, in the baselines as well.
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1000.0 / calls);
    }
    return best;
}

// The verdict is only printed; a missed goal doesn't change the exit code. A baseline of zero
// prints a ratio of 0.0 instead of dividing by it. With us 250, goal 300 and baseUs 50 the line
// says "met" and 5.0x.
void Report(const char* what, double us, double goal, const char* baseName, double baseUs)
{
    std::printf("%-44s %9.2f us/call  (goal < %.0f us: %s)  %.1fx %s (%.2f us)\n", what, us, goal,
        us < goal ? "met" : "MISSED", baseUs > 0 ? us / baseUs : 0.0, baseName, baseUs);
}

// What remains here is the virtual call and the QVariant conversion. The bare-cell baseline pays
// the same, so the difference between the two is the controller's own work.
struct NullBoard : IBoardCells {
    void SetCellValue(int k, const QVariant& v) override { g_sink = g_sink + (k + v.toInt()); }
    void ResetCell(int k, bool) override { g_sink = g_sink + (k); }
    void StopClock() override { }
    void StartClockIfVisible() override { }
};
struct NullScroller : IStopNameScroller {
    void SetChimei(const QString& name) override { g_sink = g_sink + (name.size()); }
};
struct NullSound : ISoundPlayer {
    void SndPlay(const QString&, const QString&, bool) override { }
    void SndCloseAll() override { }
};
struct NullTape : IAnnouncements {
    void TapeLoad(const QString&, const QString&) override { }
    bool SpeechAvailable() const override { return false; }
};
struct NullPreview : ITicketPreview {
    void DrawPreview(int n, const FareRecord&, const QString&, const QString&) override
    {
        g_sink = g_sink + (n);
    }
};
// Prints instead of ignoring the text, so that a failure inside the controller shows up among the
// figures.
struct NullMessages : IMessages {
    void ShowFailure(const QString& text) override
    {
        std::printf("unexpected failure: %s\n", qPrintable(text));
    }
};
struct NullPump : IUiPump {
    void ProcessPendingEvents() override { }
    void WaitWithoutInput(int) override { }
};
// A constant date keeps the compositions the same on whichever day the benchmark runs.
struct FixedClock : IClock {
    QDate Today() const override { return { 2026, 1, 1 }; }
};
// ListDigits(true) answers with the number of the file that main writes, 301.hy3, so the two must
// change together. lateNight is a plain field that main flips between two timings.
struct NullPanel : IPanelView {
    bool LateNight() const override { return lateNight; }
    QString ListDigits(bool route) const override
    {
        return route ? QStringLiteral("301") : QStringLiteral("1");
    }
    void SetStepButtonsEnabled(bool) override { }
    void SetClearEnabled(bool) override { }
    void SetInputFramesEnabled(bool) override { }
    void SetTapeGroupEnabled(bool) override { }
    void SetFrame6Enabled(bool) override { }
    bool lateNight = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // 301 stops with 12-character names and every value set.
    std::vector<FareRecord> recs(301);
    for (int r = 0; r < 301; ++r) {
        // Ten fixed characters and two padded digits make the 12. The digits repeat after 100
        // stops: r = 100 gives "00" again.
        recs[static_cast<size_t>(r)].StopName
            = QStringLiteral("市民総合体育館・武道%1").arg(r % 100, 2, 10, QLatin1Char('0'));
        recs[static_cast<size_t>(r)].TicketNo = static_cast<qint16>(r + 1);
        // Index 0 keeps its default; values are set from 1. They run from 170 to 760 and shift by
        // one place per stop: r = 0, c = 1 gives 180, and r = 59, c = 1 wraps to 170.
        for (size_t c = 1; c <= 150; ++c)
            recs[static_cast<size_t>(r)].Values[c]
                = static_cast<qint16>(170 + 10 * ((r + static_cast<int>(c)) % 60));
    }
    QTemporaryDir dir;
    const QByteArray bytes = FareFileWriter::FileBytes(recs);
    QString error;
    if (!dir.isValid() || !FareFileWriter::Write(dir.filePath(QStringLiteral("301.hy3")), bytes, &error)) {
        std::printf("cannot write the test file: %s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "fare file: 301 records, 12-character names, %lld bytes\n", static_cast<long long>(bytes.size()));

    // Baseline: opening and reading the same file whole, nothing parsed.
    const QString path = dir.filePath(QStringLiteral("301.hy3"));
    // The QFile is made anew in each call, so opening and closing are part of the baseline.
    const double rawRead = PerCall(5, 400, [&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            g_sink = g_sink + (f.readAll().size());
    });

    DataIo data;
    const double readOnly = PerCall(5, 400, [&] {
        const FareReadResult r = DataIo::ReadFareFile(dir.path(), 301, 1);
        g_sink = g_sink + (static_cast<long>(r.value().size()));
    });
    // One result is kept outside the timing so that Adopt can be measured alone. It is const, so
    // every call is given the same records.
    const FareReadResult once = DataIo::ReadFareFile(dir.path(), 301, 1);
    if (!once.ok()) {
        std::printf("read failed: %s\n", qPrintable(once.error().message));
        return 1;
    }
    const double adoptOnly = PerCall(5, 400, [&] { data.Adopt(once, 1, QStringLiteral("301")); });
    const double readAdopt = PerCall(5, 400, [&] {
        const FareReadResult r = DataIo::ReadFareFile(dir.path(), 301, 1);
        data.Adopt(r, 1, QStringLiteral("301"));
    });
    // Parses the bytes already in memory, so the gap to readOnly is roughly the cost of reaching
    // the file.
    const double parseOnly = PerCall(5, 400, [&] {
        const FareReadResult r = DataIo::ParseFareBytes(bytes, 1, path);
        g_sink = g_sink + static_cast<long>(r.value().size());
    });
    std::printf("  parse from memory %.2f us\n", parseOnly);
    std::printf("  ReadFareFile alone %.2f us, Adopt alone %.2f us\n", readOnly, adoptOnly);
    Report("ReadFareFile + Adopt", readAdopt, 300, "the raw read", rawRead);

    // One composition with every information digit on.
    SettingsStore settings;
    // Must be set before Command1Click, which loads the route from this folder.
    settings.SetText(Setting::FareFolder, dir.path());
    for (Setting key : { Setting::ShowStopOrder, Setting::ShowTicketNumber, Setting::ShowRouteNumber,
             Setting::ShowDataColumn })
        settings.SetInt(key, 1);
    NullBoard board;
    NullScroller scroller;
    NullSound sound;
    NullTape tape;
    NullPreview preview;
    NullMessages messages;
    NullPump pump;
    FixedClock clock;
    NullPanel panel;
    // The ports are passed as pointers to locals in the order of the struct's members. They are
    // declared before the controller and so outlive it.
    const FarePorts ports { &board, &scroller, &sound, &tape, &preview, &messages, &pump, &clock, &panel };
    FareController ctl(settings, ports);
    // Loads the route through the digits NullPanel gives. The record count is checked next, since
    // the figures below mean nothing unless all 301 stops are loaded.
    ctl.Command1Click(0);
    if (ctl.Data().RecordCount != 301) {
        std::printf("route setting failed\n");
        return 1;
    }

    // Baseline: the 126 cell calls alone, with the values a composition passes.
    const FareRecord& row = ctl.Data().Row(1);
    // Going through the interface makes these the same kind of virtual call as the controller
    // makes through its port.
    IBoardCells& cells = board;
    const double cellsOnly = PerCall(5, 20000, [&] {
        for (int k = 1; k <= 126; ++k)
            cells.SetCellValue(k, QVariant(static_cast<int>(row.Values[static_cast<size_t>(k)])));
    });
    // Walks the stops 1 to 301 and round again: n = 300 gives 301, n = 301 gives 1. It isn't reset
    // for the late-night run, which starts at stop 69 after 100,000 calls.
    int n = 0;
    const double disp = PerCall(5, 20000, [&] { ctl.DispData(n++ % 301 + 1); });
    panel.lateNight = true;
    const double dispNight = PerCall(5, 20000, [&] { ctl.DispData(n++ % 301 + 1); });
    Report("DispData", disp, 20, "the bare cell calls", cellsOnly);
    Report("DispData, late-night", dispNight, 20, "the bare cell calls", cellsOnly);

    // A fare folder of 200,000 files in which the route's file is spelt in
    // another case (12.HY3), against the same folder where it is spelt as asked.
    QTemporaryDir big;
    constexpr int kFiles = 200000;
    // The names run from 100000.hy3 to 299999.hy3, so none can clash with routes 12 and 13.
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = QFile::encodeName(big.filePath(QStringLiteral("%1.hy3").arg(100000 + i)));
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    FareFileWriter::Write(
        big.filePath(QStringLiteral("12.HY3")), FareFileWriter::FileBytes(Stops12()), &error);
    // An established folder, last changed an hour ago.
    const timespec hourAgo { ::time(nullptr) - 3600, 0 };
    // Access time, then modification time. They are applied after the last file is created,
    // because each creation sets the folder's modification time to now; adding 13.hy3 below makes
    // a second stamp necessary.
    const timespec times[2] { hourAgo, hourAgo };
    ::utimensat(AT_FDCWD, QFile::encodeName(big.path()).constData(), times, 0);
    // The first look-up is timed by itself, since PerCall keeps the best round and would hide a
    // cost that is paid once.
    QElapsedTimer first;
    first.start();
    const bool found = DataIo::ReadFareFile(big.path(), 12, 1).ok();
    const double firstUs = static_cast<double>(first.nsecsElapsed()) / 1000.0;
    const double other
        = PerCall(3, 50, [&] { g_sink = g_sink + DataIo::ReadFareFile(big.path(), 12, 1).ok(); });
    // Added only after the route 12 timings, so that both spellings are measured in practically
    // the same folder.
    FareFileWriter::Write(
        big.filePath(QStringLiteral("13.hy3")), FareFileWriter::FileBytes(Stops12()), &error);
    ::utimensat(AT_FDCWD, QFile::encodeName(big.path()).constData(), times, 0);
    const double exact
        = PerCall(3, 50, [&] { g_sink = g_sink + DataIo::ReadFareFile(big.path(), 13, 1).ok(); });
    std::printf("folder of %d files: route file in another case %s; first look-up (one listing) %.0f us\n",
        kFiles, found ? "found" : "NOT FOUND", firstUs);
    Report("  later route attempts, other case", other, 1000, "the exact name", exact);
    QElapsedTimer sorted;
    sorted.start();
    g_sink = g_sink + QDir(big.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name).size();
    std::printf("  for comparison: one sorted listing of the folder %.0f us\n",
        static_cast<double>(sorted.nsecsElapsed()) / 1000.0);
    return g_sink == 42 ? 2 : 0;
}
