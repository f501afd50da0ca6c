// Board cell preparation and the ticket-number labels of every scheme.
#include "controls/core/M_DegitModel.h"
#include "controls/widgets/M_Degit.h"
#include "controls/widgets/mdlN47_000.h"
#include "platform/Typefaces.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Turns ASCII digits into their full-width forms by offset from U+FF10, so "12" becomes U+FF11
// U+FF12. The input must hold digits only, because other characters are shifted just the same and
// land outside the digit range.
QString Wide(const char* digits)
{
    QString s = QString::fromLatin1(digits);
    for (QChar& c : s)
        c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    return s;
}

// The board's 126 labels with the design font (11.25 points bold).
struct Header {
    // Owns the labels, while the array below holds plain pointers to them. Growing the vector
    // moves only the unique_ptr objects, so the pointers already stored stay valid.
    std::vector<std::unique_ptr<QLabel>> owned;
    mdlN47_000::Labels labels {};
    Header()
    {
        // Makes 127 labels, because index 0 is the hidden one and the board's own run from 1 to
        // 126. The text "x" marks a label that nothing has written to.
        for (int i = 0; i <= 126; ++i) {
            owned.push_back(std::make_unique<QLabel>(QStringLiteral("x")));
            QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
            f.setPointSizeF(11.25);
            f.setBold(true);
            owned.back()->setFont(f);
            labels[static_cast<size_t>(i)] = owned.back().get();
        }
    }
    QString Text(int i) const { return labels[static_cast<size_t>(i)]->text(); }
    QFont Font(int i) const { return labels[static_cast<size_t>(i)]->font(); }
};

} // namespace

class TestmdlN47_000 : public QObject {
    Q_OBJECT
private slots:
    void schemes_data();
    void schemes();
    void schemeBackToZeroRestoresLabelOne();
    void outOfRangeSchemes();
    void failureStopsAndShowsTheBox();
    void comboItems();
    void initDegitCells();
};

void TestmdlN47_000::schemes_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("zero");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label126");
    QTest::addColumn<int>("points1");
    const QString nashi = QString::fromUtf16(u"な し"), muken = QString::fromUtf16(u"無 券");
    const QString kennashi = QString::fromUtf16(u"券なし"), kennashi2 = QString::fromUtf16(u"券無し");
    // In scheme 0 label k shows k, so label 126 shows 126. The "prefix" rows pad to two digits: 1
    // becomes 01, while 10 and 126 stay as they are.
    QTest::newRow("0") << 0 << 0 << Wide("1") << Wide("2") << Wide("10") << Wide("126") << 11;
    QTest::newRow("0 prefix") << 0 << 1 << Wide("01") << Wide("02") << Wide("10") << Wide("126") << 11;
    // Here label k shows k - 1: label 1 shows 0, label 10 shows 9 and label 126 shows 125.
    QTest::newRow("1") << 1 << 0 << Wide("0") << Wide("1") << Wide("9") << Wide("125") << 11;
    QTest::newRow("1 prefix") << 1 << 1 << Wide("00") << Wide("01") << Wide("09") << Wide("125") << 11;
    // From scheme 2 on, label 1 carries a word or nothing, at 10 points. Even schemes then number
    // label 2 as 1, odd ones as 2.
    QTest::newRow("2") << 2 << 0 << nashi << Wide("1") << Wide("9") << Wide("125") << 10;
    QTest::newRow("3") << 3 << 0 << nashi << Wide("2") << Wide("10") << Wide("126") << 10;
    QTest::newRow("4") << 4 << 0 << muken << Wide("1") << Wide("9") << Wide("125") << 10;
    // The flag is -1 here and 1 in the other prefix rows; both switch the padding on.
    QTest::newRow("5 prefix") << 5 << -1 << muken << Wide("02") << Wide("10") << Wide("126") << 10;
    QTest::newRow("6") << 6 << 0 << kennashi << Wide("1") << Wide("9") << Wide("125") << 10;
    QTest::newRow("7") << 7 << 0 << kennashi << Wide("2") << Wide("10") << Wide("126") << 10;
    QTest::newRow("8 prefix") << 8 << 1 << kennashi2 << Wide("01") << Wide("09") << Wide("125") << 10;
    QTest::newRow("9") << 9 << 0 << kennashi2 << Wide("2") << Wide("10") << Wide("126") << 10;
    QTest::newRow("10") << 10 << 0 << QString() << Wide("1") << Wide("9") << Wide("125") << 10;
    QTest::newRow("11") << 11 << 0 << QString() << Wide("2") << Wide("10") << Wide("126") << 10;
}

void TestmdlN47_000::schemes()
{
    QFETCH(int, scheme);
    QFETCH(int, zero);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QFETCH(QString, label10);
    QFETCH(QString, label126);
    QFETCH(int, points1);
    Header h;
    mdlN47_000::SeirikenNumSet(h.labels, short(scheme), short(zero));
    QCOMPARE(h.Text(1), label1);
    QCOMPARE(h.Text(2), label2);
    QCOMPARE(h.Text(10), label10);
    QCOMPARE(h.Text(126), label126);
    QCOMPARE(h.Text(0), QStringLiteral("x")); // the hidden label is never touched
    QCOMPARE(h.Font(1).pointSize(), points1);
    QCOMPARE(h.Font(1).family(), Typefaces::Face(QString::fromUtf16(u"ＭＳ Ｐゴシック")));
    QVERIFY(h.Font(1).bold());
    QCOMPARE(h.Font(2).pointSizeF(), 11.25); // other labels keep their font
}

void TestmdlN47_000::schemeBackToZeroRestoresLabelOne()
{
    Header h;
    mdlN47_000::SeirikenNumSet(h.labels, 2, 0);
    // The second call has to undo the word and the smaller size that scheme 2 gave label 1.
    mdlN47_000::SeirikenNumSet(h.labels, 0, 0);
    QCOMPARE(h.Text(1), Wide("1"));
    QCOMPARE(h.Font(1).pointSize(), 11);
}

void TestmdlN47_000::outOfRangeSchemes()
{
    Header h;
    mdlN47_000::SeirikenNumSet(h.labels, 3, 0);
    // Label 2 still shows 2 from scheme 3, which tells a kept number from one written anew.
    mdlN47_000::SeirikenNumSet(h.labels, 12, 0); // label 1 emptied, numbers kept
    QCOMPARE(h.Text(1), QString());
    QCOMPARE(h.Font(1).pointSize(), 10);
    QCOMPARE(h.Text(2), Wide("2"));
    QCOMPARE(h.Text(126), Wide("126"));
    mdlN47_000::SeirikenNumSet(h.labels, -3, 0); // only label 1's size changes
    QCOMPARE(h.Text(1), QString());
    QCOMPARE(h.Font(1).pointSize(), 11);
    QCOMPARE(h.Text(2), Wide("2"));
}

void TestmdlN47_000::failureStopsAndShowsTheBox()
{
    Header h;
    // A null label in the middle makes the call fail at 60. As labels are written in index order,
    // 59 is done and 61 still shows "x".
    h.labels[60] = nullptr;
    QStringList boxes;
    // Collects title and text instead of opening a box, so one failure adds two entries to the
    // list.
    mdlN47_000::SetErrorBox([&](const QString& title, const QString& text) { boxes << title << text; });
    mdlN47_000::SeirikenNumSet(h.labels, 0, 0);
    // Taken out before the checks: a failed check returns at once, and the handler refers to the
    // local list.
    mdlN47_000::SetErrorBox({});
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0], QString::fromUtf16(u"エラー！"));
    QVERIFY2(boxes[1].startsWith(QString::fromUtf16(u"エラーです！\n\nコード：340\n\n内容：")),
        qPrintable(boxes[1]));
    QVERIFY(boxes[1].endsWith(QString::fromUtf16(u"\n\nモジュール：IniIO-SeirikenNumSet( )")));
    QCOMPARE(h.Text(59), Wide("59")); // written before the failure
    QCOMPARE(h.Text(61), QStringLiteral("x")); // nothing after it
}

void TestmdlN47_000::comboItems()
{
    const QStringList items = mdlN47_000::Combo2Items();
    // One item for each of the schemes 0 to 11, at the index equal to the scheme's number; item 7,
    // for example, describes the same labels as the row for scheme 7 above.
    QCOMPARE(items.size(), 12);
    QCOMPARE(items[0], QString::fromUtf16(u"1,2,3... 126 （既定の表示）"));
    QCOMPARE(items[1], QString::fromUtf16(u"0,1,2... 125"));
    QCOMPARE(items[2], QString::fromUtf16(u"「なし」、1,2... 125"));
    QCOMPARE(items[7], QString::fromUtf16(u"「券なし」、2,3... 126"));
    QCOMPARE(items[10], QString::fromUtf16(u"(無地)、1,2... 125"));
    QCOMPARE(items[11], QString::fromUtf16(u"(無地)、2,3... 126"));
}

void TestmdlN47_000::initDegitCells()
{
    std::vector<std::unique_ptr<M_Degit>> owned;
    mdlN47_000::Cells cells {};
    for (int i = 0; i <= 126; ++i) {
        owned.push_back(std::make_unique<M_Degit>());
        // Starts each cell with a style and value that differ from the expected result, so a cell
        // that was skipped shows up.
        owned.back()->LoadLayout({ { QStringLiteral("DegitStyle"), 2 }, { QStringLiteral("Value"), 88 } });
        cells[static_cast<size_t>(i)] = owned.back().get();
    }
    mdlN47_000::InitDegitCells(cells);
    for (int i = 1; i <= 126; ++i) {
        QCOMPARE(int(cells[static_cast<size_t>(i)]->DegitStyle()), 1);
        // The value must be an empty string, not an invalid variant or a number.
        QCOMPARE(cells[static_cast<size_t>(i)]->Value(), QVariant(QString()));
        QCOMPARE(cells[static_cast<size_t>(i)]->Model().TextToShow(), QString());
    }
    QCOMPARE(int(cells[0]->DegitStyle()), 2); // the hidden template stays as it was
    QCOMPARE(cells[0]->Value(), QVariant(88));
}

QTEST_MAIN(TestmdlN47_000)
#include "TestmdlN47_000.moc"
