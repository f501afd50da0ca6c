#pragma once
// Every message box of the windows goes through here, so a test can answer
// the next one in advance and read what was shown. With N47_UNANSWERED_BOX=fail
// in the environment (the unit tests set it) a box that no answer was set for
// ends the program at once with its text, instead of waiting for a click that
// never comes.
#include <QMessageBox>
#include <QString>

#include <initializer_list>

class MessageBox {
public:
    struct Shown {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    // The application's title, used by boxes without a caption of their own.
    static QString AppTitle();

    static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The next box returns this at once instead of opening.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // The next boxes return these in turn (a question that leads to another).
    static void setNextAnswers(std::initializer_list<QMessageBox::StandardButton> answers);
    // The last box shown (or answered in advance) and how many so far.
    static const Shown& Last();
    static int Count();
    static void ResetHistory();
};
