// The resource library's file and folder pickers, answered through the real
// dialogs: patterns match whatever the case, and a path code page 932 cannot
// carry is refused.
#include "platform/Cp932.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

const QByteArray kSoundFilter = Cp932::Encode(QStringLiteral(
    "Waveサウンド(*.wav)\0*.wav\0MP3サウンド(*.mp3)\0*.mp3\0MIDIシーケンス(*.mid)\0*.mid\0\0"));

void Touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Runs `step` on the picker once it is open; a picker still open after five
// seconds is cancelled, so a failing test cannot hang.
template <typename Dialog, typename Step> void WhenOpenDialog(Step step, int tries = 100)
{
    QTimer::singleShot(50, qApp, [step, tries] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                WhenOpenDialog<Dialog>(step, tries - 1);
            return;
        }
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        step(dialog);
    });
}

void WhenOpen(const std::function<void(QFileDialog*)>& step)
{
    WhenOpenDialog<QFileDialog>(step);
}

// Closes the refusal box when it comes, keeping its text.
void AnswerBox(QString* text)
{
    QTimer::singleShot(400, qApp, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        }
    });
}

QStringList Shown(QFileDialog* dialog)
{
    // The names the file list offers in the dialog's folder.
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

} // namespace

class TestVor4Pickers : public QObject {
    Q_OBJECT
private slots:
    void fileFilterIgnoresCase();
    void detailColumnsFitTheirTexts();
    void refusesPathsOutsideTheCodePage_data();
    void refusesPathsOutsideTheCodePage();
    void colourPickerSpeaksBgr();
};

void TestVor4Pickers::fileFilterIgnoresCase()
{
    QTemporaryDir dir;
    for (const char* name : { "a.wav", "B.WAV", "c.Wav", "d.mp3", "e.txt" })
        Touch(dir.filePath(QString::fromLatin1(name)));
    QStringList shown;
    WhenOpen([&](QFileDialog* dialog) {
        dialog->setDirectory(dir.path());
        QTRY_COMPARE_WITH_TIMEOUT(Shown(dialog).size(), 3, 3000);
        shown = Shown(dialog);
        dialog->reject();
    });
    const char* path = Lm3FileDlg(0, 0, kSoundFilter.constData(), static_cast<int32_t>(kSoundFilter.size()),
        "", Cp932::Encode(QStringLiteral("サウンドの選択")).constData());
    QCOMPARE(QByteArray(path), QByteArray());
    QCOMPARE(
        shown, QStringList({ QStringLiteral("B.WAV"), QStringLiteral("a.wav"), QStringLiteral("c.Wav") }));
}

void TestVor4Pickers::detailColumnsFitTheirTexts()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("placement-of-the-stops-along-the-whole-route-for-the-board.wav");
    Touch(dir.filePath(name));
    QTemporaryDir places;
    const QString place = places.filePath(QStringLiteral("停留所の案内放送と運賃データの置き場所"));
    QVERIFY(QDir().mkpath(place));
    bool checked = false;
    WhenOpen([&](QFileDialog* dialog) {
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(dir.path());
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(tree);
        QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(tree->rootIndex()), 1, 3000);
        const int nameWidth = tree->fontMetrics().horizontalAdvance(name);
        QTRY_VERIFY_WITH_TIMEOUT(tree->columnWidth(0) > nameWidth, 3000);
        for (int c = 0; c < tree->header()->count(); ++c)
            QVERIFY2(
                tree->columnWidth(c) >= tree->header()->sectionSizeHint(c), qPrintable(QString::number(c)));
        for (int c = 0; c < tree->header()->count(); ++c)
            QVERIFY2(tree->columnWidth(c) >= static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c),
                qPrintable(QString::number(c)));
        // The places beside the files show their names whole, a long one too.
        auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        // At a size where the usual places already fill the sidebar.
        dialog->resize(640, 400);
        const QList<QUrl> usual = dialog->sidebarUrls();
        dialog->setSidebarUrls(usual + QList<QUrl> { QUrl::fromLocalFile(place) });
        const bool placesFit = QTest::qWaitFor(
            [&] { return sidebar->viewport()->width() >= sidebar->sizeHintForColumn(0); }, 3000);
        // The dialog keeps its places for the next one: the usual ones again.
        dialog->setSidebarUrls(usual);
        QVERIFY(placesFit);
        checked = true;
        dialog->reject();
    });
    const char* path = Lm3FileDlg(0, 0, kSoundFilter.constData(), static_cast<int32_t>(kSoundFilter.size()),
        "", Cp932::Encode(QStringLiteral("サウンドの選択")).constData());
    QCOMPARE(QByteArray(path), QByteArray());
    QVERIFY(checked);
}

void TestVor4Pickers::refusesPathsOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("refused");
    QTest::newRow("japanese file") << QStringLiteral("送り.wav") << false << false;
    QTest::newRow("hangul file") << QStringLiteral("한.wav") << false << true;
    QTest::newRow("japanese folder") << QStringLiteral("運賃") << true << false;
    QTest::newRow("accented folder") << QStringLiteral("café") << true << true;
}

void TestVor4Pickers::refusesPathsOutsideTheCodePage()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    if (folder)
        QVERIFY(QDir().mkdir(target));
    else
        Touch(target);
    QString boxText;
    WhenOpen([&](QFileDialog* dialog) {
        dialog->setDirectory(folder ? target : dir.path());
        if (!folder) {
            QTRY_VERIFY_WITH_TIMEOUT(Shown(dialog).contains(name), 3000);
            // Typed into the name box, as a user picks a file.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
        }
        if (refused)
            AnswerBox(&boxText);
        static_cast<QDialog*>(dialog)->accept();
    });
    const QByteArray picked = folder
        ? QByteArray(
            Lm3FolderDlg(0, Cp932::Encode(QStringLiteral("フォルダーを選択してください")).constData()))
        : QByteArray(
            Lm3FileDlg(0, 0, kSoundFilter.constData(), static_cast<int32_t>(kSoundFilter.size()), "", "t"));
    if (refused) {
        QCOMPARE(picked, QByteArray());
        QCOMPARE(boxText, Cp932::RefusedPathText(target));
    } else {
        QCOMPARE(Cp932::Decode(picked), target);
    }
}

// The picker opens on the caller's 0x00BBGGRR colour with its custom slots,
// and hands back the chosen colour and the slots in the same order of bytes.
void TestVor4Pickers::colourPickerSpeaksBgr()
{
    int32_t colour = 0x00336699; // red 0x99, green 0x66, blue 0x33
    int32_t custom[17] = {};
    for (int i = 0; i < 16; ++i)
        custom[i] = 0x000102 * i + 0x100020; // red 0x20 + 2i, green i, blue 0x10
    QColor opened;
    QColor slot5;
    WhenOpenDialog<QColorDialog>([&](QColorDialog* dialog) {
        opened = dialog->currentColor();
        slot5 = QColorDialog::customColor(5);
        QColorDialog::setCustomColor(2, QColor(0x01, 0x02, 0x03));
        dialog->setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
        dialog->accept();
    });
    QCOMPARE(Lm3ChooseColor(0, &colour, custom), 1);
    QCOMPARE(opened, QColor(0x99, 0x66, 0x33));
    QCOMPARE(slot5, QColor(0x2A, 0x05, 0x10));
    QCOMPARE(colour, 0x00CCBBAA);
    QCOMPARE(custom[2], 0x00030201);
    QCOMPARE(custom[5], 0x0010052A);
}

QTEST_MAIN(TestVor4Pickers)
#include "TestVor4Pickers.moc"
