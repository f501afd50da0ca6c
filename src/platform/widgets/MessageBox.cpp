/*
 * Records each requested box, then settles it in a fixed order: a queued answer, a fatal stop, or
 * a real modal dialog. The queue, last record and count are shared by all callers until
 * ResetHistory clears them.
 */
#include "platform/widgets/MessageBox.h"

#include <QtGlobal>

#include <deque>

namespace {
std::deque<QMessageBox::StandardButton> nextAnswers;
MessageBox::Shown last;
int count = 0;

bool RefuseUnanswered()
{
    // Read once, when a box first finds the queue empty; later changes to the variable have no
    // effect.
    static const bool refuse = qEnvironmentVariable("N47_UNANSWERED_BOX") == QLatin1String("fail");
    return refuse;
}
} // namespace

QString MessageBox::AppTitle()
{
    return QStringLiteral("N47");
}

QMessageBox::StandardButton MessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // Recorded before exec() blocks, so Last() and Count() already cover a box that is still open.
    last = Shown { icon, title, text, buttons };
    ++count;
    if (!nextAnswers.empty()) {
        const auto answer = nextAnswers.front();
        nextAnswers.pop_front();
        return answer;
    }
    if (RefuseUnanswered())
        qFatal("unexpected message box \"%s\": %s", qUtf8Printable(title), qUtf8Printable(text));
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    setNextAnswers({ answer });
}

void MessageBox::setNextAnswers(std::initializer_list<QMessageBox::StandardButton> answers)
{
    // Replaces whatever is still queued: { Yes, No } followed by { Ok } leaves only Ok.
    nextAnswers.assign(answers.begin(), answers.end());
    // A lone NoButton empties the queue; in a longer list it stays and is returned as an answer.
    if (nextAnswers.size() == 1 && nextAnswers.front() == QMessageBox::NoButton)
        nextAnswers.clear();
}
const MessageBox::Shown& MessageBox::Last()
{
    return last;
}
int MessageBox::Count()
{
    return count;
}

void MessageBox::ResetHistory()
{
    last = Shown {};
    count = 0;
    nextAnswers.clear();
}
