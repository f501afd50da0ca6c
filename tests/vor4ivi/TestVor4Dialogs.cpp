// The resource library's open-file dialog reads its filter list only within
// the size it is given.
#include "platform/Cp932.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

// The bytes placed right before a page that cannot be read, so reading one
// byte too far ends the test with a fault.
class EdgeBuffer {
public:
    // Maps two pages and makes the second unreadable, then copies the bytes so that the last one
    // sits at the very end of the first page. The bytes must fit in one page, or data_ would start
    // before the mapping.
    explicit EdgeBuffer(const QByteArray& bytes)
    {
        page_ = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        base_ = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED)
            return;
        ::mprotect(static_cast<char*>(base_) + page_, page_, PROT_NONE);
        // Counts back from the page border: with pages of 4096 bytes and a filter of 11, the data
        // starts at offset 4085, and index 11 is already the first unreadable byte.
        data_ = static_cast<char*>(base_) + page_ - static_cast<size_t>(bytes.size());
        std::memcpy(data_, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    ~EdgeBuffer()
    {
        if (base_ != MAP_FAILED)
            ::munmap(base_, 2 * page_);
    }
    // A copy would unmap the same two pages a second time.
    EdgeBuffer(const EdgeBuffer&) = delete;
    EdgeBuffer& operator=(const EdgeBuffer&) = delete;
    const char* Data() const { return data_; }

private:
    size_t page_ = 0;
    // mmap reports failure with MAP_FAILED, not null, so this value tells the destructor that
    // there is nothing to unmap.
    void* base_ = MAP_FAILED;
    char* data_ = nullptr;
};

// The name filters of the dialog that Lm3FileDlg opens (it is cancelled).
QStringList FiltersShown(const QByteArray& filter)
{
    EdgeBuffer edge(filter);
    QStringList shown;
    QTimer poll;
    // Lm3FileDlg holds the caller until its dialog closes, so the timer has to be running before
    // the call. It fires inside the dialog's own event loop, copies the filters and rejects the
    // dialog, which lets the call return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->nameFilters();
            dialog->reject();
        }
    });
    poll.start(10);
    const char* path = Lm3FileDlg(0, 0, edge.Data(), static_cast<int32_t>(filter.size()), "", "t");
    // QCOMPARE leaves its function with a plain return on failure, which a function returning a
    // QStringList cannot hold. The void lambda takes that return; the failure is still recorded.
    [&] { QCOMPARE(QByteArray(path), QByteArray()); }();
    return shown;
}

} // namespace

class TestVor4Dialogs : public QObject {
    Q_OBJECT
private slots:
    void fileFilterWithinItsSize_data();
    void fileFilterWithinItsSize();
};

void TestVor4Dialogs::fileFilterWithinItsSize_data()
{
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QStringList>("shown"); // empty: the dialog's own default
    const QByteArray text = Cp932::Encode(QStringLiteral("テキスト"));
    // The length is passed because the texts hold NULs, at which a plain C string would end. It
    // also leaves out the literal's own terminator: "Text\0*.txt\0" counts 4 + 1 + 5 + 1 = 11.
    const auto b = [](const char* s, size_t n) { return QByteArray(s, static_cast<qsizetype>(n)); };
    QTest::newRow("two pairs, second NUL")
        << text + b("\0*.txt\0All\0*.*\0\0", 16)
        << QStringList { QStringLiteral("テキスト (*.txt)"), QStringLiteral("All (*.*)") };
    QTest::newRow("single NUL at the end")
        << b("Text\0*.txt\0", 11) << QStringList { QStringLiteral("Text (*.txt)") };
    QTest::newRow("several patterns")
        << b("Pictures\0*.bmp;*.png\0", 21) << QStringList { QStringLiteral("Pictures (*.bmp *.png)") };
    // The 17 bytes end after "*." of the second pair, with no NUL to close it, so just the first
    // pair is expected.
    QTest::newRow("cut inside a pattern")
        << b("Text\0*.txt\0All\0*.", 17) << QStringList { QStringLiteral("Text (*.txt)") };
    QTest::newRow("description only") << b("Text\0", 5) << QStringList();
    QTest::newRow("no NUL at all") << b("Text", 4) << QStringList();
}

void TestVor4Dialogs::fileFilterWithinItsSize()
{
    QFETCH(QByteArray, filter);
    QFETCH(QStringList, shown);
    // A fresh QFileDialog supplies the default filters, so rows without a usable pair are compared
    // with those and not with an empty list.
    if (shown.isEmpty())
        shown = QFileDialog().nameFilters();
    QCOMPARE(FiltersShown(filter), shown);
}

QTEST_MAIN(TestVor4Dialogs)
#include "TestVor4Dialogs.moc"
