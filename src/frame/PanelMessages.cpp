/*
 * Reports a failure in a message box without an icon.
 */
#include "frame/PanelMessages.h"

#include "platform/widgets/MessageBox.h"

void PanelMessages::ShowFailure(const QString& text)
{
    MessageBox::Show(owner_, QMessageBox::NoIcon, MessageBox::AppTitle(), text, QMessageBox::Ok);
}
