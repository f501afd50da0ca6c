/*
 * Lets the ticket model work the options page without knowing its widgets. Button clicks go to the
 * model, which can call back here to read or store the path, fill the list and remarks, ask for a
 * file or report an error. The path is read from and written to the settings store, not a control.
 * Controls fetched with Get are used only if found, so an absent list or remarks box is passed
 * over quietly.
 */
#include "ticket/widgets/OptionPreviewPage.h"

#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/frmOption.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

OptionPreviewPage::OptionPreviewPage(frmOption& dialog, SettingsStore& settings, mdlSeiriken& model)
    : dialog_(dialog)
    , settings_(settings)
{
    // The dialog is the connection's context, so the link ends with it; the model is held by
    // reference and must live as long as clicks can arrive.
    if (auto* pick = dialog_.Get<QPushButton>(OptionControl::Command1))
        QObject::connect(pick, &QPushButton::clicked, &dialog_, [&model] { model.Command1Click(); });
    if (auto* clear = dialog_.Get<QPushButton>(OptionControl::Command11))
        QObject::connect(clear, &QPushButton::clicked, &dialog_, [&model] { model.Command11Click(); });
}

QString OptionPreviewPage::PlgPath() const
{
    return settings_.Text(Setting::TicketPlugin);
}

void OptionPreviewPage::SetPlgPath(const QString& path)
{
    settings_.SetText(Setting::TicketPlugin, path);
}

void OptionPreviewPage::SetList1(const QStringList& lines)
{
    if (auto* list = dialog_.Get<QListWidget>(OptionControl::List1)) {
        list->clear();
        list->addItems(lines);
    }
}

Vor4Hwnd OptionPreviewPage::CommentBox()
{
    return reinterpret_cast<Vor4Hwnd>(dialog_.Control(OptionControl::txtPlginComment));
}

void OptionPreviewPage::ClearComment()
{
    if (auto* box = dialog_.Get<QPlainTextEdit>(OptionControl::txtPlginComment))
        box->clear();
}

QString OptionPreviewPage::PickFile(const QString& filterName, const QString& pattern, const QString& title)
{
    // Without a picker the result is the same empty path as after a cancelled dialog.
    if (!dialog_.Pickers().file)
        return QString();
    // Description and pattern, each ended by NUL, one more NUL at the end.
    const QString filter = filterName + QChar(0) + pattern + QChar(0) + QChar(0);
    const QString path = dialog_.Pickers().file(&dialog_, filter, title);
    // A path the settings file cannot hold is refused as the other pickers refuse it.
    return path.isEmpty() || dialog_.Acceptable(path) ? path : QString();
}

void OptionPreviewPage::ShowError(const QString& title, const QString& text)
{
    MessageBox::Show(&dialog_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}
