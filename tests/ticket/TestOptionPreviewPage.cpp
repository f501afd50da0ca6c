// The options page "整理券プレビュー" of the real dialog driven through its
// buttons: the picker, the refusal box, the clearing button and the panel's
// company list.
#include "../settings/ForwardingPickers.h"
#include "../settings/RecordingAppearance.h"
#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/frmOption.h"
#include "ticket/model/mdlSeiriken.h"
#include "ticket/widgets/OptionPreviewPage.h"
#include "ticket/widgets/PanelPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own settings store, dialog and pickers, so nothing carries over between the
// two. The dialog's buttons are clicked by name, and the file and date dialogs are replaced by
// lambdas stored in `pickers`. The first test also joins a model, a page and a stand-alone preview
// panel to the dialog; the second needs the dialog alone.
class TestOptionPreviewPage : public QObject {
    Q_OBJECT
private slots:
    void pageThroughItsButtons();
    void previewSwitchAndFixedDate();
};

void TestOptionPreviewPage::pageThroughItsButtons()
{
    SettingsStore settings;
    Recorder board;
    OptionPickers pickers;
    // The callbacks in `pickers` are set only after this line and still reach the dialog, so
    // `pickers` has to be declared before it and outlive it.
    frmOption dialog(settings, board, board, ForwardingPickers(pickers));
    struct Box : IPreviewBox {
        QWidget widget;
        QImage image;
        QWidget& Widget() override { return widget; }
        QImage& Image() override { return image; }
    } preview;
    QWidget& box = preview.widget;
    QComboBox combo;
    PanelPreview panel(preview, &combo);
    Vor4SeirikenCalls calls;
    SystemPreviewClock clock;
    mdlSeiriken model(settings, calls, panel, clock);
    OptionPreviewPage page(dialog, settings, model);
    // The page is built from the model and then handed back to it, so this call closes the circle
    // and has to come before the first click.
    model.SetPage(&page);

    QString picked;
    QString filter, title;
    // `picked` is captured by reference: each step sets it before clicking to decide which file is
    // "chosen". `filter` and `title` keep what the last call asked for.
    pickers.file = [&](QWidget*, const QString& f, const QString& t) {
        filter = f;
        title = t;
        return picked;
    };
    auto* list = dialog.Get<QListWidget>(QStringLiteral("List1"));
    auto* comment = dialog.Get<QPlainTextEdit>(QStringLiteral("txtPlginComment"));
    auto* pathBox = dialog.Get<QLineEdit>(QStringLiteral("txtSeiriPlgDir"));
    QVERIFY(list && comment && pathBox);
    QVERIFY(comment->isReadOnly());
    auto click = [&](const char* name) { dialog.Get<QPushButton>(QLatin1String(name))->click(); };
    // The plug-in frame works once the preview is switched on.
    click("Command1");
    // Qt ignores click() on a disabled button, so an empty title proves that the picker was never
    // called.
    QVERIFY(title.isEmpty());
    dialog.Get<QCheckBox>(QStringLiteral("chkUseSeiriPrev"))->click();
    QVERIFY(dialog.Control(QStringLiteral("Frame10"))->isEnabled());

    const QString sample = QStringLiteral(N47_SAMPLE "/company.4SP");
    picked = sample;
    click("Command1");
    // The filter is a label and a pattern, each closed by a zero character, with one more zero to
    // end the list. The zeros are appended one by one so that they count as part of the string.
    QCOMPARE(filter,
        QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) + QStringLiteral("*.4SP") + QChar(0) + QChar(0));
    QCOMPARE(title, QStringLiteral("プラグインの選択"));
    QCOMPARE(settings.Text(Setting::TicketPlugin), sample);
    QCOMPARE(pathBox->text(), sample);
    QCOMPARE(list->count(), 10);
    QCOMPARE(list->item(9)->text(), QStringLiteral("社名切り替え:---> 可能"));
    QVERIFY(comment->toPlainText().startsWith(QStringLiteral("共同運行")));
    // The panel follows the same load as the page: the combo gets the sample's three companies and
    // the box the ticket's size.
    QCOMPARE(combo.count(), 3);
    QCOMPARE(box.size(), QSize(224, 112));

    // A refused file: the error box, the previous plug-in kept, the companies gone.
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.4SP")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // An empty object is valid JSON, so this file is refused for its content and not for its
    // syntax.
    bad.write("{}");
    bad.close();
    picked = bad.fileName();
    MessageBox::ResetHistory();
    // The answer and the expected warning are both set up before the click, because the box opens
    // and the warning is logged inside it. QTest also fails the test if the warning does not come.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad.4SP refused")));
    click("Command1");
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().icon, QMessageBox::Critical);
    QCOMPARE(MessageBox::Last().title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(MessageBox::Last().text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(settings.Text(Setting::TicketPlugin), sample);
    QCOMPARE(list->count(), 10);
    QCOMPARE(combo.count(), 0);

    // A path that the settings file cannot hold is refused when picked, as if cancelled.
    picked = dir.filePath(QStringLiteral("😀.4SP"));
    MessageBox::ResetHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click("Command1");
    QCOMPARE(MessageBox::Count(), 1);
    // The quoted path tells this box from the plug-in load error above, whose text names no file.
    QVERIFY(MessageBox::Last().text.contains(picked));
    QCOMPARE(settings.Text(Setting::TicketPlugin), sample);
    QCOMPARE(list->count(), 10);

    // A loaded settings file's plug-in fills the page again.
    settings.SetText(Setting::TicketPlugin, sample);
    // The setting already held this path after the two refusals, so it is this call that takes the
    // combo from 0 back to 3 entries.
    model.AdoptStoredPlugin();
    QCOMPARE(combo.count(), 3);

    click("Command11");
    QVERIFY(settings.Text(Setting::TicketPlugin).isEmpty());
    QCOMPARE(list->count(), 0);
    QVERIFY(comment->toPlainText().isEmpty());
    // Clearing empties the page but leaves the panel's companies in place, unlike a refused file,
    // which removes them.
    QCOMPARE(combo.count(), 3);
}

void TestOptionPreviewPage::previewSwitchAndFixedDate()
{
    // The store takes its "today" from this function, so the fixed print date checked below starts
    // as 2008/12/24 on whatever day the test runs.
    SettingsStore settings([] { return QDate(2008, 12, 24); });
    Recorder board;
    OptionPickers pickers;
    frmOption dialog(settings, board, board, ForwardingPickers(pickers));
    QWidget* frames[]
        = { dialog.Control(QStringLiteral("Frame10")), dialog.Control(QStringLiteral("Frame7")) };
    auto* preview = dialog.Get<QCheckBox>(QStringLiteral("chkUseSeiriPrev"));
    // The switch starts off: the first click has to turn it on and the second off again.
    for (bool on : { true, false }) {
        preview->click();
        QCOMPARE(preview->isChecked(), on);
        QCOMPARE(settings.Checked(Setting::UseTicketPreview), on);
        for (QWidget* f : frames) {
            QCOMPARE(f->isEnabled(), on);
            // The dialog is never shown, so isVisible() would be false in both rounds.
            // isVisibleTo() tells whether the frame would appear together with its parent.
            QCOMPARE(f->isVisibleTo(f->parentWidget()), on);
        }
    }

    // "日付選択...": the picked date as year/two-digit month/two-digit day; cancelling keeps it.
    preview->click();
    QDate offered;
    // A three-digit year shows that only month and day are padded: 987, 1, 5 becomes 987/01/05.
    QDate answer(987, 1, 5);
    // `date` goes both ways: it arrives with the stored date and leaves with the chosen one.
    // Returning false stands for cancelling, which an invalid `answer` brings about.
    pickers.date = [&](QWidget*, QDate& date) {
        offered = date;
        if (!answer.isValid())
            return false;
        date = answer;
        return true;
    };
    QCOMPARE(settings.Text(Setting::FixedPrintDate), QStringLiteral("2008/12/24"));
    dialog.Get<QPushButton>(QStringLiteral("Command7"))->click();
    QCOMPARE(offered, QDate(2008, 12, 24));
    QCOMPARE(settings.Text(Setting::FixedPrintDate), QStringLiteral("987/01/05"));
    answer = QDate();
    dialog.Get<QPushButton>(QStringLiteral("Command7"))->click();
    QCOMPARE(settings.Text(Setting::FixedPrintDate), QStringLiteral("987/01/05"));
}

QTEST_MAIN(TestOptionPreviewPage)
#include "TestOptionPreviewPage.moc"
