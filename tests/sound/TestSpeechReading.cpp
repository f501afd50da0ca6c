// Readings of announcement texts through the real dictionary: what the voice
// is given to say.
#include "sound/SpeechEngine.h"
#include "sound/speech/SpeechSynth.h"

#include <QTest>

// Compares the text handed to the voice, kana for kana, with what a listener should hear. One
// SpeechSynth is made from the MeCab dictionary before the tests and shared by the rows of
// Reading, while Numbers calls the number reader directly and needs no dictionary. In the expected
// strings, words looked up come out in katakana, while kana already in the text and spelled-out
// numbers keep their own script.
class TestSpeechReading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void Reading_data();
    void Reading();
    void Numbers_data();
    void Numbers();

private:
    std::unique_ptr<SpeechSynth> synth_;
};

// Qt Test runs this once before the other tests and skips them if it fails, so synth_ is never
// null in Reading.
void TestSpeechReading::initTestCase()
{
    const QString dictionary = SpeechEngine::Dictionary({});
    QVERIFY2(!dictionary.isEmpty(), "the MeCab UTF-8 IPA dictionary is missing");
    synth_ = SpeechSynth::Create(dictionary);
    QVERIFY(synth_);
}

void TestSpeechReading::Reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("kanji read, particle は spoken わ")
        << QStringLiteral("次は、市役所前です。") << QStringLiteral("ツギわ、シヤクショマエです。");
    QTest::newRow("destination 行き")
        << QStringLiteral("市役所前行き") << QStringLiteral("シヤクショマエゆき");
    // The same kanji has two readings: ゆき after a place name, イキ as the verb in the next row.
    QTest::newRow("destination 行") << QStringLiteral("駅前行") << QStringLiteral("エキマエゆき");
    QTest::newRow("verb 行き stays") << QStringLiteral("行きます") << QStringLiteral("イキます");
    QTest::newRow("small ke of a place name") << QStringLiteral("清水ヶ丘") << QStringLiteral("シミズがオカ");
    // Digits and counter are read separately: 12 gives じゅうに, then 番 gives バン.
    QTest::newRow("number") << QStringLiteral("12番") << QStringLiteral("じゅうにバン");
    QTest::newRow("full-width digits")
        << QStringLiteral("２３０円") << QStringLiteral("にひゃくさんじゅうエン");
    QTest::newRow("full-width letters") << QStringLiteral("ＪＲ線") << QStringLiteral("ジェーアールセン");
    QTest::newRow("middle dot is a pause")
        << QStringLiteral("東京・大阪") << QStringLiteral("トーキョー、オーサカ");
    QTest::newRow("brackets not spoken") << QStringLiteral("「駅前」") << QStringLiteral("エキマエ");
    // The full-width exclamation mark turns into a full stop, and the brackets vanish without
    // leaving a pause.
    QTest::newRow("full-width marks")
        << QStringLiteral("ご注意ください！（左）") << QStringLiteral("ごチューイください。ヒダリ");
    QTest::newRow("hiragana unchanged")
        << QStringLiteral("おまちください") << QStringLiteral("おまちください");
    QTest::newRow("katakana unchanged")
        << QStringLiteral("バスターミナル") << QStringLiteral("バスターミナル");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾊﾞｽ") << QStringLiteral("バス");
    QTest::newRow("undecodable bytes dropped")
        << QStringLiteral("バス\uFFFD停") << QStringLiteral("バステイ");
    QTest::newRow("empty") << QString() << QString();
}

void TestSpeechReading::Reading()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(synth_->Reading(text), reading);
}

void TestSpeechReading::Numbers_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("reading");
    QTest::newRow("0") << "0" << QStringLiteral("ゼロ");
    QTest::newRow("10") << "10" << QStringLiteral("じゅう");
    // Hundreds and thousands change sound with some digits: 300 is さんびゃく, 600 ろっぴゃく and 8000 はっせん.
    QTest::newRow("300") << "300" << QStringLiteral("さんびゃく");
    QTest::newRow("680") << "680" << QStringLiteral("ろっぴゃくはちじゅう");
    QTest::newRow("1000") << "1000" << QStringLiteral("せん");
    QTest::newRow("8800") << "8800" << QStringLiteral("はっせんはっぴゃく");
    // Ten thousand needs its leading いち, unlike 10 and 1000 above.
    QTest::newRow("10000") << "10000" << QStringLiteral("いちまん");
    QTest::newRow("10000000") << "10000000" << QStringLiteral("いっせんまん");
    // The empty group of ten thousands adds nothing: one 億, then 1.
    QTest::newRow("100000001") << "100000001" << QStringLiteral("いちおくいち");
    // A leading zero switches to reading digit by digit, so 007 is zero, zero, seven and not just
    // seven.
    QTest::newRow("leading zero") << "007" << QStringLiteral("ゼロゼロなな");
}

void TestSpeechReading::Numbers()
{
    QFETCH(QString, digits);
    QFETCH(QString, reading);
    QCOMPARE(SpeechReading::NumberReading(digits), reading);
}

QTEST_GUILESS_MAIN(TestSpeechReading)
#include "TestSpeechReading.moc"
