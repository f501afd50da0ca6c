/*
 * Puts a route's contents, already encoded as bytes, into one folder and reports what became of
 * each file. Write makes the folder, works out the paths and notes which files are there already,
 * and then hands the batch to FileGroup::WriteAll. The notes come before the write, since
 * afterwards an earlier file can't be told from a new one.
 */
#include "RouteFiles.h"

#include "platform/FileGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace RouteFiles {

namespace {

enum Code { CannotCreate = 1, CannotWrite = 2 };

// The count of stops at the start of a fare file, or -1.
int StopCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(2);
    if (head.size() < 2)
        return -1;
    // Low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300. The quint8 casts keep a byte
    // of 0x80 or more from being sign-extended over the other one.
    return static_cast<qint16>(static_cast<quint8>(head[0]) | (static_cast<quint8>(head[1]) << 8));
}

} // namespace

IoResult<RouteFilesWritten> Write(const QString& dir, int route, const QByteArray& fare,
    const QByteArray& tape, const QByteArray* names, const QByteArray* timetable)
{
    using Result = IoResult<RouteFilesWritten>;
    const QString folder = dir.isEmpty() ? QStringLiteral(".") : dir;
    if (!QDir().mkpath(folder))
        return Result::Fail(CannotCreate, QStringLiteral("cannot create the folder %1").arg(folder));
    const QDir d(folder);
    // With an empty `dir` the names stay bare, so route 12 is reported as 12.hy3 with no folder
    // part.
    const auto path = [&](const QString& name) { return dir.isEmpty() ? name : d.filePath(name); };
    RouteFilesWritten w;
    w.farePath = path(QStringLiteral("%1.hy3").arg(route));
    w.tapePath = path(QStringLiteral("%1tp.csv").arg(route));
    w.namesPath = path(QStringLiteral("%1names.csv").arg(route));
    w.wroteNames = names != nullptr;
    w.timetablePath = path(QStringLiteral("%1tt.csv").arg(route));
    w.wroteTimetable = timetable != nullptr;
    for (const QString& p : { w.farePath, w.tapePath, w.namesPath, w.timetablePath })
        if (QFileInfo(p).isDir())
            return Result::Fail(CannotWrite, QStringLiteral("cannot write %1: it is a folder").arg(p));
    w.replacedFare = QFileInfo::exists(w.farePath);
    w.replacedTape = QFileInfo::exists(w.tapePath);
    w.replacedNames = QFileInfo::exists(w.namesPath);
    w.replacedTimetable = QFileInfo::exists(w.timetablePath);
    if (w.replacedFare)
        w.replacedStops = StopCount(w.farePath);

    // All of them or none; a names file or timetable that the route no
    // longer has goes with them.
    std::vector<FileGroup::Item> items { { w.farePath, fare }, { w.tapePath, tape } };
    // Without names the item is an empty one marked for removal, added only when an earlier file
    // is there to remove.
    if (names || w.replacedNames)
        items.push_back({ w.namesPath, names ? *names : QByteArray(), !names });
    if (timetable || w.replacedTimetable)
        items.push_back({ w.timetablePath, timetable ? *timetable : QByteArray(), !timetable });
    if (const IoStatus written = FileGroup::WriteAll(items); !written)
        return Result::Fail(CannotWrite, written.error().message);
    return Result::Ok(std::move(w));
}

} // namespace RouteFiles
