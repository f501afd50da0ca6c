// The cell's text to show, its setters' range rules and its saved layout.
#include "controls/core/M_DegitModel.h"

#include <QTest>

// Checks the cell's model without any widget: how a value becomes the text to show, how setters
// limit what they store and which effects they report, and how a layout is saved and loaded. The
// text is made in a fixed order: the zero rule, then zero fill, then trailing spaces for the
// shift, then a cut to the last Keta characters. Setters correct many out-of-range values, while
// layouts and the dialog can store values the setters would change, so the text step must cope
// with those as well.
class TestM_DegitModel : public QObject {
    Q_OBJECT
private slots:
    void textToShow_data();
    void textToShow();
    void setters_data();
    void setters();
    void effects();
    void loweringKetaKeepsFillAndShift();
    void dialogValuesStoredUnchecked();
    void damagedLayoutValues_data();
    void damagedLayoutValues();
    void layoutColours_data();
    void layoutColours();
    void layoutRoundTrip();
    void layoutWritesOnlyChangedValues();
};

using Text = QString;

void TestM_DegitModel::textToShow_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("shown");

    // A valid variant that holds an empty text, not an invalid variant. The rows below show that
    // it counts as zero.
    const QVariant empty = QString();
    // For a zero, modes 1 and 3 show "0" while 0 and 2 leave the cell dark. Modes 2 and 3 also
    // turn -1 into a shown "0", even though mode 2 hides a real zero.
    QTest::newRow("0 zm0 dark") << QVariant(0) << 4 << 0 << 0 << 0 << Text();
    QTest::newRow("0 zm1 lit zero") << QVariant(0) << 4 << 1 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("0 zm2 dark") << QVariant(0) << 4 << 2 << 0 << 0 << Text();
    QTest::newRow("0 zm3 lit zero") << QVariant(0) << 4 << 3 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("-1 zm0 as is") << QVariant(-1) << 4 << 0 << 0 << 0 << Text(QStringLiteral("-1"));
    QTest::newRow("-1 zm1 as is") << QVariant(-1) << 4 << 1 << 0 << 0 << Text(QStringLiteral("-1"));
    QTest::newRow("-1 zm2 zero") << QVariant(-1) << 4 << 2 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("-1 zm3 zero") << QVariant(-1) << 4 << 3 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("empty zm0") << empty << 4 << 0 << 0 << 0 << Text();
    QTest::newRow("empty zm1") << empty << 4 << 1 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("empty zm2") << empty << 4 << 2 << 0 << 0 << Text();
    QTest::newRow("empty zm3") << empty << 4 << 3 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("text 0 is zero") << QVariant(QStringLiteral("0")) << 4 << 0 << 0 << 0 << Text();
    QTest::newRow("text -1 zm2") << QVariant(QStringLiteral("-1")) << 4 << 2 << 0 << 0
                                 << Text(QStringLiteral("0"));
    // Text that is not a number skips both the zero rule and the fill, so zero mode 3 with a fill
    // of 3 still gives "AB".
    QTest::newRow("non-numeric text kept")
        << QVariant(QStringLiteral("AB")) << 4 << 3 << 3 << 0 << Text(QStringLiteral("AB"));
    // A negative mode switches the zero rule off, so the zero is shown. That differs from mode 0,
    // which hides it.
    QTest::newRow("negative zero mode: no change")
        << QVariant(0) << 4 << -1 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("7 fill 3") << QVariant(7) << 4 << 0 << 3 << 0 << Text(QStringLiteral("007"));
    // The fill is a minimum number of digits and never shortens: 1234 with a fill of 3 stays
    // "1234".
    QTest::newRow("1234 fill 3") << QVariant(1234) << 4 << 0 << 3 << 0 << Text(QStringLiteral("1234"));
    QTest::newRow("text 7 fill 3") << QVariant(QStringLiteral("7")) << 4 << 0 << 3 << 0
                                   << Text(QStringLiteral("007"));
    QTest::newRow("0 zm1 fill 3") << QVariant(0) << 4 << 1 << 3 << 0 << Text(QStringLiteral("000"));
    // The zero rule runs before the fill, so a hidden zero has no digits left to pad and does not
    // come back as "000".
    QTest::newRow("0 zm0 fill 3 stays dark") << QVariant(0) << 4 << 0 << 3 << 0 << Text();
    QTest::newRow("123 shift 1") << QVariant(123) << 4 << 0 << 0 << 1 << Text(QStringLiteral("123 "));
    // The shift appends a space first and the cut follows: "1234 " has five characters, and the
    // last four are "234 ". High digits are lost, not low ones.
    QTest::newRow("1234 shift 1") << QVariant(1234) << 4 << 0 << 0 << 1 << Text(QStringLiteral("234 "));
    QTest::newRow("12345 keta 4") << QVariant(12345) << 4 << 0 << 0 << 0 << Text(QStringLiteral("2345"));
    QTest::newRow("8888 keta 4") << QVariant(QStringLiteral("8888")) << 4 << 0 << 0 << 0
                                 << Text(QStringLiteral("8888"));
    QTest::newRow("fill and shift") << QVariant(5) << 4 << 0 << 2 << 1 << Text(QStringLiteral("05 "));
    // The other numeric types a value may hold.
    QTest::newRow("double 7 fill 3") << QVariant(7.0) << 4 << 0 << 3 << 0 << Text(QStringLiteral("007"));
    QTest::newRow("double 2.5") << QVariant(2.5) << 4 << 0 << 0 << 0 << Text(QStringLiteral("2.5"));
    // Filling works on a whole number, so 2.5 is rounded to 3 and padded to "003". Without a fill
    // the row above keeps the fraction.
    QTest::newRow("double 2.5 fill 3 rounds")
        << QVariant(2.5) << 4 << 0 << 3 << 0 << Text(QStringLiteral("003"));
    QTest::newRow("double -1 zm2") << QVariant(-1.0) << 4 << 2 << 0 << 0 << Text(QStringLiteral("0"));
    QTest::newRow("double 0 zm0 dark") << QVariant(0.0) << 4 << 0 << 0 << 0 << Text();
    QTest::newRow("long long keta 4")
        << QVariant(qlonglong(123456789012LL)) << 4 << 0 << 0 << 0 << Text(QStringLiteral("9012"));
    QTest::newRow("long long -1 zm3")
        << QVariant(qlonglong(-1)) << 4 << 3 << 0 << 0 << Text(QStringLiteral("0"));
    // True is shown as -1, not 1, and false behaves like zero.
    QTest::newRow("true") << QVariant(true) << 4 << 0 << 0 << 0 << Text(QStringLiteral("-1"));
    QTest::newRow("false zm0 dark") << QVariant(false) << 4 << 0 << 0 << 0 << Text();
    QTest::newRow("unsigned 42 fill 4") << QVariant(42u) << 4 << 0 << 4 << 0 << Text(QStringLiteral("0042"));
    // The sign is not counted as a digit: 7 is padded to "007" and the minus goes in front, which
    // gives four characters for a fill of 3.
    QTest::newRow("int -7 fill 3") << QVariant(-7) << 4 << 0 << 3 << 0 << Text(QStringLiteral("-007"));
    QTest::newRow("int 10 keta 2") << QVariant(10) << 2 << 0 << 0 << 0 << Text(QStringLiteral("10"));
}

void TestM_DegitModel::textToShow()
{
    QFETCH(QVariant, value);
    QFETCH(int, keta);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(QString, shown);
    M_DegitModel m;
    // Keta has to be set first, because the fill and shift setters limit their values by the Keta
    // in force at that moment.
    m.SetKeta(qint16(keta));
    m.SetZeroMode(qint16(zeroMode));
    m.SetFillZero(qint16(fillZero));
    m.SetShift(qint16(shift));
    m.SetValue(value);
    QCOMPARE(m.TextToShow(), shown);
    // Zero rule, fill and cut only affect the shown text; the value reads back as it was given.
    QCOMPARE(m.Value(), value); // stored unchanged
}

void TestM_DegitModel::setters_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("keta"); // set first
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("stored");

    // A Keta outside 1 to 15 becomes 4. The neighbouring values 0, 1, 15 and 16 are all here, so
    // moving either limit by one breaks a row.
    QTest::newRow("Keta 0") << "Keta" << 4 << 0 << 4;
    QTest::newRow("Keta -3") << "Keta" << 4 << -3 << 4;
    QTest::newRow("Keta 16") << "Keta" << 4 << 16 << 4;
    QTest::newRow("Keta 15") << "Keta" << 4 << 15 << 15;
    QTest::newRow("Keta 1") << "Keta" << 4 << 1 << 1;
    // A zero mode above 3 falls back to 0, but a negative one is stored as it is, since it has a
    // meaning of its own in the text step.
    QTest::newRow("ZeroMode 7") << "ZeroMode" << 4 << 7 << 0;
    QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 4 << 0;
    QTest::newRow("ZeroMode 3") << "ZeroMode" << 4 << 3 << 3;
    QTest::newRow("ZeroMode -2 kept") << "ZeroMode" << 4 << -2 << -2;
    // The largest shift is Keta - 1, so 9 becomes 3 at Keta 4, and at Keta 1 even a shift of 1
    // becomes 0.
    QTest::newRow("Shift 9 keta 4") << "Shift" << 4 << 9 << 3;
    QTest::newRow("Shift -2") << "Shift" << 4 << -2 << 0;
    QTest::newRow("Shift 1 keta 1") << "Shift" << 1 << 1 << 0;
    // The fill may equal Keta, one more than the shift may. Only the upper end is limited, as the
    // next row shows.
    QTest::newRow("FillZero 9 keta 4") << "FillZero" << 4 << 9 << 4;
    QTest::newRow("FillZero -5 kept") << "FillZero" << 4 << -5 << -5;
    QTest::newRow("DegitSize 3") << "DegitSize" << 4 << 3 << 3;
    // A size outside 0 to 3 falls back to 0 instead of moving to the nearest end, so 4 does not
    // become 3.
    QTest::newRow("DegitSize 4") << "DegitSize" << 4 << 4 << 0;
    QTest::newRow("DegitSize -1") << "DegitSize" << 4 << -1 << 0;
    QTest::newRow("DegitStyle 9 kept") << "DegitStyle" << 4 << 9 << 9;
}

void TestM_DegitModel::setters()
{
    QFETCH(QString, property);
    QFETCH(int, keta);
    QFETCH(int, assigned);
    QFETCH(int, stored);
    M_DegitModel m;
    m.SetKeta(qint16(keta));
    const auto v = qint16(assigned);
    if (property == QLatin1String("Keta")) {
        m.SetKeta(v);
        QCOMPARE(int(m.Keta()), stored);
        QCOMPARE(m.ExtentPx(), QSize(13 * stored, 20));
    } else if (property == QLatin1String("ZeroMode")) {
        m.SetZeroMode(v);
        QCOMPARE(int(m.ZeroMode()), stored);
    } else if (property == QLatin1String("Shift")) {
        m.SetShift(v);
        QCOMPARE(int(m.Shift()), stored);
    } else if (property == QLatin1String("FillZero")) {
        m.SetFillZero(v);
        QCOMPARE(int(m.FillZero()), stored);
    } else if (property == QLatin1String("DegitSize")) {
        m.SetDegitSize(v);
        QCOMPARE(int(m.DegitSize()), stored);
    } else {
        // Any property name not matched above ends up here, so a new row for another property
        // needs its own branch.
        m.SetDegitStyle(v);
        QCOMPARE(int(m.DegitStyle()), stored);
    }
}

void TestM_DegitModel::effects()
{
    using E = M_DegitModel;
    M_DegitModel m;
    QCOMPARE(m.SetBaseForeColor(1), int(E::Redraw));
    QCOMPARE(m.SetDegitForeColor(1), int(E::Redraw));
    QCOMPARE(m.SetBackColor(1), int(E::Redraw));
    // 4 is already the Keta of a new model, and 0 its size, yet both report their effects. The
    // result depends on which property is set, not on whether it changed.
    QCOMPARE(m.SetKeta(4), E::Redraw | E::Resize);
    QCOMPARE(m.SetDegitSize(0), E::Redraw | E::Resize);
    QCOMPARE(m.SetDegitStyle(1), int(E::Redraw));
    QCOMPARE(m.SetValue(1), int(E::Redraw));
    // Fill, zero mode and shift change the text to show but ask for no redraw, so the caller sees
    // them only after the value is set again.
    QCOMPARE(m.SetFillZero(1), int(E::None));
    QCOMPARE(m.SetZeroMode(1), int(E::None));
    QCOMPARE(m.SetShift(1), int(E::None));
    QCOMPARE(m.SetUserSet(false), int(E::None));

    // The extent table, for four positions.
    const QSize sizes[4] = { { 52, 20 }, { 68, 26 }, { 76, 29 }, { 44, 15 } };
    for (int c = 0; c < 4; ++c) {
        m.SetDegitSize(qint16(c));
        QCOMPARE(m.ExtentPx(), sizes[c]);
    }
}

void TestM_DegitModel::loweringKetaKeepsFillAndShift()
{
    M_DegitModel m;
    m.SetKeta(8);
    m.SetFillZero(6);
    m.SetShift(5);
    // Lowering Keta does not limit the fill and shift again, so a shift can end up larger than
    // Keta and push each digit out of view.
    m.SetKeta(3);
    QCOMPARE(int(m.FillZero()), 6);
    QCOMPARE(int(m.Shift()), 5);
    m.SetValue(7);
    QCOMPARE(m.TextToShow(), QStringLiteral("   ")); // five spaces appended, cut to three
}

void TestM_DegitModel::dialogValuesStoredUnchecked()
{
    M_DegitModel m;
    // The arguments are zero mode, shift, fill. The setters would have turned the 9 into 0 and the
    // 12 into 3.
    m.StoreDialogValues(9, 12, -4);
    QCOMPARE(int(m.ZeroMode()), 9);
    QCOMPARE(int(m.Shift()), 12);
    QCOMPARE(int(m.FillZero()), -4);
}

// Values from a damaged layout never fail and keep the text within bounds.
void TestM_DegitModel::damagedLayoutValues_data()
{
    QTest::addColumn<QVariantMap>("layout");
    QTest::addColumn<QString>("shown");
    // The layout keeps a Keta of 0 or below where the setter would give 4, and the text is then
    // empty.
    QTest::newRow("Keta 0") << QVariantMap { { QStringLiteral("Keta"), 0 }, { QStringLiteral("Value"), 12 } }
                            << QString();
    QTest::newRow("Keta -5") << QVariantMap { { QStringLiteral("Keta"), -5 },
        { QStringLiteral("Value"), 12 } }
                             << QString();
    // The cut to Keta also bounds a huge fill: of all the zeros asked for, only "0012" is left.
    QTest::newRow("FillZero huge") << QVariantMap { { QStringLiteral("FillZero"), 32767 },
        { QStringLiteral("Value"), 12 } }
                                   << QStringLiteral("0012");
    QTest::newRow("FillZero negative")
        << QVariantMap { { QStringLiteral("FillZero"), -3 }, { QStringLiteral("Value"), 12 } }
        << QStringLiteral("12");
    // As many spaces as Keta fill the cell, so the digits of 12 are cut off completely.
    QTest::newRow("Shift huge") << QVariantMap { { QStringLiteral("Shift"), 30000 },
        { QStringLiteral("Value"), 12 } }
                                << QStringLiteral("    ");
    QTest::newRow("Shift negative") << QVariantMap { { QStringLiteral("Shift"), -3 },
        { QStringLiteral("Value"), 12 } }
                                    << QStringLiteral("12");
    QTest::newRow("Keta out of 16 bits") << QVariantMap { { QStringLiteral("Keta"), 1e9 },
        { QStringLiteral("Value"), 12 } } << QStringLiteral("12");
    QTest::newRow("ZeroMode 9 changes nothing") << QVariantMap { { QStringLiteral("ZeroMode"), 9 },
        { QStringLiteral("Value"), 0 } } << QStringLiteral("0");
}

void TestM_DegitModel::damagedLayoutValues()
{
    QFETCH(QVariantMap, layout);
    QFETCH(QString, shown);
    M_DegitModel m;
    m.LoadLayout(layout);
    QCOMPARE(m.TextToShow(), shown);
    // Limits the pixel width to 256 positions at the default size, 3328 pixels, so a damaged Keta
    // cannot ask for an enormous picture.
    QVERIFY(m.ExtentPx().width() <= 13 * 256);
}

void TestM_DegitModel::layoutColours_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<quint32>("colour"); // 0xABCDEF: the fallback
    QTest::newRow("number") << QVariant(12345) << 12345u;
    QTest::newRow("text") << QVariant(QStringLiteral("12345")) << 12345u;
    QTest::newRow("text with exponent") << QVariant(QStringLiteral("1.5e6")) << 1500000u;
    // A negative whole number keeps its low 32 bits, so -1 becomes 0xFFFFFFFF and not the
    // fallback.
    QTest::newRow("negative, low 32 bits") << QVariant(-1) << 0xFFFFFFFFu;
    QTest::newRow("1e300") << QVariant(QStringLiteral("1e300")) << 0xABCDEFu;
    QTest::newRow("-1e300") << QVariant(-1e300) << 0xABCDEFu;
    // One more than the largest signed 64-bit integer. Converting such a double to an integer is
    // undefined in C++, so the range must be checked before the conversion.
    QTest::newRow("2^63") << QVariant(9223372036854775808.0) << 0xABCDEFu;
    // Qt's text to double conversion accepts "nan" and "inf" as successful results, so checking
    // only for a failed conversion would let them through.
    QTest::newRow("not a number") << QVariant(QStringLiteral("nan")) << 0xABCDEFu;
    QTest::newRow("infinite") << QVariant(QStringLiteral("inf")) << 0xABCDEFu;
    QTest::newRow("words") << QVariant(QStringLiteral("red")) << 0xABCDEFu;
}

void TestM_DegitModel::layoutColours()
{
    QFETCH(QVariant, stored);
    QFETCH(quint32, colour);
    QCOMPARE(LayoutValue::Colour(stored, 0xABCDEF), colour);
}

void TestM_DegitModel::layoutRoundTrip()
{
    M_DegitModel a;
    // Each of the eleven properties gets a value other than its default. Defaults are not written,
    // so one left at its default would be missing from the map and the count of 11 would fail.
    a.SetBaseForeColor(0x102030);
    a.SetDegitForeColor(0x405060);
    a.SetBackColor(0);
    a.SetKeta(6);
    a.SetFillZero(3);
    a.SetZeroMode(2);
    a.SetShift(1);
    a.SetDegitSize(2);
    a.SetDegitStyle(1);
    a.SetValue(QStringLiteral("42"));
    a.SetUserSet(false);
    const QVariantMap saved = a.SaveLayout();
    QCOMPARE(saved.size(), 11);

    M_DegitModel b;
    b.SetKeta(2); // loading replaces everything, missing or not
    b.LoadLayout(saved);
    QCOMPARE(b.SaveLayout(), saved);
    // The text "42" must come back as text. The type matters, because a text is saved even where
    // the equal integer would be the default.
    QCOMPARE(b.Value().typeId(), int(QMetaType::QString));

    // Missing properties take their defaults.
    b.LoadLayout({});
    // An empty layout resets the model completely, so nothing loaded earlier remains and there is
    // nothing to write.
    QVERIFY(b.SaveLayout().isEmpty());
    QCOMPARE(b.Value(), QVariant(0));
}

void TestM_DegitModel::layoutWritesOnlyChangedValues()
{
    M_DegitModel m;
    QVERIFY(m.SaveLayout().isEmpty());
    m.SetValue(QStringLiteral("0")); // a text differs from the integer 0
    m.SetKeta(2);
    const QVariantMap saved = m.SaveLayout();
    // QVariantMap keeps its keys sorted, so the order here is alphabetical and not the order of
    // the setter calls.
    QCOMPARE(saved.keys(), (QStringList { QStringLiteral("Keta"), QStringLiteral("Value") }));
    QCOMPARE(saved.value(QStringLiteral("Keta")).toInt(), 2);
    // Saving compares with the defaults and does not remember which setters ran, so going back to
    // 0 and 4 empties the layout again.
    m.SetValue(0);
    m.SetKeta(4);
    QVERIFY(m.SaveLayout().isEmpty());
}

// Runs without an application object, so the model must not come to depend on one.
QTEST_APPLESS_MAIN(TestM_DegitModel)
#include "TestM_DegitModel.moc"
