// The window "運賃表の編集": typing into the tables with the checks, the
// bar's edits, undo, the changed mark and the question on close.
#include "platform/widgets/MessageBox.h"
#include "routes/widgets/RouteEditor.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

namespace F = RouteField;

// Opens the cell for editing and returns the line edit that the view made for it, or null if the
// cell did not open. The index has to be current first, since that is the cell edited.
QLineEdit* OpenEditor(QTableView* view, int row, int column)
{
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, column));
    view->edit(view->currentIndex());
    return view->findChild<QLineEdit*>();
}

// Types `text` into the cell and presses Return.
QLineEdit* Type(QTableView* view, int row, int column, const QString& text)
{
    QLineEdit* line = OpenEditor(view, row, column);
    if (!line)
        return nullptr;
    // Selecting first makes the insertion replace the old value and not add to it.
    line->selectAll();
    line->insert(text); // (key clicks take ASCII only)
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits from a queued call
    // After a refused value this editor is still open and can be examined. After an accepted one
    // the view closes it, so callers should then test the pointer for null only and not use it.
    return line;
}

void Click(RouteEditor& e, EditorControl id)
{
    // A real click is sent to the button and no slot is called directly, so the test also covers
    // the button being enabled and connected.
    auto* b = qobject_cast<QPushButton*>(e.Control(id));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestRouteEditor : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so the counts of questions start from 0 every time.
    void init() { MessageBox::ResetHistory(); }
    void BadValueStaysWhereItIsTyped_data();
    void BadValueStaysWhereItIsTyped();
    void GoodValueIsOneUndoStep();
    void BarEditsAndTheViewsFollow();
    void QuestionOnClose_data();
    void QuestionOnClose();
    void OpensRoutesOfTheFolder();
    void NamesAndTimesFromTheBar();
};

void TestRouteEditor::BadValueStaysWhereItIsTyped_data()
{
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // The columns of the matrix count from 0 and the fares from 1: column 0 here is fare 1.
    QTest::newRow("fare too big") << true << 0 << QStringLiteral("40000")
                                  << QStringLiteral("運賃は 0 から 32767");
    QTest::newRow("fare not a number") << true << 2 << QStringLiteral("abc") << QStringLiteral("運賃は");
    QTest::newRow("name not in code page 932")
        << false << int(StopsTableModel::Name) << QStringLiteral("Café") << QStringLiteral("U+00E9");
    QTest::newRow("announcement with a quote")
        << false << int(StopsTableModel::Name) + 1 /* a route without languages */ << QStringLiteral("a\"b")
        << QStringLiteral("「\"」");
    // Without languages the name is followed by announcement, step flag, sound flag and arrival,
    // hence 4. The hour may have one digit but the minutes may not, so 7:1:00 is refused.
    QTest::newRow("arrival not a time") << false << int(StopsTableModel::Name) + 4 << QStringLiteral("7:1:00")
                                        << QStringLiteral("時刻「7:1:00」は HH:MM:SS ではありません");
}

void TestRouteEditor::BadValueStaysWhereItIsTyped()
{
    QFETCH(bool, matrix);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    RouteEditor e({});
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // A new route has no stops. Two are inserted so that row 1 exists in both tables.
    Click(e, EditorControl::Insert);
    Click(e, EditorControl::Insert);
    const QByteArray before = e.Document().FareBytes() + e.Document().TapeBytes();
    const int undoSteps = e.UndoStack().count();

    QTableView* view = matrix ? e.MatrixView() : e.StopsView();
    QLineEdit* line = Type(view, 1, column, text);
    QVERIFY(line);
    QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    // The editor stays open with what was typed, and nothing changed.
    QVERIFY(view->findChild<QLineEdit*>() == line && line->isVisible());
    QCOMPARE(line->text(), text);
    QCOMPARE(e.Document().FareBytes() + e.Document().TapeBytes(), before);
    // A refused value must not leave an undo step that does nothing.
    QCOMPARE(e.UndoStack().count(), undoSteps);
}

void TestRouteEditor::GoodValueIsOneUndoStep()
{
    RouteEditor e({});
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QVERIFY(!e.isWindowModified());
    // Qt shows the changed mark in place of [*]. The title property keeps the placeholder, whether
    // the window is changed or not.
    QCOMPARE(e.windowTitle(), QStringLiteral("運賃表の編集 - 新規[*]"));
    Click(e, EditorControl::Insert);
    Click(e, EditorControl::Insert);
    // Makes the two inserted stops the saved state, so that the mark depends only on the edits
    // that follow.
    e.UndoStack().setClean();
    QVERIFY(!e.isWindowModified());

    // The blank before the number is dropped: the document holds 230 and not the text as typed.
    QVERIFY(Type(e.MatrixView(), 1, 0, QStringLiteral(" 230")));
    QCOMPARE(e.Document().Text(1, 1), QStringLiteral("230"));
    QVERIFY(e.isWindowModified());
    QVERIFY(Type(e.StopsView(), 1, StopsTableModel::Name, QStringLiteral("本町")));
    // The row headings of the matrix are made of ticket number and name, so a name typed in the
    // other table must show up here.
    QCOMPARE(
        e.MatrixModel().headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2 本町"));

    // Ctrl+Z takes back one edit at a time; the mark goes with the last.
    e.StopsView()->setFocus();
    // The key goes to the stops table both times, yet the second press takes back a fare typed in
    // the matrix. The two tables share one undo stack, and its order is that of the edits.
    QTest::keyClick(e.StopsView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Document().Text(1, F::Name), QString());
    QCOMPARE(e.Document().Text(1, 1), QStringLiteral("230"));
    QTest::keyClick(e.StopsView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Document().Text(1, 1), QStringLiteral("0"));
    QVERIFY(!e.isWindowModified());
    QTest::keyClick(e.StopsView(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.Document().Text(1, 1), QStringLiteral("230"));
}

void TestRouteEditor::BarEditsAndTheViewsFollow()
{
    RouteEditor e({});
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.Paste(e.StopsView(), QStringLiteral("1\tA\n2\tB\n3\tC\n"));
    QCOMPARE(e.StopsView()->model()->rowCount(), 3);
    QCOMPARE(e.MatrixView()->model()->rowCount(), 3);

    // Outside the triangle (tickets not yet issued) is shaded.
    QVERIFY(e.MatrixModel().data(e.MatrixModel().index(0, 1), Qt::BackgroundRole).isValid());
    // Row 1 in column 1 is fare 2 of the second stop, the last one inside its triangle. Row 0 in
    // the same column lies one past the end of the first stop's.
    QVERIFY(!e.MatrixModel().data(e.MatrixModel().index(1, 1), Qt::BackgroundRole).isValid());

    // Down moves the current stop, with its fares.
    e.Document().Set(0, 1, QStringLiteral("170"));
    e.StopsView()->setCurrentIndex(e.StopsModel().index(0, StopsTableModel::Name));
    Click(e, EditorControl::Down);
    QCOMPARE(e.StopsModel().index(1, StopsTableModel::Name).data().toString(), QStringLiteral("A"));
    QCOMPARE(e.MatrixModel().index(1, 0).data().toString(), QStringLiteral("170"));
    // The current row follows the moved stop. The next click on Remove therefore takes away A and
    // not the stop that came into its old row.
    QCOMPARE(e.StopsView()->currentIndex().row(), 1);
    Click(e, EditorControl::Remove);
    QCOMPARE(e.StopsModel().rowCount(), 2);
    // C is now in row 1 with fare 0; the 170 went with the removed stop.
    QCOMPARE(e.MatrixModel().index(1, 0).data().toString(), QStringLiteral("0"));

    // The value box and the band fill the triangle's diagonal.
    static_cast<QLineEdit*>(e.Control(EditorControl::Value))->setText(QStringLiteral("190"));
    // The band limits are left as the window sets them, which gives the diagonal: fare 1 of the
    // first stop and fare 2 of the second.
    Click(e, EditorControl::FillBand);
    QCOMPARE(e.Document().Text(0, 1), QStringLiteral("190"));
    QCOMPARE(e.Document().Text(1, 2), QStringLiteral("190"));
    static_cast<QLineEdit*>(e.Control(EditorControl::Value))->setText(QStringLiteral("-3"));
    Click(e, EditorControl::FillBand);
    QVERIFY2(e.Message().contains(QStringLiteral("運賃は 0 から")), qPrintable(e.Message()));

    // A paste past the last stop adds stops; one undo takes it all back.
    e.MatrixView()->setCurrentIndex(e.MatrixModel().index(1, 0));
    // Three rows from the second stop need four stops, and there are two, so two are added in the
    // same step as the values.
    e.Paste(e.MatrixView(), QStringLiteral("1\t2\n3\t4\n5\t6\n"));
    QCOMPARE(e.MatrixModel().rowCount(), 4);
    QCOMPARE(e.Document().Text(3, 2), QStringLiteral("6"));
    e.UndoStack().undo();
    QCOMPARE(e.MatrixModel().rowCount(), 2);
    // The paste wrote 2 over this 190, so the undo has to restore old values as well as remove the
    // added stops.
    QCOMPARE(e.Document().Text(1, 2), QStringLiteral("190"));

    // What is copied pastes back as it was.
    e.MatrixView()->selectionModel()->select(
        QItemSelection(e.MatrixModel().index(0, 0), e.MatrixModel().index(1, 2)),
        QItemSelectionModel::ClearAndSelect);
    QCOMPARE(e.Copy(e.MatrixView()), QStringLiteral("190\t0\t0\n0\t190\t0\n"));
    const QString copied = e.Copy(e.MatrixView());
    // Pasting from column 3 puts the copied columns in fares 4 to 6. The second 190 was in the
    // middle copied column, so it lands in fare 5 of the second stop.
    e.MatrixView()->setCurrentIndex(e.MatrixModel().index(0, 3));
    e.Paste(e.MatrixView(), copied);
    QCOMPARE(e.Document().Text(1, 5), QStringLiteral("190"));
}

void TestRouteEditor::QuestionOnClose_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("no closes without saving") << int(QMessageBox::No) << true << false;
    QTest::newRow("yes saves and closes") << int(QMessageBox::Yes) << true << true;
}

void TestRouteEditor::QuestionOnClose()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    RouteEditor e({ folder, folder });
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Unchanged: no question.
    QVERIFY(e.close());
    QCOMPARE(MessageBox::Count(), 0);
    e.show();
    static_cast<QSpinBox*>(e.Control(EditorControl::RouteNumber))->setValue(4);
    // Two stops are the fewest that can be saved, so the answer yes is not stopped by that check.
    e.Paste(e.StopsView(), QStringLiteral("1\tA\n2\tB\n"));
    // The answer is set before closing, because the question is asked and answered within close.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(e.close(), closes);
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().text, QStringLiteral("運賃表は変更されています。保存しますか？"));
    QCOMPARE(QFile::exists(folder + QStringLiteral("4.hy3")), saved);
    QCOMPARE(e.isVisible(), !closes);
}

void TestRouteEditor::OpensRoutesOfTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The files are copied so that the saves below cannot change the samples.
    for (const char* name : { "2.hy3", "2tp.csv" })
        QVERIFY(
            QFile::copy(QStringLiteral(N47_SAMPLE "/") + QLatin1String(name), folder + QLatin1String(name)));
    RouteEditor e({ folder, folder });
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QVERIFY(e.OpenRoute(2));
    QCOMPARE(e.windowTitle(), QStringLiteral("運賃表の編集 - 2.hy3[*]"));
    QCOMPARE(e.StopsModel().rowCount(), 12);
    // Column 130 holds the step sounds and shows; empty data columns hide
    // until asked for.
    const int c130 = e.MatrixModel().ColumnOf(130), c127 = e.MatrixModel().ColumnOf(127);
    QVERIFY(!e.MatrixView()->isColumnHidden(c130));
    QVERIFY(e.MatrixView()->isColumnHidden(c127));
    static_cast<QCheckBox*>(e.Control(EditorControl::ShowData))->setChecked(true);
    QVERIFY(!e.MatrixView()->isColumnHidden(c127));

    // Saving to another route that exists asks first.
    QVERIFY(QFile::copy(folder + QStringLiteral("2.hy3"), folder + QStringLiteral("3.hy3")));
    // Only the fare file of route 3 was put there. Its announcement table would appear if the save
    // went ahead in spite of the answer no.
    static_cast<QSpinBox*>(e.Control(EditorControl::RouteNumber))->setValue(3);
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!e.Save());
    QCOMPARE(MessageBox::Last().text, QStringLiteral("3.hy3 はもうあります。上書きしますか？"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("3tp.csv")));

    // A route that is not there: the message, and the open route stays.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!e.OpenRoute(9));
    // The message, then the file and folder looked in on a line of its own.
    QCOMPARE(MessageBox::Last().text.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("指定した系統のデータがありません..."));
    QVERIFY(MessageBox::Last().text.section(QLatin1Char('\n'), 1).contains(QStringLiteral("9.hy3")));
    // The 12 stops of route 2 are still shown after the failed opening.
    QCOMPARE(e.StopsModel().rowCount(), 12);
}

void TestRouteEditor::NamesAndTimesFromTheBar()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    RouteEditor e({ folder, folder });
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    static_cast<QSpinBox*>(e.Control(EditorControl::RouteNumber))->setValue(4);
    e.Paste(e.StopsView(), QStringLiteral("1\t駅前\n2\t本町\n3\t終点\n"));
    const int columns = e.StopsModel().columnCount();
    // The later undo is measured against this count. The refused language and the refused start
    // time must add no steps to it.
    const int steps = e.UndoStack().count();

    auto* language = static_cast<QLineEdit*>(e.Control(EditorControl::Language));
    language->setText(QStringLiteral("ja"));
    Click(e, EditorControl::AddLanguage);
    QVERIFY2(e.Message().contains(QStringLiteral("日本語は")), qPrintable(e.Message()));
    language->setText(QStringLiteral("en"));
    Click(e, EditorControl::AddLanguage);
    QCOMPARE(e.StopsModel().columnCount(), columns + 1);
    const int en = e.StopsModel().ColumnOf(F::LanguageName(0));
    QCOMPARE(en, int(StopsTableModel::Name) + 1); // beside the Japanese name
    QCOMPARE(e.StopsModel().headerData(en, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("停留所名 (en)"));
    QVERIFY(Type(e.StopsView(), 1, en, QStringLiteral("Honmachi")));
    QCOMPARE(e.Document().Text(1, F::LanguageName(0)), QStringLiteral("Honmachi"));

    auto* start = static_cast<QLineEdit*>(e.Control(EditorControl::StartTime));
    // Hour 24 would be accepted for a run past midnight; it is the minutes, 61, that make this
    // time invalid.
    start->setText(QStringLiteral("24:61:00"));
    Click(e, EditorControl::FillTimes);
    QVERIFY2(e.Message().contains(QStringLiteral("HH:MM:SS")), qPrintable(e.Message()));
    start->setText(QStringLiteral("23:59:00"));
    // The interval is in seconds: two steps of 120 after 23:59:00 put the third stop at 24:03:00.
    static_cast<QSpinBox*>(e.Control(EditorControl::Interval))->setValue(120);
    Click(e, EditorControl::FillTimes);
    const int departure = e.StopsModel().ColumnOf(F::Departure);
    QCOMPARE(e.StopsModel().index(2, departure).data().toString(), QStringLiteral("24:03:00"));
    QCOMPARE(e.StopsModel().headerData(departure, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("発車"));

    QVERIFY(e.Save());
    QVERIFY(QFile::exists(folder + QStringLiteral("4names.csv")));
    QVERIFY(QFile::exists(folder + QStringLiteral("4tt.csv")));
    QVERIFY(!e.isWindowModified());

    // Undo takes the times, the name and the language back, in turn.
    for (int i = 0; i < 3; ++i)
        e.UndoStack().undo();
    // Language, name and times are one step each, and the undone steps stay on the stack to be
    // redone. The index is then back where it was before the first of them.
    QCOMPARE(e.UndoStack().count() - e.UndoStack().index(), 3);
    QCOMPARE(e.UndoStack().index(), steps);
    QCOMPARE(e.StopsModel().columnCount(), columns);
    QVERIFY(!e.Document().HasTimes());
    // One redo brings back the language column alone. The name typed into it is a step of its own
    // and is still undone.
    e.UndoStack().redo();
    QCOMPARE(e.Document().Text(1, F::LanguageName(0)), QString());
    QCOMPARE(e.StopsModel().columnCount(), columns + 1);
}

// Widgets need a full QApplication, so this test runs with the GUI main and not the one without.
QTEST_MAIN(TestRouteEditor)
#include "TestRouteEditor.moc"
