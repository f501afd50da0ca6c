// Figures: LoadIni and SaveIni on a file written with every setting at its
// default, applied to and collected from the real board and panel (offscreen).
// The baseline, measured in the same run, is reading the same bytes with
// QFile and writing them with QSaveFile: what any settings file costs.
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/SettingsTargets.h"
#include "frame/frmCtl.h"
#include "settings/AppearancePorts.h"
#include "settings/mdlIniIo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double first; // ms, the first call of the process: what start-up or exit waits for
    double median; // ms, of the repeats
    double worst;
};

Figures Time(int runs, const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    const double first = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { first, ms[ms.size() / 2], ms.back() };
}

void Print(const char* what, const Figures& f)
{
    std::printf(
        "%-44s first %7.3f ms   median %7.3f ms   worst %7.3f ms\n", what, f.first, f.median, f.worst);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("N47.in4"));
    const QString plain = dir.filePath(QStringLiteral("plain.in4"));
    constexpr int runs = 100;

    SettingsStore store;
    Form1 board;
    frmCtl panel(store, board);
    panel.Load(NoAnnouncements());
    struct : IStoredPlugin {
        void AdoptStoredPlugin() override { }
    } noPlugin;
    SettingsTargets targets(store, board, panel, noPlugin);
    mdlIniIo io(store, targets, path);

    // LoadIni first, as at start-up: the file is copied in without this
    // process touching its code (the code page tables still cold).
    if (!QFile::copy(QStringLiteral(N47_DEFAULT_SETTINGS), path)) {
        std::fprintf(stderr, "cannot copy %s\n", N47_DEFAULT_SETTINGS);
        return 1;
    }
    QFile read(path);
    read.open(QIODevice::ReadOnly);
    const QByteArray bytes = read.readAll();
    read.close();
    const Figures load = Time(runs, [&] { io.LoadIni(); });
    const Figures save = Time(runs, [&] { io.SaveIni(); });

    // The same work without the file: what the program's own code costs.
    const Figures collect = Time(runs, [&] { (void)mdlIniIo::Encode(io.Collect()); });
    const Figures apply = Time(runs, [&] { io.Apply(mdlIniIo::Parse(bytes)); });
    const Figures baseSave = Time(runs, [&] {
        QSaveFile f(plain);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    });
    const Figures baseLoad = Time(runs, [&] {
        QFile f(plain);
        f.open(QIODevice::ReadOnly);
        (void)f.readAll();
    });

    std::printf("settings file of %lld bytes (every setting at its default), %d repeats after a first call\n",
        static_cast<long long>(bytes.size()), runs);
    Print("SaveIni, from the real board and panel", save);
    Print("  of it without the file: collect, encode", collect);
    Print("  baseline: QSaveFile of the same bytes", baseSave);
    Print("LoadIni, onto the real board and panel", load);
    Print("  of it without the file: parse, apply", apply);
    Print("  baseline: QFile read of the same bytes", baseLoad);
    std::printf("goal: LoadIni and SaveIni each under 2 ms (first call and median): %s\n",
        std::max({ save.first, save.median, load.first, load.median }) < 2.0 ? "met" : "NOT met");
    std::printf("(a save's time is mostly the file system's, as its baseline shows)\n");
    return 0;
}
