/*
 * Prepares the board's digit cells and numbers the labels that go with them. The texts and
 * numbering of a scheme come from SeirikenText, the typeface from Typefaces, and problems go to an
 * error box that SetErrorBox can swap. Gaps are treated differently: a null cell is skipped, a
 * null label stops the numbering.
 */
#include "controls/widgets/mdlN47_000.h"

#include "controls/core/SeirikenText.h"
#include "controls/widgets/M_Degit.h"
#include "platform/Typefaces.h"

#include <QLabel>
#include <QMessageBox>

namespace mdlN47_000 {

namespace {

// Built on first use, so it is ready however early SetErrorBox is called. While it is empty,
// ShowError opens a real message box.
ErrorBox& Box()
{
    static ErrorBox box;
    return box;
}

void ShowError(int code, const QString& description)
{
    const QString title = QStringLiteral("エラー！");
    const QString text
        = QStringLiteral("エラーです！\n\nコード：%1\n\n内容：%2\n\nモジュール：IniIO-SeirikenNumSet( )")
              .arg(code)
              .arg(description);
    if (Box()) {
        Box()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

// Label i, or none after the missing element's error is shown.
QLabel* LabelAt(const Labels& labels, int i)
{
    QLabel* label = labels[static_cast<size_t>(i)];
    if (!label)
        ShowError(340, QStringLiteral("コントロール配列の要素 '%1' は存在しません。").arg(i));
    return label;
}

void SetFont(QLabel* label, int points)
{
    QFont font = label->font(); // bold and the rest stay as they are
    font.setFamily(Typefaces::Face(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPointSize(points);
    label->setFont(font);
}

} // namespace

void InitDegitCells(const Cells& degit)
{
    for (int i = 1; i <= 126; ++i) {
        M_Degit* cell = degit[static_cast<size_t>(i)];
        if (!cell)
            continue;
        cell->SetDegitStyle(1);
        cell->ResetDegit(false);
    }
}

void SeirikenNumSet(const Labels& labels, short scheme, short zeroPrefix)
{
    Typefaces::Install();
    // A missing label ends the work where it is met, with its error.
    QLabel* first = LabelAt(labels, 1);
    if (!first)
        return;
    // Label 1 is styled before the scheme is checked, so its font, and from scheme 2 on its text,
    // change even when the numbering below turns out not valid.
    if (scheme < 2) {
        SetFont(first, 11);
    } else {
        QFont font = first->font();
        font.setFamily(Typefaces::Face(QStringLiteral("ＭＳ Ｐゴシック")));
        first->setFont(font);
        first->setText(SeirikenText::Label1Text(scheme));
        SetFont(first, 10);
    }
    const SeirikenText::Numbering n = SeirikenText::NumberingOf(scheme);
    if (!n.valid)
        return;
    for (int i = n.firstLabel; i <= 126; ++i) {
        QLabel* label = LabelAt(labels, i);
        // Labels before the gap keep their new numbers.
        if (!label)
            return;
        // The number is the label's index plus the scheme's offset: an offset of -1 would put 1 on
        // label 2.
        label->setText(SeirikenText::NumberText(i + n.offset, zeroPrefix != 0));
    }
}

QStringList Combo2Items()
{
    return SeirikenText::SchemeItems();
}

void SetErrorBox(ErrorBox box)
{
    Box() = std::move(box);
}

} // namespace mdlN47_000
