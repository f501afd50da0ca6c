#include "RouteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace RouteFiles {

namespace {

enum Code { CannotCreate = 1, CannotWrite = 2 };

// A whole temporary file beside `target`, flushed to the disk.
std::unique_ptr<QTemporaryFile> Staged(const QString& target, const QByteArray& bytes, QString* error)
{
    auto file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX"));
    if (!file->open()) {
        *error = QStringLiteral("cannot create %1: %2").arg(target, file->errorString());
        return nullptr;
    }
    if (file->write(bytes) != bytes.size() || !file->flush() || ::fsync(file->handle()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(target, file->errorString());
        return nullptr;
    }
    return file;
}

bool Rename(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The count of stops at the start of a fare file, or -1.
int StopCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(2);
    if (head.size() < 2)
        return -1;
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

    // The files in the order they go into place; a names file or timetable
    // that is not written is removed (staged as nothing).
    struct Target {
        QString path;
        const QByteArray* bytes; // null: removed
        std::unique_ptr<QTemporaryFile> staged;
        std::unique_ptr<QTemporaryFile> kept; // the earlier file, until all are in place
        bool placed = false;
    };
    std::vector<Target> targets;
    targets.push_back({ w.farePath, &fare, nullptr, nullptr });
    targets.push_back({ w.tapePath, &tape, nullptr, nullptr });
    if (names || w.replacedNames)
        targets.push_back({ w.namesPath, names, nullptr, nullptr });
    if (timetable || w.replacedTimetable)
        targets.push_back({ w.timetablePath, timetable, nullptr, nullptr });

    QString error;
    for (Target& t : targets) {
        if (t.bytes && !(t.staged = Staged(t.path, *t.bytes, &error)))
            return Result::Fail(CannotWrite, error);
    }
    for (Target& t : targets) {
        if (!QFileInfo::exists(t.path))
            continue;
        QFile old(t.path);
        if (!old.open(QIODevice::ReadOnly))
            return Result::Fail(
                CannotWrite, QStringLiteral("cannot read %1: %2").arg(t.path, old.errorString()));
        if (!(t.kept = Staged(t.path + QStringLiteral(".old"), old.readAll(), &error)))
            return Result::Fail(CannotWrite, error);
    }
    for (Target& t : targets) {
        const bool done = t.bytes ? Rename(t.staged->fileName(), t.path) : QFile::remove(t.path);
        if (done) {
            t.placed = true;
            if (t.staged)
                t.staged->setAutoRemove(false);
            continue;
        }
        const int e = errno;
        // Put the earlier files back, or take the new ones away.
        for (Target& back : targets) {
            if (!back.placed)
                continue;
            if (!back.kept)
                QFile::remove(back.path);
            else if (Rename(back.kept->fileName(), back.path))
                back.kept->setAutoRemove(false);
        }
        return Result::Fail(CannotWrite,
            QStringLiteral("cannot write %1: %2").arg(t.path, QString::fromLocal8Bit(std::strerror(e))));
    }
    return Result::Ok(std::move(w));
}

} // namespace RouteFiles
