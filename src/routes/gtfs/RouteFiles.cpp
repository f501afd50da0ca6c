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

IoResult<RouteFilesWritten> Write(
    const QString& dir, int route, const QByteArray& fare, const QByteArray& tape)
{
    using Result = IoResult<RouteFilesWritten>;
    const QString folder = dir.isEmpty() ? QStringLiteral(".") : dir;
    if (!QDir().mkpath(folder))
        return Result::Fail(CannotCreate, QStringLiteral("cannot create the folder %1").arg(folder));
    const QDir d(folder);
    RouteFilesWritten w;
    w.farePath = dir.isEmpty() ? QStringLiteral("%1.hy3").arg(route)
                               : d.filePath(QStringLiteral("%1.hy3").arg(route));
    w.tapePath = dir.isEmpty() ? QStringLiteral("%1tp.csv").arg(route)
                               : d.filePath(QStringLiteral("%1tp.csv").arg(route));
    for (const QString& p : { w.farePath, w.tapePath })
        if (QFileInfo(p).isDir())
            return Result::Fail(CannotWrite, QStringLiteral("cannot write %1: it is a folder").arg(p));
    w.replacedFare = QFileInfo::exists(w.farePath);
    w.replacedTape = QFileInfo::exists(w.tapePath);
    if (w.replacedFare)
        w.replacedStops = StopCount(w.farePath);

    QString error;
    const auto fareFile = Staged(w.farePath, fare, &error);
    const auto tapeFile = fareFile ? Staged(w.tapePath, tape, &error) : nullptr;
    if (!tapeFile)
        return Result::Fail(CannotWrite, error);

    // A copy of the earlier fare file stays until the table is in place too.
    std::unique_ptr<QTemporaryFile> kept;
    if (w.replacedFare) {
        QFile old(w.farePath);
        if (!old.open(QIODevice::ReadOnly))
            return Result::Fail(
                CannotWrite, QStringLiteral("cannot read %1: %2").arg(w.farePath, old.errorString()));
        kept = Staged(w.farePath + QStringLiteral(".old"), old.readAll(), &error);
        if (!kept)
            return Result::Fail(CannotWrite, error);
    }
    if (!Rename(fareFile->fileName(), w.farePath)) {
        const int e = errno;
        return Result::Fail(CannotWrite,
            QStringLiteral("cannot write %1: %2").arg(w.farePath, QString::fromLocal8Bit(std::strerror(e))));
    }
    fareFile->setAutoRemove(false);
    if (!Rename(tapeFile->fileName(), w.tapePath)) {
        const int e = errno;
        // Put the earlier fare file back, or take the new one away.
        if (!kept)
            QFile::remove(w.farePath);
        else if (Rename(kept->fileName(), w.farePath))
            kept->setAutoRemove(false);
        return Result::Fail(CannotWrite,
            QStringLiteral("cannot write %1: %2").arg(w.tapePath, QString::fromLocal8Bit(std::strerror(e))));
    }
    tapeFile->setAutoRemove(false);
    return Result::Ok(std::move(w));
}

} // namespace RouteFiles
