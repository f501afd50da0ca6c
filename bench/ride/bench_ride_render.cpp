// Time to record a 300-stop ride with n47-render (run from outside, as a
// user runs it), against the same tool drawing a single board picture, in
// the same run. Route, timetable and announcement table are made here.
#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "routes/core/Timetable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds a route in a temporary directory as three files sharing the stem 30, then times the tool
// on it as a child process: once for a single picture, then for the full ride at two speeds. The
// single picture is the divisor for both rides, so it has to run first. A failed run travels on as
// -1 seconds and is sorted out when the results are printed.
constexpr int kStops = 300;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure too, since the byte count must match.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Seconds the tool took, or -1 when it failed; what it printed.
double Run(const QString& tool, const QStringList& args, QByteArray* said = nullptr)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    // The tool's error output goes straight to the terminal, while its standard output stays
    // readable for the caller.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(tool, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    // Reached only on success, so after a failure the caller's array keeps what it held.
    if (said)
        *said = p.readAllStandardOutput().trimmed();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/n47-render");
    QTemporaryDir dir;
    std::vector<FareRecord> records(kStops);
    Timetable tt;
    QByteArray tape
        = Cp932::Encode(QStringLiteral("\"ご乗車ありがとうございます。このバスは終点行きです。\",0,0\r\n"));
    int t = 6 * 3600;
    for (int i = 1; i <= kStops; ++i) {
        FareRecord& r = records[size_t(i - 1)];
        r.StopName = QStringLiteral("第%1停留所").arg(i);
        r.TicketNo = qint16(i);
        // Slot 0 is left alone and stops past 126 fill no more than slots 1 to 126. Values rise by
        // 10 for every three stops between k and i: i = 10, k = 1 gives 160 + 10 * 3 = 190. The
        // largest, at i = 300, is 1150 and fits qint16.
        for (int k = 1; k <= std::min(i, 126); ++k)
            r.Values[size_t(k)] = qint16(160 + 10 * ((i - k) / 3));
        tt.push_back({ t, t + (i % 4 == 0 ? 20 : 0), r.StopName });
        // Counted from the departure, so the 20 s wait at every fourth stop delays all later ones.
        // Gaps lie between 50 and 119 s: stop 1 leaves at 21600, and 50 + 37 puts stop 2 at 21687.
        t = tt.back().departure + 50 + (i * 37) % 70;
        if (i > 1)
            tape += Cp932::Encode(QStringLiteral("\"次は、第%1停留所です。\",1,1\r\n").arg(i));
    }
    if (!WriteFile(dir.filePath(QStringLiteral("30.hy3")), FareFileWriter::FileBytes(records))
        || !TimetableFile::Write(dir.filePath(QStringLiteral("30tt.csv")), tt).ok()
        || !WriteFile(dir.filePath(QStringLiteral("30tp.csv")), tape)) {
        std::fprintf(stderr, "cannot write the route\n");
        return 1;
    }
    const QString route = dir.filePath(QStringLiteral("30.hy3"));
    std::printf("n47-render of a %d-stop route (%.1f h of timetable), from outside:\n", kStops,
        double(tt.back().arrival - tt.front().arrival) / 3600);
    const double one = Run(tool,
        { route, QStringLiteral("--stop"), QStringLiteral("150"), QStringLiteral("-o"),
            dir.filePath(QStringLiteral("one.png")) });
    std::printf("baseline, one board picture:      %7.2f s\n", one);
    // Kept as text because the speed serves as argument, as printed label and in the frame
    // directory's name, which keeps the two rides' frames apart.
    for (const char* speed : { "60", "10" }) {
        QByteArray said;
        const double ride = Run(tool,
            { route, QStringLiteral("--ride"), QStringLiteral("--speed"), QLatin1String(speed),
                QStringLiteral("--frames"), dir.filePath(QStringLiteral("x%1").arg(QLatin1String(speed))) },
            &said);
        // A failed ride is -1, which the lower bound turns into NOT met; a failed baseline prints
        // a ratio of 0.
        std::printf(
            "ride at x%-3s with announcements: %7.2f s (%.0f x the baseline; goal <= 30 s: %s)\n    %s\n",
            speed, ride, one > 0 ? ride / one : 0.0, ride >= 0 && ride <= 30 ? "met" : "NOT met",
            said.constData());
    }
    return 0;
}
