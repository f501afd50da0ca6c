/*
 * Writes, replaces or removes several files as one group. WriteAll first puts all new contents
 * into temporary files, then moves them onto their targets one by one, keeping the old contents
 * under a spare name. If a step fails, PutBack restores the targets already changed. Status 1
 * means no target was touched yet, 2 that replacing had begun.
 */
#include "platform/FileGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Use constData() of the result only within the same expression; the temporary array dies after
// it.
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString Why()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name beside `path` that nothing uses yet, for the old contents.
QString KeepName(const QString& path)
{
    // The probe file has to be gone before KeepOld runs, since link() and QFile::copy both refuse
    // an existing name.
    QTemporaryFile probe(path + QStringLiteral(".old-XXXXXX"));
    probe.setAutoRemove(true);
    if (!probe.open())
        return {};
    return probe.fileName(); // removed when `probe` goes; the name stays free
}

// A copy of `path` under `keep`: a hard link where the file system has them.
bool KeepOld(const QString& path, const QString& keep)
{
    if (::link(Native(path).constData(), Native(keep).constData()) == 0)
        return true;
    return QFile::copy(path, keep);
}

struct Placed {
    QString target;
    QString kept; // empty when the target did not exist
};

void PutBack(const std::vector<Placed>& placed)
{
    // Newest first, so a path listed twice ends with its oldest contents: v0 replaced by v1 and
    // then v2 goes back to v1, then v0.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->kept.isEmpty())
            ::unlink(Native(it->target).constData());
        else
            std::rename(Native(it->kept).constData(), Native(it->target).constData());
    }
}

} // namespace

IoStatus FileGroup::WriteAll(const std::vector<Item>& items)
{
    std::vector<QString> temps;
    const auto dropTemps = [&temps] {
        for (const QString& t : temps)
            if (!t.isEmpty())
                QFile::remove(t);
    };

    for (const Item& item : items) {
        if (item.remove) {
            // An empty entry keeps temps[i] in step with items[i].
            temps.emplace_back();
            continue;
        }
        // Beside the target, because rename() cannot cross file systems.
        QTemporaryFile file(item.path + QStringLiteral(".new-XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open()) {
            dropTemps();
            return IoStatus::Fail(
                1, QStringLiteral("cannot create %1: %2").arg(item.path, file.errorString()));
        }
        temps.push_back(file.fileName());
        // The mode a new file of the user's would get, not a temporary
        // file's private one.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // flush() hands Qt's buffer to the system before fsync() pushes it to disk. A mask of 022
        // gives mode 0644.
        const bool written = file.write(item.bytes) == item.bytes.size() && file.flush()
            && ::fchmod(file.handle(), 0666 & ~mask) == 0 && ::fsync(file.handle()) == 0;
        const QString error = file.errorString();
        file.close();
        if (!written) {
            dropTemps();
            return IoStatus::Fail(1, QStringLiteral("cannot write %1: %2").arg(item.path, error));
        }
    }

    std::vector<Placed> placed;
    for (size_t i = 0; i < items.size(); ++i) {
        const QString& target = items[i].path;
        Placed p { target, {} };
        const QFileInfo info(target);
        // exists() follows links and is false for a dangling one, hence the second test.
        if (items[i].remove && !info.exists() && !info.isSymLink())
            continue;
        if (info.exists() || info.isSymLink()) {
            p.kept = KeepName(target);
            if (p.kept.isEmpty() || !KeepOld(target, p.kept)) {
                const QString why = Why();
                PutBack(placed);
                dropTemps();
                return IoStatus::Fail(2, QStringLiteral("cannot replace %1: %2").arg(target, why));
            }
        }
        const bool done = items[i].remove
            ? ::unlink(Native(target).constData()) == 0
            : std::rename(Native(temps[i]).constData(), Native(target).constData()) == 0;
        if (!done) {
            // Read errno before the clean-up calls can overwrite it.
            const QString why = Why();
            if (!p.kept.isEmpty())
                QFile::remove(p.kept);
            PutBack(placed);
            dropTemps();
            return IoStatus::Fail(2, QStringLiteral("cannot replace %1: %2").arg(target, why));
        }
        // Now the target itself, so dropTemps must skip it.
        temps[i].clear();
        placed.push_back(p);
    }
    for (const Placed& p : placed)
        if (!p.kept.isEmpty())
            QFile::remove(p.kept);
    return IoStatus::Ok({});
}
