/*
 * Gives the ticket plug-in side its hold on the options dialog. The plug-in folder and Label10 go
 * through the settings store, while the list, the comment box and the frames are widgets looked up
 * in the dialog by name. Button clicks travel the other way, from the dialog into `seiriken`. The
 * page keeps nothing but two references, so the dialog and the store must outlive it.
 */
#include "frame/OptionPreviewPage.h"

#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/frmOption.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

OptionPreviewPage::OptionPreviewPage(frmOption& dialog, SettingsStore& settings, mdlSeiriken& seiriken)
    : dialog_(dialog)
    , settings_(settings)
{
    // The dialog is the context object, so both connections last as long as the dialog, not this
    // page; `seiriken` is captured by reference and has to live as long.
    QObject::connect(dialog_.Get<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, &dialog_,
        [&seiriken] { seiriken.Command1Click(); });
    QObject::connect(dialog_.Get<QPushButton>(QStringLiteral("Command11")), &QPushButton::clicked, &dialog_,
        [&seiriken] { seiriken.Command11Click(); });
}

QString OptionPreviewPage::PlgPath() const
{
    return settings_.Text(Setting::txtSeiriPlgDir);
}

void OptionPreviewPage::SetPlgPath(const QString& path)
{
    settings_.SetText(Setting::txtSeiriPlgDir, path);
}

void OptionPreviewPage::SetList1(const QStringList& lines)
{
    auto* list = dialog_.Get<QListWidget>(QStringLiteral("List1"));
    list->clear();
    list->addItems(lines);
}

Vor4Hwnd OptionPreviewPage::CommentBox()
{
    // The handle is the widget's address in another type, not a native window id.
    return reinterpret_cast<Vor4Hwnd>(dialog_.Control(QStringLiteral("txtPlginComment")));
}

void OptionPreviewPage::ClearComment()
{
    dialog_.Get<QPlainTextEdit>(QStringLiteral("txtPlginComment"))->clear();
}

void OptionPreviewPage::SetPluginFramesShown(bool shown)
{
    for (const QString& name : { QStringLiteral("Frame10"), QStringLiteral("Frame7") }) {
        dialog_.Control(name)->setEnabled(shown);
        dialog_.Control(name)->setVisible(shown);
    }
}

void OptionPreviewPage::SetLabel10(const QString& text)
{
    settings_.SetText(Setting::Label10, text);
}

QString OptionPreviewPage::Label10() const
{
    return settings_.Text(Setting::Label10);
}

QString OptionPreviewPage::PickFile(const QString& filterName, const QString& pattern, const QString& title)
{
    return dialog_.PickFile(frmOption::FilterList({ { filterName, pattern } }), title);
}

bool OptionPreviewPage::PickDate(QDate& date)
{
    // With no date picker installed this gives false at once and leaves `date` alone.
    return dialog_.pickers.date && dialog_.pickers.date(&dialog_, date);
}

void OptionPreviewPage::ShowError(const QString& title, const QString& text)
{
    MessageBox::Show(&dialog_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}
