// Shows one message box that nothing answers: run with N47_UNANSWERED_BOX=fail
// it must end at once, naming the box, instead of waiting for a click.
#include "platform/widgets/MessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MessageBox::Show(
        nullptr, QMessageBox::Warning, QStringLiteral("probe title"), QStringLiteral("probe text"));
    return 0;
}
