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
    if (auto* pick = dialog_.Get<QPushButton>(QStringLiteral("Command1")))
        QObject::connect(pick, &QPushButton::clicked, &dialog_, [&model] { model.Command1Click(); });
    if (auto* clear = dialog_.Get<QPushButton>(QStringLiteral("Command11")))
        QObject::connect(clear, &QPushButton::clicked, &dialog_, [&model] { model.Command11Click(); });
    dialog_.SetPlgin = [&model](const QString& path) { return model.SetPlgin(path); };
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
    if (auto* list = dialog_.Get<QListWidget>(QStringLiteral("List1"))) {
        list->clear();
        list->addItems(lines);
    }
}

Vor4Hwnd OptionPreviewPage::CommentBox()
{
    return reinterpret_cast<Vor4Hwnd>(dialog_.Control(QStringLiteral("txtPlginComment")));
}

void OptionPreviewPage::ClearComment()
{
    if (auto* box = dialog_.Get<QPlainTextEdit>(QStringLiteral("txtPlginComment")))
        box->clear();
}

void OptionPreviewPage::SetPluginFramesShown(bool shown)
{
    for (const QString& name : { QStringLiteral("Frame10"), QStringLiteral("Frame7") })
        if (QWidget* frame = dialog_.Control(name)) {
            frame->setEnabled(shown);
            frame->setVisible(shown);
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
    if (!dialog_.pickers.file)
        return QString();
    // Description and pattern, each ended by NUL, one more NUL at the end.
    const QString filter = filterName + QChar(0) + pattern + QChar(0) + QChar(0);
    return dialog_.pickers.file(&dialog_, filter, title);
}

bool OptionPreviewPage::PickDate(QDate& date)
{
    return dialog_.pickers.date && dialog_.pickers.date(&dialog_, date);
}

void OptionPreviewPage::ShowError(const QString& title, const QString& text)
{
    MessageBox::Show(&dialog_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}
