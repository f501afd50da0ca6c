// The table decoder gives exactly what the iconv decoder gives.
#include "platform/Cp932.h"
#include "platform/Cp932Table.h"

#include <QRandomGenerator>
#include <QTest>

class TestCp932Table : public QObject {
    Q_OBJECT

private slots:
    void EveryPairAsIconv();
    void RandomBytesAsIconv();
    void Text();
};

void TestCp932Table::EveryPairAsIconv()
{
    // Every byte pair, and each pair followed by a letter: leads, trails,
    // single bytes and bad bytes in every combination.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char bytes[3] = { static_cast<char>(a), static_cast<char>(b), 'x' };
            for (int n : { 2, 3 }) {
                const QString want = Cp932::Decode(bytes, n);
                const QString got = Cp932Table::Decode(bytes, n);
                if (got != want)
                    QFAIL(qPrintable(QStringLiteral("%1 %2 (%3 bytes)").arg(a, 2, 16).arg(b, 2, 16).arg(n)));
            }
        }
    }
}

void TestCp932Table::RandomBytesAsIconv()
{
    QRandomGenerator random(47);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(random.bounded(1, 64), Qt::Uninitialized);
        for (char& c : bytes) // mostly high bytes, where leads and trails are
            c = static_cast<char>(
                random.bounded(2) ? random.bounded(0x80, 0x100) : random.bounded(0x20, 0x80));
        QCOMPARE(Cp932Table::Decode(bytes.constData(), bytes.size()), Cp932::Decode(bytes));
    }
}

void TestCp932Table::Text()
{
    const QString text = QStringLiteral("次は、市役所前です。ｶﾀｶﾅ～①");
    const QByteArray bytes = Cp932::Encode(text);
    QCOMPARE(Cp932Table::Decode(bytes.constData(), bytes.size()), text);
    QCOMPARE(Cp932Table::Decode(bytes.constData(), 0), QString());
}

QTEST_GUILESS_MAIN(TestCp932Table)
#include "TestCp932Table.moc"
