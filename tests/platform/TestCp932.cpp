/*
 * Checks the conversions between QString and CP932 bytes, and the length, substring and character
 * code functions that count in those bytes instead of in characters. Each test but the last is a
 * pair: the slot ending in _data fills a table, and Qt Test runs its partner once per row, where
 * QFETCH takes the columns by name and type. The last test goes through the char pointer
 * functions, using Encode and Decode to prepare and read the bytes. No state is shared between the
 * tests.
 */
#include "platform/Cp932.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QTest>

class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void canEncode_data();
    void canEncode();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void firstCharCode_data();
    void firstCharCode();
    void cInterface();
};

void TestCp932::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
    QTest::newRow("駅前") << QByteArray("\x89\x77\x91\x4F") << QStringLiteral("駅前");
    // Bytes 81 60 must give U+FF5E, not the similar U+301C, which canEncode_data expects to be
    // refused.
    QTest::newRow("wave dash is cp932's") << QByteArray("\x81\x60") << QStringLiteral("～");
    QTest::newRow("circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
    QTest::newRow("half-width kana") << QByteArray("\xB1") << QStringLiteral("ｱ");
    // 0x89 starts a two-byte character, as in the 駅 row, but no second byte follows; it becomes
    // one U+FFFD and is not dropped.
    QTest::newRow("lone lead byte at end") << QByteArray("a\x89") << QStringLiteral("a\uFFFD");
    // The literal is split because a hex escape takes every hex digit after it: "\xFFb" would be
    // read as one number.
    QTest::newRow("invalid byte inside") << QByteArray("a\xFF"
                                                       "b")
                                         << QStringLiteral("a\uFFFDb");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestCp932::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::Decode(bytes), text);
}

void TestCp932::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("駅前") << QStringLiteral("駅前") << QByteArray("\x89\x77\x91\x4F");
    QTest::newRow("mixed") << QStringLiteral("A系") << QByteArray("A\x8C\x6E");
    // The emoji is two UTF-16 units in the QString, yet only one question mark may come out.
    QTest::newRow("missing character") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("hangul missing") << QStringLiteral("한") << QByteArray("?");
}

void TestCp932::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::Encode(text), bytes);
}

void TestCp932::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ascii path") << QStringLiteral("/home/user/fares") << true;
    // A real question mark is encodable, so finding one in the encoded bytes does not prove that a
    // character was lost.
    QTest::newRow("question mark kept") << QStringLiteral("/tmp/a?b") << true;
    QTest::newRow("japanese folder") << QStringLiteral("/home/利用者/運賃データ") << true;
    QTest::newRow("cp932 tilde") << QStringLiteral("/tmp/1～3") << true;
    QTest::newRow("hangul") << QStringLiteral("/tmp/한글") << false;
    QTest::newRow("emoji") << QStringLiteral("/tmp/🚌") << false;
    QTest::newRow("accented latin") << QStringLiteral("/tmp/café") << false;
    QTest::newRow("wave dash look-alike") << QString::fromUtf16(u"/tmp/1\u301C3") << false;
}

void TestCp932::canEncode()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Cp932::CanEncode(text), expected);
}

void TestCp932::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("len");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("AB") << 2;
    QTest::newRow("five kanji") << QStringLiteral("系統選別中") << 10;
    // Half-width kana take one byte each, so five characters give 5, where the five kanji above
    // give 10.
    QTest::newRow("half-width kana") << QStringLiteral("ｽｸﾛｰﾙ") << 5;
}

void TestCp932::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, len);
    QCOMPARE(Cp932::LenB(text), len);
}

void TestCp932::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("piece");
    QTest::newRow("first kanji") << QStringLiteral("駅前") << 1 << 2 << QStringLiteral("駅");
    // Positions are bytes counted from 1: 駅前 is 89 77 91 4F, so start 3 with count 2 takes 91 4F.
    QTest::newRow("second kanji") << QStringLiteral("駅前") << 3 << 2 << QStringLiteral("前");
    QTest::newRow("two half-width") << QStringLiteral("ABC") << 1 << 2 << QStringLiteral("AB");
    QTest::newRow("odd last byte") << QStringLiteral("ABC") << 3 << 2 << QStringLiteral("C");
    QTest::newRow("past the end") << QStringLiteral("ABC") << 5 << 2 << QString();
    // The bytes are 41 89 77; the first two keep A and only half of 駅, which decodes to U+FFFD.
    QTest::newRow("cut through a kanji") << QStringLiteral("A駅") << 1 << 2 << QStringLiteral("A\uFFFD");
    // A start below 1 gives an empty result; it is not moved up to 1.
    QTest::newRow("start 0") << QStringLiteral("AB") << 0 << 2 << QString();
}

void TestCp932::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, piece);
    QCOMPARE(Cp932::MidB(text, start, count), piece);
}

void TestCp932::firstCharCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("ascii") << QStringLiteral("A") << 65;
    QTest::newRow("half-width kana") << QStringLiteral("ｱ") << 0xB1;
    // Two-byte codes come out as signed 16-bit numbers: 0x889F is 34975, and 34975 - 65536 =
    // -30561. A single byte such as 0xB1 stays positive.
    QTest::newRow("亜 0x889F") << QStringLiteral("亜") << -30561;
    QTest::newRow("full-width 0 0x824F") << QStringLiteral("０") << -32177;
    QTest::newRow("empty") << QString() << 0;
}

void TestCp932::firstCharCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(int(Cp932::FirstCharCode(text)), code);
}

void TestCp932::cInterface()
{
    const QByteArray name = Cp932::Encode(QStringLiteral("系統選別中"));
    QCOMPARE(LenB_ASCII(name.constData()), 10);
    QCOMPARE(Cp932::Decode(QByteArray(MidB_ASCII(name.constData(), 3, 2))), QStringLiteral("統"));
    // The name has 10 bytes, so start 11 is the first position past the end.
    QCOMPARE(QByteArray(MidB_ASCII(name.constData(), 11, 2)), QByteArray());
    QVERIFY(QByteArray(GetOsInfo()) != "Windows Vista");
}

QTEST_GUILESS_MAIN(TestCp932)
#include "TestCp932.moc"
