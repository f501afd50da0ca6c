/*
 * Serves ticket plug-in files to callers that want their record, comment text, company names or a
 * drawing. Each of those calls gets its parse result from Read and must test it before using
 * value(), because a refused file comes back as a result too. The only state shared between calls
 * is the single entry kept inside Read, guarded by a mutex.
 */
#include "vor4ivi/Vor4Plugins.h"

#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace Vor4Plugins {

// Ticket plug-ins are description files (see docs/ticket-plugin.md). The last
// one read is kept while its file is unchanged (the same file, size,
// modification and change times, by stat(): no time conversions), so a step
// neither parses nor copies it again; an edited plug-in is read afresh and
// shows at the next drawing.
std::shared_ptr<const TicketPlugin::ReadResult> Read(const QString& file)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(file);
    // Without a regular file there is nothing to compare, so the result is made anew and the kept
    // entry stays as it is.
    if (file.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::make_shared<const TicketPlugin::ReadResult>(TicketPlugin::ReadFile(file));
    const auto same
        = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    struct Kept {
        QByteArray path;
        struct stat st;
        std::shared_ptr<const TicketPlugin::ReadResult> read;
    };
    static std::mutex mutex;
    static std::optional<Kept> kept;
    // Held through the parse as well, so a second thread asking for the same file waits and then
    // finds it kept.
    const std::lock_guard<std::mutex> lock(mutex);
    // Device and inode notice another file moved onto the same path, and the change time an edit
    // whose modification time was set back. The stat() came before the parse, so a later write
    // differs from the kept stamp and causes another read. Refused results are kept too.
    if (!kept || kept->path != name || kept->st.st_dev != st.st_dev || kept->st.st_ino != st.st_ino
        || kept->st.st_size != st.st_size || !same(kept->st.st_mtim, st.st_mtim)
        || !same(kept->st.st_ctim, st.st_ctim))
        kept = Kept { name, st,
            std::make_shared<const TicketPlugin::ReadResult>(TicketPlugin::ReadFile(file)) };
    return kept->read;
}

bool Info(const QString& file, Vor4PlgInfo* info)
{
    // `shared` must outlive `read`: a call for another file may replace the kept entry, and this
    // pointer then holds the result alive.
    const auto shared = Read(file);
    const TicketPlugin::ReadResult& read = *shared;
    if (!read) {
        qWarning().noquote() << "ticket plug-in" << file << "refused:" << read.error().message;
        return false;
    }
    // A null `info` just asks whether the plug-in is valid. The values are positional, so their
    // order must follow Vor4PlgInfo.
    if (info) {
        const TicketPlugin::Record& r = read.value().record;
        *info = Vor4PlgInfo { r.Reserved, r.PrevWidth, r.PrevHeight, r.CanDate, r.CanTime, r.CanRoute,
            r.CanStopName, r.CanBarcode, r.BarcodeCount, r.RouteMax, r.BarcodeMode, r.StopFrom, r.StopTo,
            r.CorpSwitch };
    }
    return true;
}

bool ShowComment(const QString& file, QWidget* textBox)
{
    const auto shared = Read(file);
    const TicketPlugin::ReadResult& read = *shared;
    if (!read || !textBox)
        return false;
    const QString& text = read.value().comment;
    // setPlainText shows markup in the comment literally, in the rich editor too.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(textBox))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(textBox))
        rich->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(textBox))
        line->setText(text);
    else
        return false;
    return true;
}

int AddCompanies(const QString& file, QWidget* comboBox)
{
    const auto shared = Read(file);
    const TicketPlugin::ReadResult& read = *shared;
    auto* combo = qobject_cast<QComboBox*>(comboBox);
    if (!read || !combo)
        return 0;
    // Adding names selects nothing: only the user selects in the list.
    const int selected = combo->currentIndex();
    // On an empty list Qt makes the first added item current, moving the index from -1 to 0; the
    // next line puts -1 back.
    combo->addItems(read.value().companies);
    combo->setCurrentIndex(selected);
    // Counts this file's names, not the list's entries; a repeated call appends them again.
    return static_cast<int>(read.value().companies.size());
}

bool Draw(const QString& file, QPaintDevice* device, const TicketPlugin::Fields& fields)
{
    if (!device)
        return false;
    const auto shared = Read(file);
    const TicketPlugin::ReadResult& read = *shared;
    if (!read)
        return false;
    QPainter painter(device);
    // The painter stays inactive when it cannot begin on the device, for instance while another
    // painter is active there.
    if (!painter.isActive())
        return false;
    TicketPlugin::Draw(read.value(), fields, painter);
    return true;
}

} // namespace Vor4Plugins
