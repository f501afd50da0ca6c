/*
 * Makes a fixed-size window that lists the panel's keys and says where the manual is.
 * HelpWindowTable describes four controls in twips, and the constructor passes them to
 * ControlBuilder together with MakeKeyTable, which fills the list from the same PanelKeys rows as
 * the tooltips. Afterwards the constructor fetches controls by their HelpControl value to set the
 * manual text, which depends on the files found at run time, and to connect the button.
 */
#include "frame/HelpWindow.h"

#include "frame/PanelKeys.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using K = ControlKind;
using H = HelpControl;

QString HelpControlName(HelpControl id)
{
    // The names stand in the enum's order, so lblManual, value 2, gives the third one. The
    // assertion catches a missing or extra name but not two swapped ones.
    static const QString names[] = { u"lblKeys"_s, u"tblKeys"_s, u"lblManual"_s, u"cmdClose"_s };
    static_assert(std::size(names) == static_cast<size_t>(HelpControl::cmdClose) + 1);
    return names[static_cast<size_t>(id)];
}

namespace {

// Takes name and number from the same enum value, so a row's two identities always agree.
ControlRow Row(ControlKind kind, HelpControl id, const QRect& twips, const QString& caption = QString())
{
    ControlRow row = ControlBuilder::Row(kind, HelpControlName(id), -1, QString(), twips, caption);
    row.id = static_cast<int>(id);
    return row;
}

// Twips, like the rectangles derived from them: the button starts at 7200 - 1320 = 5880 and is
// 1200 wide, which leaves the same 120 margin on the right as the labels have on the left.
constexpr int kWidth = 7200;
constexpr int kHeight = 6000;

QWidget* MakeKeyTable(const ControlRow&, QWidget* parent)
{
    const auto& keys = PanelKeys();
    auto* table = new QTableWidget(int(keys.size()), 2, parent);
    table->setHorizontalHeaderLabels({ u"キー"_s, u"操作"_s });
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(true);
    // The table widget takes ownership of the items.
    for (int r = 0; r < int(keys.size()); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(keys[size_t(r)].keys));
        table->setItem(r, 1, new QTableWidgetItem(keys[size_t(r)].does));
    }
    // Fitted only now that the texts are in. Row heights come last, because the height of wrapped
    // text depends on the column widths.
    table->resizeColumnToContents(0);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeRowsToContents();
    return table;
}

} // namespace

ControlTable HelpWindowTable()
{
    return {
        Row(K::Label, H::lblKeys, QRect(120, 90, kWidth - 240, 270),
            u"キー操作（集中操作盤と運賃表示器で使えます）"_s),
        Row(K::Custom, H::tblKeys, QRect(120, 390, kWidth - 240, 4230)).Named(u"キー操作の一覧"_s),
        Row(K::Label, H::lblManual, QRect(120, 4710, kWidth - 240, 690)).Wrap().Named(u"説明書の場所"_s),
        Row(K::Button, H::cmdClose, QRect(kWidth - 1320, kHeight - 480, 1200, 360), u"閉じる"_s),
    };
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"キー操作と説明書"_s);
    controls_ = ControlBuilder::Build(this, HelpWindowTable(), MakeKeyTable);
    setFixedSize(Twips::ToPx(kWidth), Twips::ToPx(kHeight));
    auto* manual = controls_.Get<QLabel>(H::lblManual);
    manual->setText(ManualText(QStringLiteral(N47_MANUAL_PAGE), QStringLiteral(N47_SOURCE_README)));
    // Lets the user mark and copy the path.
    manual->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(controls_.Get<QPushButton>(H::cmdClose), &QPushButton::clicked, this, &QWidget::close);
}

QString HelpWindow::ManualText(const QString& manPage, const QString& readme)
{
    // A folder or a missing file adds no line. With both files present the man page comes first,
    // one line each.
    QStringList lines;
    if (QFileInfo(manPage).isFile())
        lines << u"説明書（man N47）: "_s + manPage;
    if (QFileInfo(readme).isFile())
        lines << u"説明書（README）: "_s + readme;
    return lines.isEmpty() ? u"説明書: man N47"_s : lines.join(u'\n');
}
