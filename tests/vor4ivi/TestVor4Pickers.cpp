// The resource library's file and folder pickers, answered through the real
// dialogs: patterns match whatever the case, and a path code page 932 cannot
// carry is refused.
#include "platform/Cp932.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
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
void WhenOpen(const std::function<void(QFileDialog*)>& step, int tries = 100)
{
    QTimer::singleShot(50, qApp, [step, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                WhenOpen(step, tries - 1);
            return;
        }
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        step(dialog);
    });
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
    void refusesPathsOutsideTheCodePage_data();
    void refusesPathsOutsideTheCodePage();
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

QTEST_MAIN(TestVor4Pickers)
#include "TestVor4Pickers.moc"
