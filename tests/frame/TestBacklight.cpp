// Backlight buttons: which picture goes on the board, the label colour, and
// the error box of a user panel that cannot be loaded.
#include "PanelWidgets.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/PanelPicture.h"
#include "frame/frmCtl.h"
#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 24 x 12 green GIF (Qt reads GIF but cannot write it).
const unsigned char kGreenGif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x18, 0x00, 0x0c, 0x00, 0xf0, 0x00,
    0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x18, 0x00, 0x0c, 0x00, 0x00, 0x02, 0x0f, 0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x0f, 0xa3,
    0x9c, 0xb4, 0xda, 0x8b, 0xb3, 0xde, 0xb0, 0x00, 0x00, 0x3b };

// QImage's constructor leaves its pixels unset, so the fill has to come before any comparison of
// whole pictures.
QImage Filled(int w, int h, Qt::GlobalColor c)
{
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(c);
    return p;
}

// Reads the colour from the label's own palette, so it works on a board that was never shown. The
// index k counts from 1, as in the calls with 1, 50 and 126.
QColor LabelColor(const Form1& board, int k)
{
    return board.lblSeiriNum[k]->palette().color(QPalette::WindowText);
}

// The per-state "user panel" option and path of each backlight state.
const Setting kUserOption[3] = { Setting::PanelOffUser, Setting::PanelOn1User, Setting::PanelOn2User };

} // namespace

// QtTest runs the private slots in order: initTestCase once, then each test once per row of its
// _data slot. The picture files are written once and shared by the rows, while settings, board and
// panel are built anew for each run, so no row sees what another one chose.
class TestBacklight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest calls this before every data row too, so the box count checked in option4Click
    // belongs to that row alone.
    void init() { MessageBox::ResetHistory(); }
    void option4Click_data();
    void option4Click();
    void buttonsAreExclusive();
    void errorText_data();
    void errorText();

private:
    // Deletes the folder and its files when the test object goes, so the paths stay good for all
    // rows.
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
};

// Writes one file for each kind of input that the rows of option4Click_data name. A failed QVERIFY
// here ends the whole run, because no row could be trusted without its file.
void TestBacklight::initTestCase()
{
    QVERIFY(dir_.isValid());
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(Path(QStringLiteral("red.bmp")), "BMP"));
    QImage blue(2000, 500, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(Path(QStringLiteral("big.jpg")), "JPEG"));
    QVERIFY(red.save(Path(QStringLiteral("red.png")), "PNG"));
    QFile gif(Path(QStringLiteral("green.gif")));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    // sizeof gives the byte count because kGreenGif is still an array here; through a pointer it
    // would give the pointer's size.
    gif.write(reinterpret_cast<const char*>(kGreenGif), sizeof kGreenGif);
    gif.close();
    QFile bad(Path(QStringLiteral("bad.gif")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Only the name says GIF, so a loader that goes by the extension still has to notice the
    // content.
    bad.write("this is not a picture\r\n");
    bad.close();
    // A file that starts like a BMP and then breaks off.
    QFile cut(Path(QStringLiteral("cut.bmp")));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QFile whole(Path(QStringLiteral("red.bmp")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // A BMP has a 14-byte file header and a 40-byte info header, 54 bytes before the pixels. The
    // first 40 bytes therefore keep the signature but end inside the second header.
    cut.write(whole.read(40));
    cut.close();
    // The path exists and ends in .bmp, so a bare test for existence would take it for a picture.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.bmp")));
}

void TestBacklight::option4Click_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("perState");
    QTest::addColumn<bool>("userPanel");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expect"); // "builtin", "previous" or "user"
    // Looked at only when expect is "user"; the other rows leave it as an invalid QSize().
    QTest::addColumn<QSize>("userSize");
    // 0 means that no box may appear; any other value is the code whose text the box must show.
    QTest::addColumn<int>("error");
    // Automatic assignment ignores the per-state choice and path.
    QTest::newRow("auto, path filled") << 1 << false << true << "red.bmp"
                                       << "builtin" << QSize() << 0;
    // The path is filled, but the state's own user option stays unset, so the path must have no
    // effect.
    QTest::newRow("per state, built-in chosen") << 2 << true << false << "red.bmp"
                                                << "builtin" << QSize() << 0;
    QTest::newRow("user BMP, OFF") << 0 << true << true << "red.bmp"
                                   << "user" << QSize(40, 20) << 0;
    QTest::newRow("user GIF, ON1") << 1 << true << true << "green.gif"
                                   << "user" << QSize(24, 12) << 0;
    QTest::newRow("user JPEG larger than the board") << 2 << true << true << "big.jpg"
                                                     << "user" << QSize(2000, 500) << 0;
    // The picture already on the board stays; there is no fall back to the built-in one.
    QTest::newRow("missing file: no message") << 1 << true << true << "nothing.bmp"
                                              << "previous" << QSize() << 0;
    QTest::newRow("empty path: no message") << 2 << true << true << ""
                                            << "previous" << QSize() << 0;
    QTest::newRow("a folder is no file") << 0 << true << true << "folder.bmp"
                                         << "previous" << QSize() << 0;
    QTest::newRow("text content") << 1 << true << true << "bad.gif"
                                  << "previous" << QSize() << 481;
    QTest::newRow("broken BMP") << 0 << true << true << "cut.bmp"
                                << "previous" << QSize() << 481;
    // The file itself is a sound picture that Qt can read, so this row fails on the format and not
    // on damage.
    QTest::newRow("PNG is not a panel format") << 2 << true << true << "red.png"
                                               << "previous" << QSize() << 481;
}

void TestBacklight::option4Click()
{
    QFETCH(int, index);
    QFETCH(bool, perState);
    QFETCH(bool, userPanel);
    QFETCH(QString, file);
    QFETCH(QString, expect);
    QFETCH(QSize, userSize);
    QFETCH(int, error);

    SettingsStore settings;
    Form1 board;
    frmCtl panel(settings, board);
    // Each state has its own size and colour, and the previous picture differs from all three, so
    // a match shows exactly which one reached the board.
    const std::array<QImage, 3> builtIn
        = { Filled(10, 10, Qt::gray), Filled(11, 11, Qt::yellow), Filled(12, 12, Qt::cyan) };
    for (int i = 0; i < 3; ++i)
        board.SetImgRes(i, builtIn[i]);
    const QImage previous = Filled(9, 9, Qt::magenta);
    board.SetBoardPicture(previous);
    // Colours are stored as 0x00BBGGRR: 0x0000FF is red and 0xFF0000 is blue, which gives the
    // QColor values expected at the end.
    settings.SetInt(Setting::LabelColourOff, 0x0000FF);
    settings.SetInt(Setting::LabelColourOn1, 0x00FF00);
    settings.SetInt(Setting::LabelColourOn2, 0xFF0000);
    // Set after the panel is built, so the click has to work from the store's present values and
    // not from those at construction.
    settings.SetInt(perState ? Setting::PanelsPerState : Setting::PanelsBuiltIn, -1);
    if (userPanel)
        settings.SetInt(kUserOption[index], -1);
    // An empty name must not go through Path(): filePath() of an empty name gives the folder's own
    // path, and the row would no longer test an empty one.
    settings.SetText(
        Settings::txtSelectPanel[static_cast<size_t>(index)], file.isEmpty() ? QString() : Path(file));

    MessageBox::setNextAnswer(QMessageBox::Ok); // answers an error box, if one comes
    panel.Option4_Click(index);

    const QImage shown = board.BoardPicture();
    // Built-in and previous pictures are compared pixel for pixel, a user picture by size only,
    // since JPEG does not keep exact colours.
    if (expect == QLatin1String("builtin"))
        QCOMPARE(shown, builtIn[index]);
    else if (expect == QLatin1String("previous"))
        QCOMPARE(shown, previous);
    else
        QCOMPARE(shown.size(), userSize);

    if (error == 0) {
        QCOMPARE(MessageBox::Count(), 0);
    } else {
        QCOMPARE(MessageBox::Count(), 1);
        QCOMPARE(MessageBox::Last().title, QStringLiteral("エラー"));
        QCOMPARE(MessageBox::Last().icon, QMessageBox::Critical);
        // Checks only that the box carries the text for this code; the wording itself is checked
        // in errorText.
        QCOMPARE(MessageBox::Last().text, PanelPicture::ErrorText(error));
    }
    // The label colour follows the state even after an error.
    const std::array<QColor, 3> colours = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) };
    // The first and the last label, so a loop that misses either end is noticed.
    QCOMPARE(LabelColor(board, 1), colours[index]);
    QCOMPARE(LabelColor(board, 126), colours[index]);
    // The slot was called directly, without a mouse click, and still has to leave its button
    // checked.
    QVERIFY(Widgets(panel).Option4(index)->isChecked());
}

// Unlike option4Click, this goes through real mouse clicks and leaves the store at its defaults.
void TestBacklight::buttonsAreExclusive()
{
    SettingsStore settings;
    Form1 board;
    frmCtl panel(settings, board);
    // Only state 2 is clicked, so only its picture is needed; its 12 x 12 size is what the board
    // must show afterwards.
    board.SetImgRes(2, Filled(12, 12, Qt::cyan));
    QCOMPARE(Widgets(panel).Option4(0)->text(), QStringLiteral("OFF"));
    QCOMPARE(Widgets(panel).Option4(1)->palette().color(QPalette::ButtonText), QColor(Qt::red));
    QCOMPARE(Widgets(panel).Option4(2)->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QTest::mouseClick(Widgets(panel).Option4(2), Qt::LeftButton);
    QVERIFY(Widgets(panel).Option4(2)->isChecked());
    QVERIFY(!Widgets(panel).Option4(0)->isChecked());
    QCOMPARE(panel.BacklightIndex(), 2);
    QCOMPARE(board.BoardPicture().size(), QSize(12, 12));
    // No label colour was set in this test, so this is the store's default for state 2.
    QCOMPARE(LabelColor(board, 50), QColor(0xFF, 0xC0, 0x80)); // 0x80C0FF as 0x00BBGGRR
    QTest::mouseClick(Widgets(panel).Option4(2), Qt::LeftButton); // clicking the chosen one keeps it
    QVERIFY(Widgets(panel).Option4(2)->isChecked());
}

// Several codes share one text: 7, 28 and 51 the internal error, 53, 75 and 76 the missing file,
// 57 and 68 the device.
void TestBacklight::errorText_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("detail");
    // Each detail begins with a full-width space, which separates it from the number that
    // errorText puts directly before it.
    const QString internal = QStringLiteral(
        "　内部的なエラーです。ミズナギへ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    QTest::newRow("7") << 7 << internal;
    QTest::newRow("28") << 28 << internal;
    QTest::newRow("51") << 51 << internal;
    QTest::newRow("53") << 53 << notFound;
    QTest::newRow("75") << 75 << notFound;
    QTest::newRow("76") << 76 << notFound;
    QTest::newRow("57") << 57 << device;
    QTest::newRow("68") << 68 << device;
    QTest::newRow("481") << 481 << QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    // A code without a text of its own gives a message that ends with the number.
    QTest::newRow("other") << 1000 << QString();
}

void TestBacklight::errorText()
{
    QFETCH(int, error);
    QFETCH(QString, detail);
    // For 53 the expected text is the heading, an empty line, the code label with 53, then the
    // missing-file sentence.
    QCOMPARE(PanelPicture::ErrorText(error),
        QStringLiteral("エラーです。\n\nエラーコード：") + QString::number(error) + detail);
}

QTEST_MAIN(TestBacklight)
#include "TestBacklight.moc"
