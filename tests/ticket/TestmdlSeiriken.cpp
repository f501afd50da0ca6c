// Choosing and describing a plug-in, the page's handlers, the drawing step of
// a composition and the preview's copy, through the real resource library on
// small plug-in files.
#include "../fare/FakePorts.h"
#include "fare/FareController.h"
#include "fare/FareFileWriter.h"
#include "settings/SettingsStore.h"
#include "ticket/model/mdlSeiriken.h"
#include "ticket/widgets/PanelPreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the page the model works on. What the model writes lands in public members, so a
// test can preset a state, run a handler and compare; the picker and the error box open no window.
class FakePage : public IPreviewPage {
public:
    QString PlgPath() const override { return path; }
    void SetPlgPath(const QString& p) override { path = p; }
    void SetList1(const QStringList& lines) override { list1 = lines; }
    // The handle is the widget's address as an integer. The cast to QWidget comes first because
    // whoever turns the number back into a QWidget pointer needs exactly that base's address.
    Vor4Hwnd CommentBox() override { return reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(&comment)); }
    void ClearComment() override { comment.clear(); }
    // Keeps the arguments for later checks and answers at once with the preset result. An empty
    // pickResult plays the part of a cancelled dialog.
    QString PickFile(const QString& name, const QString& pattern, const QString& title) override
    {
        pickerArgs = QStringList { name, pattern, title };
        return pickResult;
    }
    void ShowError(const QString& title, const QString& text) override
    {
        // Title and text are joined by a bar, so one comparison checks both, and the list's length
        // tells how many errors were shown.
        errors << title + QLatin1Char('|') + text;
    }

    QString path;
    QStringList list1;
    QPlainTextEdit comment;
    QString pickResult;
    QStringList pickerArgs;
    QStringList errors;
};

// Stands still at 24 December 2008, 08:15:42, until a test assigns another moment, so the printed
// date and time can be compared as fixed text.
class TestClock : public IPreviewClock {
public:
    QDateTime Now() const override { return now; }
    QDateTime now { QDate(2008, 12, 24), QTime(8, 15, 42) };
};

// The real calls, with the drawing's arguments and the warm-ups kept.
class RecordingCalls : public Vor4SeirikenCalls {
public:
    void WarmUp(const QString& path, int width, int height) override
    {
        // The file name is kept without its folder, which depends on where the samples lie. An
        // entry reads like barcode.4SP|224|112.
        warmUps << QStringLiteral("%1|%2|%3").arg(QFileInfo(path).fileName()).arg(width).arg(height);
        Vor4SeirikenCalls::WarmUp(path, width, height);
    }
    void DrawSeiriken(const QString& path, intptr_t surface, const QString& stopName, const QString& date,
        const QString& time, qint32 route, qint16 ticketNo, qint16 stopSeq, qint16 corpIndex) override
    {
        // Path and surface are left out because they differ from run to run. The order is stop
        // name, date, time, route, ticket number, stop sequence and company index, for example
        // 駅前|12-24-2008|08:15:42|12|17|3|-1.
        draws << QStringList { stopName, date, time, QString::number(route), QString::number(ticketNo),
            QString::number(stopSeq), QString::number(corpIndex) }
                     .join(QLatin1Char('|'));
        Vor4SeirikenCalls::DrawSeiriken(
            path, surface, stopName, date, time, route, ticketNo, stopSeq, corpIndex);
    }
    QStringList draws;
    QStringList warmUps;
};

// Members without the enclosing braces, to be set into the object that Plugin() builds. CanBarcode
// is absent here, and the expected lines treat that as not available.
const QString kNoBarcode = QStringLiteral(R"("CanDate": 1, "CanTime": 1, "CanRoute": 0, "CanStopName": 1)");
// The marker for BarcodeMode must be filled with arg() before the text goes to Plugin(), or the
// JSON would keep a bare percent sign.
const QString kBarcode = QStringLiteral(R"("CanDate": 1, "CanBarcode": 1, "BarcodeCount": 1, "RouteMax": 999,
    "BarcodeMode": %1, "StopFrom": 3, "StopTo": 126,
    "Elements": [{"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 20, "symbology": "code128"}])");

// Builds the bytes of a plug-in file. The members are filled in last, so a percent sign with a
// digit inside them cannot be taken for one of the size markers. The comma belongs to the members,
// because JSON allows none before the closing brace: with empty members the object ends right
// after PrevHeight.
QByteArray Plugin(int width, int height, const QString& members)
{
    return QStringLiteral(R"({"Format": "n47-ticket", "Version": 1, "PrevWidth": %1, "PrevHeight": %2%3})")
        .arg(width)
        .arg(height)
        .arg(members.isEmpty() ? QString() : QStringLiteral(", ") + members)
        .toUtf8();
}

// Stops at the first pixel that is not opaque white. An image without pixels counts as white too,
// since the loops then do not run.
bool AllWhite(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Returns the entries in their displayed order, so a comparison checks the order as well as the
// names.
QStringList Items(const QComboBox& c)
{
    QStringList items;
    for (int i = 0; i < c.count(); ++i)
        items << c.itemText(i);
    return items;
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each of its data rows, so the
// rows share no page, settings or model. A slot ending in _data fills the table for the slot of
// the same name without that ending.
class TestmdlSeiriken : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setPlgin_data();
    void setPlgin();
    void pickerCancelledChangesNothing();
    void pickerRefusesAnInvalidFile();
    void pickerAdoptsAValidFile();
    void clearingKeepsCompaniesAndSize();
    void drawingStep_data();
    void drawingStep();
    void previewOffStaysBlank();
    void warmUpDrawsOffScreen_data();
    void warmUpDrawsOffScreen();
    void printDateAcrossMidnight_data();
    void printDateAcrossMidnight();
    void copyPutsThePictureOnTheClipboard();
    void libraryCallsOnBadInput();
    void editedPluginIsReadAfresh();
    void systemClockGivesLocalTime();

private:
    QString Write(const QString& name, const QByteArray& bytes);

    // The objects behind these pointers are made in init() and deleted in cleanup(); outside a
    // running test they must not be used.
    QTemporaryDir* dir_ = nullptr;
    SettingsStore* settings_ = nullptr;
    FakePage* page_ = nullptr;
    // A plain box painting the test's image.
    struct Box : IPreviewBox {
        QWidget widget;
        // Not owned. It must be set before anything calls Image(), which dereferences it without a
        // check.
        QImage* image = nullptr;
        QWidget& Widget() override { return widget; }
        QImage& Image() override { return *image; }
    };
    Box* boxParts_ = nullptr;
    QWidget* box_ = nullptr;
    // The picture the preview paints into. It belongs to the fixture, so tests can read it
    // directly after a drawing.
    QImage image_;
    QComboBox* combo_ = nullptr;
    PanelPreview* panel_ = nullptr;
    RecordingCalls* calls_ = nullptr;
    TestClock clock_;
    mdlSeiriken* model_ = nullptr;
};

// Writes a file into the test's temporary folder and returns its full path. The QFile closes on
// return, so the bytes are on disk before the caller hands the path on. A failed write ends the
// whole run, since later checks would have no meaning.
QString TestmdlSeiriken::Write(const QString& name, const QByteArray& bytes)
{
    QFile f(dir_->filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return f.fileName();
}

// The order follows the dependencies: the box needs its image before the panel receives it, and
// the model is built last because it takes the settings, calls, panel and clock.
void TestmdlSeiriken::init()
{
    dir_ = new QTemporaryDir;
    settings_ = new SettingsStore([] { return QDate(2008, 12, 24); });
    page_ = new FakePage;
    boxParts_ = new Box;
    boxParts_->image = &image_;
    box_ = &boxParts_->widget;
    // The refused rows of setPlgin expect exactly this size back, so the two must be changed
    // together.
    box_->resize(225, 114);
    combo_ = new QComboBox;
    panel_ = new PanelPreview(*boxParts_, combo_);
    calls_ = new RecordingCalls;
    // The clock is a plain member and outlives a test, so the moment set by an earlier one, such
    // as the midnight test, has to be undone here.
    clock_ = TestClock();
    model_ = new mdlSeiriken(*settings_, *calls_, *panel_, clock_);
    model_->SetPage(page_);
}

// Deletes in the reverse order of init(), so the model goes before the objects it was given, and
// the panel before its combo box and box.
void TestmdlSeiriken::cleanup()
{
    delete model_;
    delete calls_;
    delete panel_;
    delete combo_;
    delete boxParts_;
    delete page_;
    delete settings_;
    delete dir_;
    // The image is a member by value and would otherwise carry the last picture into the next
    // test.
    image_ = QImage();
}

void TestmdlSeiriken::setPlgin_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: the path is empty
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("companies");

    // The same text setPlgin() puts on the page beforehand; a refused file must leave it there.
    const QStringList before { QStringLiteral("前のプラグイン") };
    const QSize unchanged(225, 114);
    const QString Y = QStringLiteral("---> 可能");
    const QString N = QStringLiteral("---> 不可");
    // Builds the five lines that come first for every accepted file in this table: date, time,
    // route number, stop name, barcode.
    auto head
        = [&](const QString& d, const QString& t, const QString& r, const QString& s, const QString& b) {
              return QStringList { QStringLiteral("日付の印字 ") + d, QStringLiteral("時刻の印字 ") + t,
                  QStringLiteral("系統番号の印字 ") + r, QStringLiteral("停名の印字 ") + s,
                  QStringLiteral("バーコード印字 ") + b };
          };
    // These four lines are expected only when a barcode can be printed. Their numbers come from
    // kBarcode: one barcode, routes up to 999, stops 3 to 126. With the five head lines and the
    // company line they make ten; without them there are six.
    auto barcodeLines = [](const QString& scheme) {
        return QStringList { QStringLiteral("バーコード本数 ---> 1"),
            QStringLiteral("バーコード系統方式 ---> ") + scheme,
            QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
            QStringLiteral("停留所認識範囲 ---> 3 ～ 126") };
    };

    QTest::newRow("empty path") << QByteArray() << 0 << before << unchanged << QStringList();
    // The literal is split after \x7f because E is a hexadecimal digit and would be read as part
    // of the escape. The length is given explicitly: one byte, three letters and two more bytes
    // make 6.
    QTest::newRow("not a plug-in") << QByteArray("\x7f"
                                                 "ELF\x02\x01",
        6) << 0 << before << unchanged
                                   << QStringList();
    // The JSON itself is well formed here; the zero width alone gets the file refused.
    QTest::newRow("width 0") << Plugin(0, 50, {}) << 0 << before << unchanged << QStringList();
    QTest::newRow("six lines") << Plugin(120, 80, kNoBarcode) << 2
                               << head(Y, Y, N, Y, N) + QStringList { QStringLiteral("社名切り替え:") + N }
                               << QSize(120, 80) << QStringList();
    // kBarcode names just CanDate and CanBarcode, so time, route and stop name are expected as not
    // available. This row and the next differ in BarcodeMode, 1 against 7, and so in the scheme's
    // text.
    QTest::newRow("ten lines, serial") << Plugin(200, 100, kBarcode.arg(1)) << 2
                                       << head(Y, N, N, N, Y) + barcodeLines(QStringLiteral("連番式"))
            + QStringList { QStringLiteral("社名切り替え:") + N }
                                       << QSize(200, 100) << QStringList();
    QTest::newRow("ten lines, route scheme")
        << Plugin(200, 100, kBarcode.arg(7)) << 2
        << head(Y, N, N, N, Y) + barcodeLines(QStringLiteral("系統番号＋往復フラグ"))
            + QStringList { QStringLiteral("社名切り替え:") + N }
        << QSize(200, 100) << QStringList();
    // 2 is "available" for the company switch, "not available" for the others.
    QTest::newRow("2 counts for CorpSwitch only")
        << Plugin(64, 32, QStringLiteral(R"("CanDate": 2, "CanTime": 2, "CanBarcode": 2, "CorpSwitch": 2,
                   "Companies": ["東バス", "西バス", "南バス"])"))
        << 2 << head(N, N, N, N, N) + QStringList { QStringLiteral("社名切り替え:") + Y } << QSize(64, 32)
        << QStringList { QStringLiteral("東バス"), QStringLiteral("西バス"), QStringLiteral("南バス") };
    // The file does contain a company name, but with CorpSwitch at 0 the combo box must stay
    // empty.
    QTest::newRow("names without the switch are not listed")
        << Plugin(64, 32, QStringLiteral(R"("CorpSwitch": 0, "Companies": ["東バス"])")) << 2
        << head(N, N, N, N, N) + QStringList { QStringLiteral("社名切り替え:") + N } << QSize(64, 32)
        << QStringList();
}

// Starts from a page that already shows another plug-in, so that a refusal, which must change
// nothing, can be told from an adoption, which must replace the lines and the remarks.
void TestmdlSeiriken::setPlgin()
{
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QFETCH(QStringList, lines);
    QFETCH(QSize, size);
    QFETCH(QStringList, companies);

    page_->list1 = QStringList { QStringLiteral("前のプラグイン") };
    page_->comment.setPlainText(QStringLiteral("前の特記事項"));
    const QString path = file.isEmpty() ? QString() : Write(QStringLiteral("p.4SP"), file);
    // The expected warning has to be announced before the call, and QtTest fails the test if it
    // does not come. The empty path is therefore excepted: it gives 0 as well, but no warning is
    // expected for it.
    if (result == 0 && !file.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ticket plug-in .* refused: ")));
    QCOMPARE(model_->SetPlgin(path), result);
    QCOMPARE(page_->list1, lines);
    QCOMPARE(box_->size(), size);
    QCOMPARE(Items(*combo_), companies);
    QCOMPARE(combo_->currentIndex(), -1); // only the user selects a company
    // Adoption empties the old remarks even though none of the files in this table has a Comment;
    // a result of 0 leaves them.
    QCOMPARE(page_->comment.toPlainText(), result == 2 ? QString() : QStringLiteral("前の特記事項"));
}

// The empty pick result means the user cancelled. The two names put into the combo box beforehand
// must survive, so the list may be emptied only after a file has been chosen.
void TestmdlSeiriken::pickerCancelledChangesNothing()
{
    combo_->addItems({ QStringLiteral("A"), QStringLiteral("B") });
    page_->path = QStringLiteral("/old.4SP");
    page_->list1 = QStringList { QStringLiteral("old") };
    page_->pickResult.clear();
    model_->Command1Click();
    QCOMPARE(page_->pickerArgs,
        (QStringList { QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP"),
            QStringLiteral("プラグインの選択") }));
    QCOMPARE(combo_->count(), 2);
    QCOMPARE(page_->path, QStringLiteral("/old.4SP"));
    QCOMPARE(page_->list1, QStringList { QStringLiteral("old") });
    QVERIFY(page_->errors.isEmpty());
}

// Adopts a good file first, so that the refusal of the second one has path, lines, remarks, size
// and companies to keep or lose.
void TestmdlSeiriken::pickerRefusesAnInvalidFile()
{
    const QString good = Write(QStringLiteral("good.4SP"),
        Plugin(100, 50, QStringLiteral(R"("CorpSwitch": 1, "Comment": "よい", "Companies": ["A", "B"])")));
    page_->pickResult = good;
    model_->Command1Click();
    QCOMPARE(combo_->count(), 2);
    const QStringList lines = page_->list1;

    page_->pickResult = Write(QStringLiteral("bad.4SP"), QByteArray("not a ticket"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad.4SP.*not JSON")));
    model_->Command1Click();
    QCOMPARE(page_->errors,
        QStringList {
            QStringLiteral("プラグインロードエラー|指定したファイルはプラグインでないか、内容が不正です") });
    // The previous plug-in stays, but its companies are gone.
    QCOMPARE(combo_->count(), 0);
    // The path still names the good file, because the page takes over a picked path only once the
    // file is accepted.
    QCOMPARE(page_->path, good);
    QCOMPARE(page_->list1, lines);
    QCOMPARE(page_->comment.toPlainText(), QStringLiteral("よい"));
    QCOMPARE(box_->size(), QSize(100, 50));
}

// Starts with two old names in the list, so leftovers would show up beside the new one.
void TestmdlSeiriken::pickerAdoptsAValidFile()
{
    combo_->addItems({ QStringLiteral("old A"), QStringLiteral("old B") });
    const QString path = Write(QStringLiteral("新しい.4SP"),
        Plugin(90, 40, QStringLiteral(R"("CorpSwitch": 1, "Companies": ["X社"], "Comment": ["一", "二"])")));
    page_->pickResult = path;
    model_->Command1Click();
    QVERIFY(page_->errors.isEmpty());
    QCOMPARE(page_->path, path);
    QCOMPARE(Items(*combo_), QStringList { QStringLiteral("X社") }); // emptied first, then filled
    // A Comment given as an array becomes one text, with a line break between its entries.
    QCOMPARE(page_->comment.toPlainText(), QStringLiteral("一\n二"));
}

// Command11Click empties the path, the lines and the remarks. The company list and the box's size
// stay as the last plug-in left them.
void TestmdlSeiriken::clearingKeepsCompaniesAndSize()
{
    page_->pickResult = Write(QStringLiteral("c.4SP"), Plugin(70, 30, QStringLiteral(R"("CorpSwitch": 1,
        "Companies": ["A"], "Comment": "x")")));
    model_->Command1Click();
    model_->Command11Click();
    QVERIFY(page_->path.isEmpty());
    QVERIFY(page_->list1.isEmpty());
    QVERIFY(page_->comment.toPlainText().isEmpty());
    QCOMPARE(combo_->count(), 1);
    QCOMPARE(box_->size(), QSize(70, 30));
}

// Each row picks one of three date sources, a typed route and a company. The route reaches the
// drawing as a number: 00012 becomes 12, and an empty text becomes 0. Company -1 means nothing is
// selected and is passed on unchanged.
void TestmdlSeiriken::drawingStep_data()
{
    QTest::addColumn<int>("dateChoice"); // Option4(i)
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("expected");

    QTest::newRow("system date") << 0 << "12" << -1 << "駅前|12-24-2008|08:15:42|12|17|3|-1";
    QTest::newRow("route-setting date") << 1 << "00012" << 1 << "駅前|12-01-2008|08:15:42|12|17|3|1";
    // The fixed date is printed as it is stored, slashes included, while the clock's date comes
    // out as month-day-year.
    QTest::newRow("fixed date") << 2 << "" << 2 << "駅前|2009/01/05|08:15:42|0|17|3|2";
}

void TestmdlSeiriken::drawingStep()
{
    QFETCH(int, dateChoice);
    QFETCH(QString, routeText);
    QFETCH(int, company);
    QFETCH(QString, expected);

    const QString path = QStringLiteral(N47_SAMPLE "/company.4SP");
    QCOMPARE(model_->SetPlgin(path), 2);
    // Must follow SetPlgin(), which fills the list; on an empty combo box the index could not be
    // selected.
    combo_->setCurrentIndex(company);
    settings_->SetInt(Settings::Option4[static_cast<size_t>(dateChoice)], -1);
    settings_->SetText(Setting::FixedPrintDate, QStringLiteral("2009/01/05"));
    settings_->SetText(Setting::TicketPlugin, path);
    settings_->SetInt(Setting::UseTicketPreview, 1);

    FareRecord rec;
    rec.StopName = QStringLiteral("駅前");
    rec.TicketNo = 17;
    // The 3 returns as the stop sequence in the expected text. The date given here is the
    // route-setting date, so it appears only in the row with choice 1.
    model_->DrawPreview(3, rec, routeText, QStringLiteral("12-01-2008"));
    QCOMPARE(calls_->draws, QStringList { expected });
    // The picture has the ticket's own size, 224 by 112, not the 225 by 114 the box started with.
    QCOMPARE(image_.size(), QSize(224, 112));
    QVERIFY(!AllWhite(image_));
}

void TestmdlSeiriken::previewOffStaysBlank()
{
    const QString path = QStringLiteral(N47_SAMPLE "/plain.4SP");
    QCOMPARE(model_->SetPlgin(path), 2);
    settings_->SetText(Setting::TicketPlugin, path);
    FareRecord rec;
    rec.TicketNo = 5;
    settings_->SetInt(Setting::UseTicketPreview, 1);
    model_->DrawPreview(1, rec, QStringLiteral("1"), {});
    QVERIFY(!AllWhite(image_));
    // Switched off: the next composition clears the ticket, and nothing draws again.
    settings_->SetInt(Setting::UseTicketPreview, 0);
    // Two rounds: the first shows that the old ticket is cleared, the second that the picture
    // stays blank with the preview still off.
    for (int n = 2; n <= 3; ++n) {
        model_->DrawPreview(n, rec, QStringLiteral("1"), {});
        QVERIFY(AllWhite(image_));
    }
    QCOMPARE(calls_->draws.size(), 1);
    // On again, with the path emptied: the call is still made, and the box stays blank.
    settings_->SetInt(Setting::UseTicketPreview, 1);
    settings_->SetText(Setting::TicketPlugin, QString());
    model_->DrawPreview(4, rec, QStringLiteral("1"), {});
    // One drawing before the switch-off and one now make 2; the two compositions in between added
    // none.
    QCOMPARE(calls_->draws.size(), 2);
    QVERIFY(AllWhite(image_));
}

// The columns give the order of events: whether the preview is on when the plug-in is adopted,
// whether a real drawing follows at once, and whether the preview is switched on after the first
// wait. A real drawing makes the warm-up needless, so that row expects none.
void TestmdlSeiriken::warmUpDrawsOffScreen_data()
{
    QTest::addColumn<bool>("onAtAdoption");
    QTest::addColumn<bool>("drawnFirst");
    QTest::addColumn<bool>("switchedOnLater");
    QTest::addColumn<QStringList>("warmUps");

    const QStringList once { QStringLiteral("barcode.4SP|224|112") };
    QTest::newRow("preview on") << true << false << false << once;
    QTest::newRow("preview off") << false << false << false << QStringList();
    QTest::newRow("switched on later") << false << false << true << once;
    QTest::newRow("a real drawing came first") << true << true << false << QStringList();
}

void TestmdlSeiriken::warmUpDrawsOffScreen()
{
    QFETCH(bool, onAtAdoption);
    QFETCH(bool, drawnFirst);
    QFETCH(bool, switchedOnLater);
    QFETCH(QStringList, warmUps);

    const QString path = QStringLiteral(N47_SAMPLE "/barcode.4SP");
    settings_->SetText(Setting::TicketPlugin, path);
    settings_->SetInt(Setting::UseTicketPreview, onAtAdoption ? 1 : 0);
    QCOMPARE(model_->SetPlgin(path), 2);
    QVERIFY(calls_->warmUps.isEmpty()); // later, not during the adoption
    FareRecord rec;
    rec.StopName = QStringLiteral("駅前");
    rec.TicketNo = 4;
    if (drawnFirst)
        model_->DrawPreview(1, rec, QStringLiteral("12"), {});
    // QImage shares its data until one side is written to, so this copy keeps the present picture
    // even if image_ is painted later.
    const QImage shown = image_;
    // Twice the delay leaves room for a late timer. The waiting runs the event loop, without which
    // no timer would fire.
    const int wait = 2 * mdlSeiriken::kWarmUpDelayMs;
    QTest::qWait(wait);
    // Nothing may have happened while the preview was off; after switching on, a pending warm-up
    // must still come without adopting the plug-in again.
    if (switchedOnLater) {
        QVERIFY(calls_->warmUps.isEmpty());
        settings_->SetInt(Setting::UseTicketPreview, 1);
        QTest::qWait(wait);
    }
    QCOMPARE(calls_->warmUps, warmUps);
    // Never a drawing of the preview, nor a change of its picture.
    QCOMPARE(calls_->draws.size(), drawnFirst ? 1 : 0);
    QCOMPARE(image_, shown);
    // Once per adopted plug-in; adopting it again warms it again.
    QTest::qWait(wait);
    QCOMPARE(calls_->warmUps, warmUps);
    if (!warmUps.isEmpty()) {
        QCOMPARE(model_->SetPlgin(path), 2);
        // Polls until the second entry arrives instead of waiting a fixed time. Rows that expected
        // no warm-up skip this part.
        QTRY_COMPARE(calls_->warmUps.size(), 2);
    }
}

// Only the system date may change with the day. The route-setting date stays at the day the route
// was set, and the fixed date ignores the clock altogether.
void TestmdlSeiriken::printDateAcrossMidnight_data()
{
    QTest::addColumn<int>("dateChoice");
    QTest::addColumn<QString>("beforeMidnight");
    QTest::addColumn<QString>("afterMidnight");
    QTest::newRow("system date follows the clock") << 0 << "12-24-2008"
                                                   << "12-25-2008";
    QTest::newRow("route-setting date is kept") << 1 << "12-24-2008"
                                                << "12-24-2008";
    QTest::newRow("fixed date") << 2 << "2009/01/05"
                                << "2009/01/05";
}

void TestmdlSeiriken::printDateAcrossMidnight()
{
    QFETCH(int, dateChoice);
    QFETCH(QString, beforeMidnight);
    QFETCH(QString, afterMidnight);

    // The fare engine with its fakes, and this model drawing its preview.
    FakeWorld world;
    FarePorts ports = world.Ports();
    // Only the preview port is replaced by the model under test; the engine's other ports remain
    // the fakes of this world, which must live as long as the controller.
    ports.preview = model_;
    std::vector<FareRecord> stops(3);
    for (int i = 0; i < 3; ++i) {
        stops[static_cast<size_t>(i)].StopName = QStringLiteral("停留所%1").arg(i + 1);
        stops[static_cast<size_t>(i)].TicketNo = static_cast<qint16>(i + 1);
    }
    // The fare file bears the number of the route the drawings are expected to show, and lies in
    // the folder set as FareFolder on the next line.
    Write(QStringLiteral("12.hy3"), FareFileWriter::FileBytes(stops));
    settings_->SetText(Setting::FareFolder, dir_->path());
    settings_->SetInt(Settings::Option4[static_cast<size_t>(dateChoice)], -1);
    settings_->SetText(Setting::FixedPrintDate, QStringLiteral("2009/01/05"));
    settings_->SetText(Setting::TicketPlugin, QStringLiteral(N47_SAMPLE "/barcode.4SP"));
    settings_->SetInt(Setting::UseTicketPreview, 1);
    FareController ctl(*settings_, ports);

    // Moves the model's clock and the fare engine's day together. If just one moved, the two would
    // disagree about the date after midnight.
    auto at = [&](const QDateTime& t) {
        clock_.now = t;
        world.clock.today = t.date();
    };
    at(QDateTime(QDate(2008, 12, 24), QTime(23, 59, 58)));
    // The keys and the following click all happen at 23:59:58, so the route is set on the old day;
    // the second drawing comes five seconds later, on the new one.
    for (int key : { 10, 1, 2, 11, 1 })
        ctl.CommandButton1Click(key);
    ctl.Command1Click(1);
    at(QDateTime(QDate(2008, 12, 25), QTime(0, 0, 3)));
    ctl.Command2Click(1);
    QCOMPARE(calls_->draws.size(), 2);
    // The last field is -1 because SetPlgin() is not called in this test and the combo box has no
    // companies to select. The drawing takes its plug-in from the stored path alone.
    QCOMPARE(calls_->draws[0], QStringLiteral("停留所1|%1|23:59:58|12|1|1|-1").arg(beforeMidnight));
    QCOMPARE(calls_->draws[1], QStringLiteral("停留所2|%1|00:00:03|12|2|2|-1").arg(afterMidnight));
}

void TestmdlSeiriken::copyPutsThePictureOnTheClipboard()
{
    const QString path = QStringLiteral(N47_SAMPLE "/barcode.4SP");
    QCOMPARE(model_->SetPlgin(path), 2);
    settings_->SetText(Setting::TicketPlugin, path);
    settings_->SetInt(Setting::UseTicketPreview, 1);
    FareRecord rec;
    rec.StopName = QStringLiteral("市民病院前");
    rec.TicketNo = 9;
    model_->DrawPreview(2, rec, QStringLiteral("12"), {});
    QVERIFY(!AllWhite(image_));

    // Puts foreign text on the clipboard first, so the final check can show that copying removed
    // it.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    // A right-click on the box opens the menu.
    box_->show();
    // The event is built by hand and needs both positions, in the box's own coordinates and on the
    // screen.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), box_->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box_, &click);
    QMenu* menu = panel_->ContextMenu();
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QCOMPARE(menu->actions().size(), 1);
    QAction* copy = menu->actions().first();
    QCOMPARE(copy->text(), QStringLiteral("コピー(&C)"));
    // Triggers the action directly, so the test does not depend on where the menu item lies on the
    // screen.
    copy->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(224, 112));
    // Both sides are brought to one pixel format first, because the clipboard may hand back
    // another one and images of different formats do not compare as equal.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), image_.convertToFormat(QImage::Format_RGB32));
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty()); // emptied before the picture went on
}

// Calls the library's functions directly, without the model, with missing files, null pointers,
// widgets of the wrong kind and values out of range. They report by their return value: 0 when
// nothing was done, otherwise 1, or the number of names added.
void TestmdlSeiriken::libraryCallsOnBadInput()
{
    const QByteArray sample = QByteArray(N47_SAMPLE "/company.4SP");
    // A refused file leaves the record as it was given (zero-filled by the caller).
    Vor4PlgInfo info {};
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("refused: the file does not exist")));
    QCOMPARE(LM4_GetPlgInfo("/no/such/file.4SP", &info), 0);
    QCOMPARE(info.prevWidth, 0);
    // The record is optional: with a null pointer the call still says whether the file is a valid
    // plug-in.
    QCOMPARE(LM4_GetPlgInfo(sample.constData(), nullptr), 1);
    QCOMPARE(LM4_GetPlgInfo(sample.constData(), &info), 1);
    QCOMPARE(info.reserved, 1);
    QCOMPARE(info.prevWidth, 224);
    QCOMPARE(info.corpSwitch, 1);
    QCOMPARE(info.stopTo, 99);

    // Remarks go into a one-line box too; a widget of another kind is left alone.
    QLineEdit line;
    QCOMPARE(
        LM4_SetPlgComment(sample.constData(), reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(&line))), 1);
    QVERIFY(line.text().startsWith(QStringLiteral("共同運行")));
    QWidget other;
    QCOMPARE(LM4_SetPlgComment(sample.constData(), reinterpret_cast<Vor4Hwnd>(&other)), 0);
    QCOMPARE(LM4_SetPlgComment(sample.constData(), 0), 0);

    // Added names keep the user's selection.
    QComboBox combo;
    combo.addItem(QStringLiteral("mine"));
    combo.setCurrentIndex(0);
    QCOMPARE(
        LM4_SetCorpAddList(sample.constData(), reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(&combo))), 3);
    // The sample's three names come after the entry already there, so 1 + 3 makes 4.
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(LM4_SetCorpAddList(sample.constData(), reinterpret_cast<Vor4Hwnd>(&other)), 0);

    // Drawing: no surface, no path, bytes that are not code page 932, any index.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The surface travels as an integer holding a QPaintDevice address. The cast to that base
    // comes first so the number is the base's address and not merely the image's.
    const auto surface = reinterpret_cast<intptr_t>(static_cast<QPaintDevice*>(&img));
    QCOMPARE(LM4_DrawSeiriken(sample.constData(), 0, "x", "", "", 1, 1, 1, 0), 0);
    QCOMPARE(LM4_DrawSeiriken("", surface, "x", "", "", 1, 1, 1, 0), 0);
    QCOMPARE(LM4_DrawSeiriken(nullptr, surface, nullptr, nullptr, nullptr, 1, 1, 1, 0), 0);
    // Checked after the three refused calls and before the first accepted one, which would colour
    // the picture.
    QVERIFY(AllWhite(img));
    // The sample has three companies, so 2 is the last valid index and the other values lie
    // outside. Each call must still draw and return 1, even with impossible dates, times and
    // extreme numbers.
    for (qint16 index : { qint16(-32768), qint16(-1), qint16(2), qint16(32767) })
        QCOMPARE(LM4_DrawSeiriken(sample.constData(), surface, "\x82\xa0\xff\x80\xfc", "99-99-9999",
                     "25:61:61", -2147483647, -32768, 32767, index),
            1);
    QCOMPARE(LM4_DrawSeiriken(sample.constData(), surface, nullptr, nullptr, nullptr, 0, 0, 0, -1), 1);
    // Only the ticket's 224 x 112 pixels are drawn.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (x >= 224 || y >= 112)
                QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
}

void TestmdlSeiriken::systemClockGivesLocalTime()
{
    // The kept offset gives the very local time, on the first call of a minute and after it.
    const SystemPreviewClock clock;
    // The same clock object serves all three rounds, so the later ones can run on the offset kept
    // by the first.
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.Now();
        const QDateTime after = QDateTime::currentDateTime();
        // The instant and its offset from UTC give the date and time printed.
        QVERIFY2(before <= now && now <= after, qPrintable(now.toString(Qt::ISODateWithMs)));
        // Comparing two QDateTime values compares instants only, so a wrong offset would pass the
        // check above and has to be tested separately.
        QCOMPARE(now.offsetFromUtc(), after.offsetFromUtc());
    }
}

// Supplies main() with a QApplication, which the widgets in these tests need, and runs the private
// slots.
QTEST_MAIN(TestmdlSeiriken)
// The library keeps the last plug-in read only while its file is unchanged.
void TestmdlSeiriken::editedPluginIsReadAfresh()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.4SP"));
    QFile source(QStringLiteral(N47_SAMPLE "/company.4SP"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    const QByteArray cp = path.toLocal8Bit();
    // Replaces the whole file and gives it a modification time the stated number of seconds ahead.
    // The calls below use 0, 5, 10 and 15, so each write is clearly later than the one before.
    auto write = [&](const QByteArray& bytes, int secondsLater) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        // The bytes must leave the buffer before the time is set; written afterwards, on closing,
        // they would renew the modification time.
        QVERIFY(f.flush());
        // Same size and within the same millisecond as the last write: only the time tells.
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime));
    };
    // Asks the library afresh and returns the width, or -1 when the file is refused, a value no
    // accepted width can be confused with.
    auto width = [&] {
        Vor4PlgInfo info {};
        return LM4_GetPlgInfo(cp.constData(), &info) == 1 ? info.prevWidth : -1;
    };

    write(original, 0);
    QCOMPARE(width(), 224);
    QByteArray narrower = original;
    narrower.replace("\"PrevWidth\": 224", "\"PrevWidth\": 200");
    // 224 and 200 both have three digits, so the size is unchanged and cannot give the edit away.
    QCOMPARE(narrower.size(), original.size());
    write(narrower, 5);
    QCOMPARE(width(), 200);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    // Blanks of the same length are not a plug-in, so the width kept from the last good reading
    // must not be returned.
    write(QByteArray(original.size(), ' '), 10);
    QCOMPARE(width(), -1);
    // The first content returns with a later time and must be accepted again: a refusal does not
    // stick to the path.
    write(original, 15);
    QCOMPARE(width(), 224);
}

#include "TestmdlSeiriken.moc"
