#include "vor4ivi/Vor4Dialogs.h"

#include "platform/Cp932.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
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
    const QString path = QFileDialog::getOpenFileName(
        owner, title, initial, filters.join(QStringLiteral(";;")), nullptr, QFileDialog::DontUseNativeDialog);
    return Picked(owner, path);
}

QString PickFolder(QWidget* owner, const QString& prompt)
{
    const QString path = QFileDialog::getExistingDirectory(
        owner, prompt, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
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
