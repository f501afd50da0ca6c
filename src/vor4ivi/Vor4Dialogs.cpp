#include "vor4ivi/Vor4Dialogs.h"

#include "platform/Cp932.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A picked path that code page 932 cannot carry would come back with "?" in
// it: it is refused with a message, as if nothing had been picked.
QString Picked(QWidget* owner, const QString& path)
{
    if (path.isEmpty() || Cp932::CanEncode(path))
        return path;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
        Cp932::RefusedPathText(path), QMessageBox::Ok, owner);
    box.exec();
    return {};
}

// Qt's own picker, its detail columns widened to their texts (names, sizes,
// kinds and dates in full, headers too) each time a folder is listed; the
// user may still drag them afterwards. Empty when cancelled.
QString RunPicker(QWidget* owner, const QString& title, const QString& initial, const QString& filters,
    QFileDialog::FileMode mode, QFileDialog::Options options)
{
    QFileDialog dialog(owner, title, initial, filters);
    dialog.setFileMode(mode);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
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
            const int want = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth()
                + sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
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
        QTimer::singleShot(0, splitter, fitPlaces);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QColor FromBgr(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int32_t ToBgr(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

namespace Vor4Dialogs {

void Message(QWidget* owner, const QString& text)
{
    QMessageBox box(
        QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok, owner);
    box.exec();
}

bool PickDate(QWidget* owner, Vor4Date& date)
{
    QDialog dlg(owner);
    auto* layout = new QVBoxLayout(&dlg);
    auto* calendar = new QCalendarWidget(&dlg);
    const QDate initial(date.year, date.month, date.day);
    if (initial.isValid())
        calendar->setSelectedDate(initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QDate d = calendar->selectedDate();
    date = Vor4Date { static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()),
        static_cast<int16_t>(d.dayOfWeek() % 7), static_cast<int16_t>(d.day()), 0, 0, 0, 0 };
    return true;
}

QString OpenFile(QWidget* owner, const QString& title, const QString& initial, const QStringList& filters)
{
    // Qt's own dialog on every desktop: it matches the patterns without regard
    // to case (".wav" finds "X.WAV"), as the files' home system does.
    const QString path
        = RunPicker(owner, title, initial, filters.join(QStringLiteral(";;")), QFileDialog::ExistingFile, {});
    return Picked(owner, path);
}

QString PickFolder(QWidget* owner, const QString& prompt)
{
    const QString path
        = RunPicker(owner, prompt, QString(), QString(), QFileDialog::Directory, QFileDialog::ShowDirsOnly);
    return Picked(owner, path);
}

bool ChooseColor(QWidget* owner, int32_t& color, int32_t* custColors)
{
    if (custColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, FromBgr(custColors[i]));
    const QColor chosen = QColorDialog::getColor(FromBgr(color), owner);
    if (custColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            custColors[i] = ToBgr(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return false;
    color = ToBgr(chosen);
    return true;
}

} // namespace Vor4Dialogs
