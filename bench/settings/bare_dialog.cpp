// Anchor of the options dialog's open: a panel-sized window whose one button
// opens a plain dialog of the same controls (the options table built by the
// same builder, in the same face, size and colours), made at the first click
// and shown again by later ones; its OK button closes it. No store, no
// binding, no handlers: the least such a dialog costs to appear.
#include "platform/Twips.h"
#include "platform/Typefaces.h"
#include "platform/widgets/ControlTable.h"
#include "settings/widgets/OptionTables.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QDialog> MakeDialog()
{
    auto dialog
        = std::make_unique<QDialog>(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setWindowTitle(u"オプション"_s);
    dialog->setModal(true);
    QFont f(Typefaces::Face(u"ＭＳ Ｐゴシック"_s));
    f.setPixelSize(Twips::PointsToPx(9));
    dialog->setFont(f);
    ControlBuilder::SetBackColor(dialog.get(), 0xC0C0C0);
    dialog->setFixedSize(Twips::ToPx(9570 - 90), Twips::ToPx(5610));
    const ControlSet controls = ControlBuilder::Build(
        dialog.get(), frmOptionTable(), [](const ControlRow& row, QWidget* parent) -> QWidget* {
            if (row.name == u"txtPlginComment"_s)
                return new QPlainTextEdit(parent);
            return new QWidget(parent);
        });
    QObject::connect(controls.Get<QPushButton>(OptionControl::Command4), &QPushButton::clicked, dialog.get(),
        &QDialog::accept);
    return dialog;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Typefaces::Install();
    QWidget panel;
    panel.setWindowTitle(u"bare dialog launcher"_s);
    panel.setFixedSize(353, 173);
    auto* open = new QPushButton(u"設定..."_s, &panel);
    open->setGeometry(panel.rect());
    std::unique_ptr<QDialog> dialog;
    QObject::connect(open, &QPushButton::clicked, [&] {
        if (!dialog)
            dialog = MakeDialog();
        dialog->exec();
    });
    panel.show();
    return app.exec();
}
