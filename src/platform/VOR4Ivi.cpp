// Resource library: dialogs and helpers behind a C interface.
#include "platform/VOR4Ivi.h"

#include "platform/Cp932.h"
#include "ticket/core/TicketPlugin.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QSysInfo>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// The handle is the widget's address itself, reinterpreted without a check, so a caller must pass
// a live QWidget or null. Null comes out as a null widget, which the dialogs take as having no
// owner.
QWidget* Owner(Vor4Hwnd h)
{
    return reinterpret_cast<QWidget*>(h);
}

// A null pointer gives an empty text, so the functions below pass optional arguments straight
// through. Otherwise the text ends at its first NUL.
QString FromCp(const char* s)
{
    return s ? Cp932::Decode(s, static_cast<qsizetype>(std::strlen(s))) : QString();
}

// A picked path that code page 932 cannot carry would come back with "?" in
// it: it is refused with a message, as if nothing had been picked.
// Qt's own picker, its detail columns widened to their texts (names, sizes,
// kinds and dates in full, headers too) each time a folder is listed; the
// user may still drag them afterwards. Empty when cancelled.
QString RunPicker(QWidget* owner, const QString& title, const QString& initial, const QString& filters,
    QFileDialog::FileMode mode, QFileDialog::Options options)
{
    QFileDialog dialog(owner, title, initial, filters);
    dialog.setFileMode(mode);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    // The inner views are found by the object names Qt gives them, which exist only in its
    // non-native dialog. If a name is not found, that adjustment is skipped and the picker still
    // works.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (tree && model) {
        const auto fit = [tree] {
            for (int c = 0; c < tree->header()->count(); ++c)
                tree->resizeColumnToContents(c);
        };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, fit, Qt::QueuedConnection);
        fit();
    }
    // The places on the left as wide as their names, once the dialog is
    // laid out and whenever places are added.
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (sidebar && splitter && splitter->count() == 2 && sidebar->model()) {
        const auto fitPlaces = [sidebar, splitter] {
            QList<int> sizes = splitter->sizes();
            // The widest place name, the frame on both sides and room for a scroll bar. With a
            // hint of 120, a frame of 1 and a bar of 16, want is 138, and panes of 90 and 500
            // become 138 and 452.
            const int want = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth()
                + sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // The places only ever grow, and only when the file pane is wider than the wanted
            // width, so the file pane cannot be squeezed to nothing.
            if (sizes.size() == 2 && sizes[0] < want && sizes[1] > want) {
                sizes[1] -= want - sizes[0];
                sizes[0] = want;
                splitter->setSizes(sizes);
            }
        };
        QObject::connect(
            sidebar->model(), &QAbstractItemModel::rowsInserted, splitter, fitPlaces, Qt::QueuedConnection);
        QObject::connect(
            sidebar->model(), &QAbstractItemModel::modelReset, splitter, fitPlaces, Qt::QueuedConnection);
        // The zero timer fires inside exec(), when the splitter has real sizes. The splitter is
        // its context, so the call is dropped if the dialog is gone first.
        QTimer::singleShot(0, splitter, fitPlaces);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty text when the list is empty, the same result as a cancel.
    return dialog.selectedFiles().value(0);
}

// Turns the picker's path into the bytes handed to the caller. Empty bytes mean either a cancel,
// which passes silently, or a path refused after the message; the caller cannot tell the two
// apart.
QByteArray Picked(QWidget* owner, const QString& path)
{
    if (path.isEmpty() || Cp932::CanEncode(path))
        return Cp932::Encode(path);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
        Cp932::RefusedPathText(path), QMessageBox::Ok, owner);
    box.exec();
    return {};
}

// Returned texts live here until the next call on this thread.
const char* Keep(const QByteArray& bytes)
{
    // One buffer serves all the text-returning functions here, so a path from Lm3FileDlg is
    // overwritten by a following GetOsInfo on the same thread and must be copied first. Empty
    // bytes give an empty string, not null.
    thread_local std::string buffer;
    buffer.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer.c_str();
}

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lowest 24
// are ignored.
QColor FromBgr(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The reverse of FromBgr: red 255, green 128, blue 0 gives 0x0080FF. Alpha is not carried.
int32_t ToBgr(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

extern "C" {

// Blocks until the box is closed and then returns 1 however it was closed; 0 means there was no
// application to show it.
int32_t Call_dlg110(Vor4Hwnd owner, int32_t /*kind*/, const char* text)
{
    if (!qApp)
        return 0;
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), FromCp(text),
        QMessageBox::Ok, Owner(owner));
    box.exec();
    return 1;
}

int32_t Call_dlg111(Vor4Hwnd owner, Vor4Date* date)
{
    if (!qApp || !date)
        return 0;
    QDialog dlg(Owner(owner));
    auto* layout = new QVBoxLayout(&dlg);
    auto* calendar = new QCalendarWidget(&dlg);
    // An impossible date, such as month 0, is not an error: the calendar then stays on today, its
    // own default.
    const QDate initial(date->year, date->month, date->day);
    if (initial.isValid())
        calendar->setSelectedDate(initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts the dialog just as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    // The caller's date is written only after acceptance. Qt counts Monday as 1 to Sunday as 7, so
    // the remainder by 7 makes Sunday 0 and leaves Saturday 6. The last four fields are set to
    // zero.
    const QDate d = calendar->selectedDate();
    *date = Vor4Date { static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()),
        static_cast<int16_t>(d.dayOfWeek() % 7), static_cast<int16_t>(d.day()), 0, 0, 0, 0 };
    return 1;
}

// Returns the picked path in code page 932, or an empty string when nothing usable was picked. A
// filter of "Sound", NUL, "*.wav;*.mp3", NUL becomes the Qt filter "Sound (*.wav *.mp3)".
const char* Lm3FileDlg(Vor4Hwnd owner, int32_t /*flags*/, const char* filter, int32_t filterSize,
    const char* initial, const char* title)
{
    if (!qApp)
        return Keep({});
    // Description/pattern pairs, each NUL-terminated, within the given size;
    // an empty description or pattern, or a missing NUL, ends the list.
    QStringList filters;
    if (filter && filterSize > 0) {
        const char* p = filter;
        const char* const end = filter + filterSize;
        // Copies the bytes up to the next NUL and moves p past it. The search is bounded by end,
        // so a list without its last NUL is not read beyond filterSize.
        const auto next = [&p, end](QByteArray* out) {
            const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
            if (!nul)
                return false;
            *out = QByteArray(p, static_cast<const char*>(nul) - p);
            p = static_cast<const char*>(nul) + 1;
            return true;
        };
        QByteArray desc, pattern;
        // Both halves must be read before a filter is added, so a description without its pattern
        // is dropped. The tests run left to right, and p is compared with end before each read.
        while (p < end && next(&desc) && !desc.isEmpty() && p < end && next(&pattern) && !pattern.isEmpty()) {
            const QString patterns = FromCp(pattern.constData()).replace(QLatin1Char(';'), QLatin1Char(' '));
            filters << FromCp(desc.constData()) + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    // Qt's own dialog on every desktop: it matches the patterns without regard
    // to case (".wav" finds "X.WAV"), as the files' home system does.
    const QString path = RunPicker(Owner(owner), FromCp(title), FromCp(initial),
        filters.join(QStringLiteral(";;")), QFileDialog::ExistingFile, {});
    return Keep(Picked(Owner(owner), path));
}

// Same result rules as Lm3FileDlg, but with no starting folder given, and only folders are listed.
const char* Lm3FolderDlg(Vor4Hwnd owner, const char* prompt)
{
    if (!qApp)
        return Keep({});
    const QString path = RunPicker(Owner(owner), FromCp(prompt), QString(), QString(), QFileDialog::Directory,
        QFileDialog::ShowDirsOnly);
    return Keep(Picked(Owner(owner), path));
}

int32_t Lm3ChooseColor(Vor4Hwnd owner, int32_t* color, int32_t* custColors)
{
    if (!qApp || !color)
        return 0;
    // Qt keeps its custom colours for the whole process, so the caller's are loaded before the
    // dialog opens. The array must hold 16 entries, or as many as Qt has if that is fewer.
    if (custColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, FromBgr(custColors[i]));
    const QColor chosen = QColorDialog::getColor(FromBgr(*color), Owner(owner));
    // The custom colours are copied back before the cancel test, so those defined in a cancelled
    // dialog are still kept. The main colour stays untouched on cancel.
    if (custColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            custColors[i] = ToBgr(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return 0;
    *color = ToBgr(chosen);
    return 1;
}

const char* GetOsInfo(void)
{
    return Keep(Cp932::Encode(QSysInfo::prettyProductName()));
}

// Counts bytes, not characters: a double-byte character followed by one letter gives 3. Null
// counts as 0.
int32_t LenB_ASCII(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

const char* MidB_ASCII(const char* text, int32_t start, int32_t count)
{
    if (!text)
        return Keep({});
    const QByteArray bytes(text);
    return Keep(Cp932::MidBBytes(bytes, start, count));
}

} // extern "C"

namespace {

// Ticket plug-ins are description files (see docs/ticket-plugin.md). The last
// one read is kept while its file is unchanged (the same file, size,
// modification and change times, by stat(): no time conversions), so a step
// neither parses nor copies it again; an edited plug-in is read afresh and
// shows at the next drawing.
std::shared_ptr<const TicketPlugin::ReadResult> ReadPlugin(const QString& file)
{
    // A path that is empty, cannot be examined or is not a regular file goes straight to the
    // reader and is not kept, so the caller gets the reader's own error and the kept plug-in stays
    // in place.
    struct stat st { };
    const QByteArray name = QFile::encodeName(file);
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
    // The lock is held during the read too, so a second thread asking for the same file waits and
    // then shares the result. The shared pointer keeps that result alive for its user after
    // another plug-in takes its place.
    const std::lock_guard<std::mutex> lock(mutex);
    // Inode and change time catch a file replaced by one of equal size and modification time. The
    // file is examined before it is read, so a later change shows up as a difference at the next
    // call. A failed read is kept as well, until the file changes.
    if (!kept || kept->path != name || kept->st.st_dev != st.st_dev || kept->st.st_ino != st.st_ino
        || kept->st.st_size != st.st_size || !same(kept->st.st_mtim, st.st_mtim)
        || !same(kept->st.st_ctim, st.st_ctim))
        kept = Kept { name, st,
            std::make_shared<const TicketPlugin::ReadResult>(TicketPlugin::ReadFile(file)) };
    return kept->read;
}

} // namespace

extern "C" {

int32_t LM4_GetPlgInfo(const char* path, Vor4PlgInfo* info)
{
    const QString file = FromCp(path);
    const auto shared = ReadPlugin(file);
    const TicketPlugin::ReadResult& read = *shared;
    if (!read) {
        qWarning().noquote() << "ticket plug-in" << file << "refused:" << read.error().message;
        return 0;
    }
    // With a null info the call only tests whether the plug-in can be read.
    if (info) {
        const TicketPlugin::Record& r = read.value().record;
        *info = Vor4PlgInfo { r.Reserved, r.PrevWidth, r.PrevHeight, r.CanDate, r.CanTime, r.CanRoute,
            r.CanStopName, r.CanBarcode, r.BarcodeCount, r.RouteMax, r.BarcodeMode, r.StopFrom, r.StopTo,
            r.CorpSwitch };
    }
    return 1;
}

// Puts the plug-in's comment into whichever of three text widgets the handle is, replacing its
// text. An unreadable plug-in, a null handle or another kind of widget gives 0.
int32_t LM4_SetPlgComment(const char* path, Vor4Hwnd textBox)
{
    const auto shared = ReadPlugin(FromCp(path));
    const TicketPlugin::ReadResult& read = *shared;
    QWidget* box = Owner(textBox);
    if (!read || !box)
        return 0;
    const QString& text = read.value().comment;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        return 0;
    return 1;
}

int32_t LM4_SetCorpAddList(const char* path, Vor4Hwnd comboBox)
{
    const auto shared = ReadPlugin(FromCp(path));
    const TicketPlugin::ReadResult& read = *shared;
    auto* combo = qobject_cast<QComboBox*>(Owner(comboBox));
    if (!read || !combo)
        return 0;
    // Adding names selects nothing: only the user selects in the list.
    const int selected = combo->currentIndex();
    // The names go after those already in the list. Qt selects the first item when an empty combo
    // box is filled, so an index of -1 would become 0 if it were not put back.
    combo->addItems(read.value().companies);
    combo->setCurrentIndex(selected);
    return static_cast<int32_t>(read.value().companies.size());
}

// The surface must be the address of the QPaintDevice itself. A QWidget has QPaintDevice as its
// second base, so its pointer has to be converted to QPaintDevice* before it is made an integer,
// or the address will be wrong.
int32_t LM4_DrawSeiriken(const char* path, intptr_t surface, const char* stopName, const char* date,
    const char* time, int32_t route, int16_t ticketNo, int16_t stopSeq, int16_t corpIndex)
{
    auto* device = reinterpret_cast<QPaintDevice*>(surface);
    if (!device)
        return 0;
    const auto shared = ReadPlugin(FromCp(path));
    const TicketPlugin::ReadResult& read = *shared;
    if (!read)
        return 0;
    TicketPlugin::Fields fields;
    fields.stopName = FromCp(stopName);
    fields.date = FromCp(date);
    fields.time = FromCp(time);
    fields.route = route;
    fields.ticketNo = ticketNo;
    fields.stopSeq = stopSeq;
    fields.corpIndex = corpIndex;
    QPainter painter(device);
    // Painting cannot begin on some devices, a null pixmap for one; that returns 0 and nothing is
    // drawn.
    if (!painter.isActive())
        return 0;
    TicketPlugin::Draw(read.value(), fields, painter);
    return 1;
}

} // extern "C"
