// Figures: a key in the fare-table editor until its fare table has painted
// the result, on a route of 301 stops with every fare of the triangle set,
// against a bare QTableView of the same size over a plain item model.
// In this process (offscreen unless QT_QPA_PLATFORM says otherwise): the key
// event goes in, the time runs until the table's viewport has painted.
#include "routes/widgets/RouteEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStops = 301;
constexpr int kRounds = 200;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void UntilPainted(PaintCounter& counter, int before)
{
    QElapsedTimer t;
    t.start();
    while (counter.paints == before && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
}

// As the window system delivers it, shortcuts included.
void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(to, key, mods);
}

// Microseconds from the key to the paint, for each round; `prepare` runs
// before the clock starts.
template <class Prepare, class Round>
std::vector<double> Measure(QTableView* view, Prepare prepare, Round round)
{
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    std::vector<double> us;
    for (int i = 0; i < kRounds; ++i) {
        prepare(i);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        const int before = counter.paints;
        t.start();
        round(i);
        UntilPainted(counter, before);
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    view->viewport()->removeEventFilter(&counter);
    std::sort(us.begin(), us.end());
    return us;
}

// The cell of edit i.
QModelIndex EditCell(const QTableView* view, int i)
{
    return view->model()->index(kStops - 1 - i % 100, i % 100);
}

// A typed value committed with Return: the time from the Return.
template <class Value> std::vector<double> MeasureEdit(QTableView* view, Value value)
{
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    std::vector<double> us;
    for (int i = 0; i < kRounds; ++i) {
        view->setCurrentIndex(EditCell(view, i));
        const QString text = value(i);
        Key(view, Qt::Key(Qt::Key_0 + text.at(0).digitValue()));
        QCoreApplication::processEvents();
        QLineEdit* line = nullptr;
        for (QLineEdit* l : view->findChildren<QLineEdit*>())
            if (l->isVisible())
                line = l;
        if (!line)
            continue;
        line->setText(text);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        const int before = counter.paints;
        t.start();
        Key(line, Qt::Key_Return);
        UntilPainted(counter, before);
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    view->viewport()->removeEventFilter(&counter);
    std::sort(us.begin(), us.end());
    return us;
}

double At(const std::vector<double>& v, double q)
{
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

void Print(const char* what, const std::vector<double>& v, const std::vector<double>& base)
{
    std::printf(
        "  %-44s median %7.0f us  p95 %7.0f us  max %7.0f us", what, At(v, 0.5), At(v, 0.95), v.back());
    if (!base.empty())
        std::printf("   ratio %.2f", At(v, 0.5) / At(base, 0.5));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    RouteEditor editor({});
    RouteDocument& doc = editor.Document();
    QString stops, fares;
    for (int s = 1; s <= kStops; ++s) {
        stops += QStringLiteral("%1\t停留所%2\t次は、停留所%2です。\t1\t0\n").arg(s);
        QStringList row;
        for (int k = 1; k <= std::min(s, 126); ++k)
            row << QString::number(170 + 10 * (s - k));
        fares += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    doc.Run(doc.PlanPaste(0, RouteField::TicketNo, stops), true);
    doc.Run(doc.PlanPaste(0, RouteField::FirstColumn, fares), true);
    editor.show();
    QTableView* matrix = editor.MatrixView();
    matrix->setFocus();
    matrix->setCurrentIndex(matrix->model()->index(0, 0));

    QStandardItemModel plain(kStops, RouteField::LastColumn);
    for (int s = 0; s < kStops; ++s)
        for (int c = 0; c < RouteField::LastColumn; ++c)
            plain.setItem(
                s, c, new QStandardItem(QString::number(c < std::min(s + 1, 126) ? 170 + 10 * (s - c) : 0)));
    QTableView bare;
    bare.setModel(&plain);
    bare.resize(matrix->size());
    bare.show();
    bare.setCurrentIndex(plain.index(0, 0));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    std::printf(
        "fare-table editor, %d stops x %d columns, key until the table painted, in process, platform %s:\n",
        kStops, RouteField::LastColumn, qUtf8Printable(QGuiApplication::platformName()));

    const auto down
        = [](QTableView* v) { return [v](int i) { Key(v, i % 100 < 50 ? Qt::Key_Down : Qt::Key_Up); }; };
    const auto nothing = [](int) {};
    const std::vector<double> bareDown = Measure(&bare, nothing, down(&bare));
    const std::vector<double> editorDown = Measure(matrix, nothing, down(matrix));
    const auto value = [](int i) { return QString::number(100 + i); };
    const std::vector<double> bareEdit = MeasureEdit(&bare, value);
    const std::vector<double> editorEdit = MeasureEdit(matrix, value);
    // Each undo takes back one of the edits just made; the editor's keys
    // are the active window's.
    QApplication::setActiveWindow(&editor);
    matrix->setFocus();
    // The cell an undo changes is brought into view first.
    const std::vector<double> editorUndo = Measure(
        matrix, [matrix](int i) { matrix->scrollTo(EditCell(matrix, kRounds - 1 - i)); },
        [matrix](int) { Key(matrix, Qt::Key_Z, Qt::ControlModifier); });

    Print("baseline: bare QTableView, Down/Up", bareDown, {});
    Print("editor: Down/Up in the fare table", editorDown, bareDown);
    Print("baseline: bare QTableView, value + Return", bareEdit, {});
    Print("editor: value + Return (checked, undo step)", editorEdit, bareEdit);
    Print("editor: Ctrl+Z of one value", editorUndo, bareEdit);
    const double worst = std::max({ At(editorDown, 0.95), At(editorEdit, 0.95), At(editorUndo, 0.95) });
    std::printf("  editor's worst p95: %.1f ms (goal: 16 ms)\n", worst / 1000.0);
    return 0;
}
