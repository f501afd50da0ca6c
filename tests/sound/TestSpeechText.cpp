// Where a long announcement is cut into the pieces that are read and spoken
// one after the other.
#include "sound/SpeechText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSpeechText : public QObject {
    Q_OBJECT

private slots:
    void PieceLength_data();
    void PieceLength();
    void PiecesMakeTheWholeText();
};

void TestSpeechText::PieceLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("piece");

    QTest::newRow("short: all of it") << u"次は、本町です。"_s << 10 << u"次は、本町です。"_s;
    QTest::newRow("exactly the most") << u"0123456789"_s << 10 << u"0123456789"_s;
    // The limit of 8 reaches the pause after 次は、, but the sentence end at 5 lies past half of the
    // limit and wins over it.
    QTest::newRow("after the last sentence end") << u"本町です。次は、大手門です。"_s << 8 << u"本町です。"_s;
    QTest::newRow("sentence end before a later pause")
        << u"あいうえおか。きく、けこさし"_s << 10 << u"あいうえおか。"_s;
    // Cutting at the sentence end would give only 3 of 10 characters, so the pause after 9 is
    // taken instead.
    QTest::newRow("a sentence end in the first half only: the pause")
        << u"あい。うえおかき、くけこさし"_s << 10 << u"あい。うえおかき、"_s;
    QTest::newRow("a line end ends a sentence")
        << u"あいうえおか\nきくけこさし"_s << 10 << u"あいうえおか\n"_s;
    QTest::newRow("no mark: between kana")
        << u"あいうえおかきくけこさし"_s << 10 << u"あいうえおかきくけこ"_s;
    // A cut at 10 would have 1234 and 5678 spoken as two numbers, so it goes back to 6, where the
    // kana end.
    QTest::newRow("not inside a number") << u"あいうえおか12345678"_s << 10 << u"あいうえおか"_s;
    QTest::newRow("not inside a word of letters") << u"あいうえおかABCDEFG"_s << 10 << u"あいうえおか"_s;
    // The last kanji takes two code units, the tenth and eleventh, so a cut at 10 would halve it.
    QTest::newRow("not inside a surrogate pair")
        << u"あいうえおかきくけ\U00020B9Fこ"_s << 10 << u"あいうえおかきくけ"_s;
    QTest::newRow("not before a combining mark")
        << u"あいうえおかきくけこ\u3099さ"_s << 10 << u"あいうえおかきくけ"_s;
    // No place outside the number exists, and a length of 0 would never move a caller forward, so
    // the limit itself decides.
    QTest::newRow("digits only: cut at the most") << u"123456789012345"_s << 10 << u"1234567890"_s;
}

void TestSpeechText::PieceLength()
{
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QString, piece);
    QCOMPARE(text.first(SpeechText::PieceLength(text, maxChars)), piece);
}

void TestSpeechText::PiecesMakeTheWholeText()
{
    // A 5 MB text without any mark, and one of sentences: pieces of at most
    // the most characters, none empty, that add up to the text.
    const QString sentence = u"次は、市役所前です。お降りの方はお知らせください。"_s;
    for (const QString& text : { QString(2'500'000, QChar(0x99C5)), sentence.repeated(2000) }) {
        QString joined;
        qsizetype pieces = 0;
        for (QStringView rest = text; !rest.isEmpty(); ++pieces) {
            const qsizetype n = SpeechText::PieceLength(rest);
            // A failed check returns from the test, so a length of 0 cannot make this loop
            // endless.
            QVERIFY(n >= 1 && n <= SpeechText::kPieceChars);
            joined += rest.first(n);
            rest = rest.sliced(n);
        }
        QCOMPARE(joined, text);
        // Pieces must average about half the limit or more; a cutter giving tiny pieces fails here
        // even though they join up correctly.
        QVERIFY(pieces <= 2 * text.size() / SpeechText::kPieceChars + 1);
    }
}

QTEST_GUILESS_MAIN(TestSpeechText)
#include "TestSpeechText.moc"
