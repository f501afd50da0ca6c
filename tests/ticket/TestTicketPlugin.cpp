// The plug-in description: what is refused and why, the field templates, and
// the three sample tickets checked by their pixels.
#include "ticket/core/Barcode.h"
#include "ticket/core/TicketPlugin.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <sys/stat.h>

using namespace TicketPlugin;

namespace {

// A valid description with `extra` members added (or replacing) at the top
// level, written as JSON members: "\"CanDate\": 2".
QByteArray Doc(const QString& extra = {}, const QString& elements = {})
{
    // The closing brace is added last so that members and elements can be appended. Callers alter
    // the header with replace(), which needs the exact spelling, such as "Version": 1 with one
    // space after the colon.
    QString s
        = QStringLiteral(R"({"Format": "n47-ticket", "Version": 1, "PrevWidth": 100, "PrevHeight": 60)");
    if (!extra.isEmpty())
        s += QStringLiteral(", ") + extra;
    if (!elements.isEmpty())
        s += QStringLiteral(R"(, "Elements": [)") + elements + QLatin1Char(']');
    return (s + QLatin1Char('}')).toUtf8();
}

QString BarcodeHead(int count = 1)
{
    // Routes up to 999 and tickets 1 to 126 are in range here, so SomeFields() with route 12 and
    // ticket 17 gives a barcode that is drawn.
    return QStringLiteral(
        R"("CanBarcode": 1, "BarcodeCount": %1, "RouteMax": 999, "BarcodeMode": 0, "StopFrom": 1, "StopTo": 126)")
        .arg(count);
}

Plugin Sample(const char* name)
{
    const ReadResult r = ReadFile(QStringLiteral(N47_SAMPLE "/") + QLatin1String(name));
    // qFatal ends the whole program, so callers can use the returned plug-in without checking it.
    if (!r)
        qFatal("sample %s refused: %s", name, qPrintable(r.error().message));
    return r.value();
}

Fields SomeFields(qint16 ticket = 17)
{
    Fields f;
    f.stopName = QStringLiteral("市民病院前北口");
    f.date = QStringLiteral("12-24-2008");
    f.time = QStringLiteral("08:15:42");
    f.route = 12;
    f.ticketNo = ticket;
    // The position differs from the ticket number (5 against 17), so a template that mixed the two
    // up would show a wrong text.
    f.stopSeq = 5;
    f.corpIndex = -1;
    return f;
}

QImage Render(const Plugin& p, const Fields& f, QSize canvas = {})
{
    // A default QSize is invalid and selects the ticket's own size. A larger canvas leaves room
    // around the ticket in which stray drawing would show.
    QImage img(
        canvas.isValid() ? canvas : QSize(p.record.PrevWidth, p.record.PrevHeight), QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0)); // a colour no ticket uses, to see where it drew
    QPainter painter(&img);
    Draw(p, f, painter);
    return img;
}

bool Dark(QRgb c)
{
    // The untouched canvas must not count as dark: pure green has a qGray of 255 * 16 / 32 = 127,
    // well above the limit of 96.
    return qGray(c) < 96;
}

double DarkShare(const QImage& img, const QRect& r)
{
    // Returns the dark part of the rectangle from 0.0 to 1.0, so 270 dark pixels in a 30 by 30
    // area give 0.3. The rectangle must lie inside the image and must not be empty, as its area is
    // the divisor.
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            dark += Dark(img.pixel(x, y)) ? 1 : 0;
    return double(dark) / (r.width() * r.height());
}

const Element& Find(const Plugin& p, Element::Kind kind, int nth = 0)
{
    // `nth` is lowered only when the kind matches, because && stops early, so it counts elements
    // of that kind: 1 means the second one. The result refers into the plug-in, which has to
    // outlive it.
    for (const Element& e : p.elements)
        if (e.kind == kind && nth-- == 0)
            return e;
    qFatal("no such element");
}

// The element that prints the ticket number alone.
const Element& TicketNumber(const Plugin& p)
{
    // A text that joins the number with other parts is passed over, since its area would also hold
    // ink that does not depend on the number.
    for (const Element& e : p.elements)
        if (e.kind == Element::Kind::Text && e.text.parts.size() == 1
            && e.text.parts[0].field == Field::Ticket)
            return e;
    qFatal("no ticket number");
}

// Every module of the symbol against the drawn bars, scanning along the
// middle row: the module width comes from the drawn extent, not the renderer.
void CheckLinearBars(const QImage& img, const Element& e, const QString& data)
{
    // The encoder's own matrix is the reference, so this checks how the symbol is drawn and not
    // how the data is encoded.
    const auto encoded = EncodeBarcode(e.symbology, data);
    QVERIFY2(encoded.ok(), qPrintable(encoded.error().message));
    const BarcodeMatrix& m = encoded.value();
    QCOMPARE(m.rows, 1);
    QVERIFY(m.At(0, 0)); // a linear symbol starts with a bar
    // Light columns at the end leave no ink, so the drawn extent reaches only to the last bar. The
    // check of column 0 above guarantees that this loop ends.
    int lastBar = m.cols - 1;
    while (!m.At(0, lastBar))
        --lastBar;
    const int y = e.y + e.h / 2;
    int first = -1, last = -1;
    for (int x = e.x; x < e.x + e.w; ++x)
        if (Dark(img.pixel(x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    QVERIFY(first >= 0);
    const int extent = last - first + 1;
    // Each module must be the same whole number of pixels wide. With the last bar in column 99, an
    // extent of 200 gives modules of 2 pixels, while 205 would fail.
    QCOMPARE(extent % (lastBar + 1), 0);
    const int module = extent / (lastBar + 1);
    for (int c = 0; c < m.cols; ++c) {
        // Samples the middle of the module, away from its edges: with first 10 and modules of 3
        // pixels, column 2 is read at 10 + 6 + 1 = 17.
        const int x = first + c * module + module / 2;
        QVERIFY2(Dark(img.pixel(x, y)) == m.At(0, c), qPrintable(QStringLiteral("module %1").arg(c)));
        QVERIFY(Dark(img.pixel(x, e.y)) == m.At(0, c)); // bars run the whole height
        QVERIFY(Dark(img.pixel(x, e.y + e.h - 1)) == m.At(0, c));
    }
}

} // namespace

// The tests follow a description through its stages: reading and refusing it, filling in its
// templates and barcode number, and drawing it into an image whose pixels are examined. Slots
// ending in _data supply the rows for the slot of the same name. The helpers above build small
// descriptions in memory or load the samples, and hold no state between tests.
class TestTicketPlugin : public QObject {
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
    void unusualFilesAreRefused();
    void accepted();
    void templates_data();
    void templates();
    void barcodeCode_data();
    void barcodeCode();
    void plainSample();
    void barcodeSample();
    void barcodeOutsideTheRangeIsNotDrawn_data();
    void barcodeOutsideTheRangeIsNotDrawn();
    void companySample();
    void drawingStaysInsideTheTicket();
    void textsPastTheAreaLimitAreLeftOut();
    void longStopNameFits_data();
    void longStopNameFits();
    void barcodeSymbologies_data();
    void barcodeSymbologies();
    void missingBarcodeLibraryIsNamed();
};

void TestTicketPlugin::refused_data()
{
    // Rows built with Doc() start from a description that is valid by itself and spoil one thing
    // in it. The reason then shows that the intended check refused it and not some other one.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // a part of the message

    QTest::newRow("empty") << QByteArray() << "empty";
    // The length is given because the data starts with a zero byte, at which the constructor would
    // otherwise stop and leave an empty array. The 9 bytes include the literal's closing zero.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe MZ\x90", 9) << "not JSON";
    QTest::newRow("array") << QByteArray("[1, 2]") << "one JSON object";
    QTest::newRow("other JSON") << QByteArray(R"({"name": "x"})") << "Format";
    QTest::newRow("newer version") << Doc().replace("\"Version\": 1", "\"Version\": 2") << "newer";
    QTest::newRow("version text") << Doc().replace("\"Version\": 1", "\"Version\": \"1\"") << "Version";
    QTest::newRow("no width") << QByteArray(R"({"Format": "n47-ticket", "Version": 1, "PrevHeight": 5})")
                              << "PrevWidth: is required";
    QTest::newRow("width 0") << Doc().replace("\"PrevWidth\": 100", "\"PrevWidth\": 0") << "PrevWidth";
    QTest::newRow("height 100000") << Doc().replace("\"PrevHeight\": 60", "\"PrevHeight\": 100000")
                                   << "PrevHeight";
    QTest::newRow("width 1.5") << Doc().replace("\"PrevWidth\": 100", "\"PrevWidth\": 1.5") << "whole number";
    // 1e300 is a whole number but far beyond an int, so being whole is not enough to be accepted.
    QTest::newRow("flag 1e300") << Doc(QStringLiteral(R"("CanDate": 1e300)")) << "CanDate";
    QTest::newRow("negative count") << Doc(QStringLiteral(R"("BarcodeCount": -1)")) << "BarcodeCount";
    QTest::newRow("stops reversed") << Doc(QStringLiteral(R"("StopFrom": 9, "StopTo": 3)")) << "StopFrom";
    // Unknown keys are refused instead of skipped, so a misspelt flag is reported by name and does
    // not silently count as unset.
    QTest::newRow("unknown key") << Doc(QStringLiteral(R"("CanDtae": 1)")) << "unknown key \"CanDtae\"";
    QTest::newRow("comment number") << Doc(QStringLiteral(R"("Comment": 5)")) << "Comment";
    QTest::newRow("companies text") << Doc(QStringLiteral(R"("Companies": "A")")) << "Companies";
    QTest::newRow("switch without names") << Doc(QStringLiteral(R"("CorpSwitch": 1)")) << "Companies";
    QTest::newRow("element kind") << Doc(
        {}, QStringLiteral(R"({"type": "circle", "x": 0, "y": 0, "w": 1, "h": 1})"))
                                  << "Elements[0].type";
    // The key that is read is "color", so the other spelling has to be reported as unknown.
    QTest::newRow("element key") << Doc(
        {}, QStringLiteral(R"({"type": "fill", "x": 0, "y": 0, "w": 1, "h": 1, "colour": "#000000"})"))
                                 << "Elements[0]: unknown key \"colour\"";
    QTest::newRow("element without place")
        << Doc({}, QStringLiteral(R"({"type": "fill", "x": 0, "w": 1, "h": 1})")) << "Elements[0].y";
    QTest::newRow("negative box") << Doc(
        {}, QStringLiteral(R"({"type": "box", "x": 0, "y": 0, "w": -4, "h": 1})"))
                                  << "Elements[0].w";
    // The largest int as a position would overflow as soon as the width is added to it, so places
    // are limited when the file is read.
    QTest::newRow("absurd place") << Doc(
        {}, QStringLiteral(R"({"type": "fill", "x": 2147483647, "y": 0, "w": 1, "h": 1})"))
                                  << "x";
    QTest::newRow("bad colour") << Doc(
        {}, QStringLiteral(R"({"type": "fill", "x": 0, "y": 0, "w": 1, "h": 1, "color": "red"})"))
                                << "#RRGGBB";
    QTest::newRow("unknown field") << Doc(
        {}, QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 9, "h": 9, "text": "{fare}"})"))
                                   << "unknown field {fare}";
    // A single closing brace is an error; a literal one is written twice, as the "braces" row of
    // templates_data() shows.
    QTest::newRow("lone brace") << Doc(
        {}, QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 9, "h": 9, "text": "a}"})"))
                                << "}";
    QTest::newRow("bad width") << Doc(
        {}, QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 9, "h": 9, "text": "{ticket:99}"})"))
                               << "width";
    QTest::newRow("size 0") << Doc(
        {}, QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 9, "h": 9, "text": "a", "size": 0})"))
                            << "size";
    QTest::newRow("barcode without CanBarcode")
        << Doc({}, QStringLiteral(R"({"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 9})"))
        << "CanBarcode 1";
    // The head announces two barcodes while the elements hold one.
    QTest::newRow("barcode count differs")
        << Doc(BarcodeHead(2), QStringLiteral(R"({"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 9})"))
        << "BarcodeCount";
    // ITF encodes digits only, so the fixed letters are enough to refuse the file when it is read,
    // before there is any ticket to draw.
    QTest::newRow("ITF with letters") << Doc(BarcodeHead(),
        QStringLiteral(
            R"({"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 9, "symbology": "itf", "data": "No.{ticket}"})"))
                                      << "cannot be encoded";
    // Codabar data needs a start and a stop letter around the digits. "A{code}B" in
    // barcodeSymbologies_data() is the accepted form.
    QTest::newRow("Codabar without start letter") << Doc(BarcodeHead(),
        QStringLiteral(
            R"({"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 9, "symbology": "codabar", "data": "{code}"})"))
                                                  << "cannot be encoded";
    QTest::newRow("symbology") << Doc(BarcodeHead(),
        QStringLiteral(R"({"type": "barcode", "x": 0, "y": 0, "w": 90, "h": 9, "symbology": "ean13"})"))
                               << "symbology";
}

void TestTicketPlugin::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const ReadResult r = Parse(bytes);
    QVERIFY(!r.ok());
    // Only a part of the message is compared, so its wording around the reason is free to change.
    QVERIFY2(r.error().message.contains(reason), qPrintable(r.error().message));
}

void TestTicketPlugin::unusualFilesAreRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 10 MB of otherwise valid text: refused by its size, without parsing all of it.
    QByteArray huge = Doc(
        QStringLiteral(R"("Comment": ")") + QString(10 * 1024 * 1024, QLatin1Char('x')) + QLatin1Char('"'));
    QFile f(dir.filePath(QStringLiteral("huge.4SP")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(huge);
    f.close();
    const ReadResult big = ReadFile(f.fileName());
    QVERIFY(!big.ok());
    // The text is valid apart from its length, so this word shows that the size limit refused it.
    QVERIFY(big.error().message.contains(QStringLiteral("larger")));

    // Nesting far deeper than any description needs.
    const QByteArray deep
        = QByteArray(R"({"Format": "n47-ticket", "Version": 1, "PrevWidth": 9, "PrevHeight": 9, "x": )")
        + QByteArray(100000, '[') + QByteArray(100000, ']') + '}';
    // The key "x" is unknown as well, so no particular reason is expected. What counts is that
    // 100000 nested arrays end in a refusal and not in an exhausted stack.
    QVERIFY(!Parse(deep).ok());

    // A pipe would block a reader waiting for its writer.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.4SP")));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(!ReadFile(QFile::decodeName(fifo)).ok());
    // This device never reaches an end of file, so a reader that simply read everything would not
    // come back.
    QVERIFY(!ReadFile(QStringLiteral("/dev/zero")).ok());
    QVERIFY(!ReadFile(dir.filePath(QStringLiteral("missing.4SP"))).ok());
    QVERIFY(!ReadFile(dir.path()).ok());
    QVERIFY(!ReadFile(QString()).ok());
}

void TestTicketPlugin::accepted()
{
    // Flags keep any whole value: the list decides what 2 or -1 means.
    const ReadResult r = Parse(Doc(QStringLiteral(R"("CanDate": 2, "CanTime": -1, "CorpSwitch": 2,
        "Companies": ["東西バス", "🚌 Ω交通"], "Comment": ["一行目", "二行目"])")));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    const Record& rec = r.value().record;
    // The record keeps the format version in its Reserved field.
    QCOMPARE(rec.Reserved, kFormatVersion);
    QCOMPARE(rec.PrevWidth, 100);
    QCOMPARE(rec.PrevHeight, 60);
    QCOMPARE(rec.CanDate, 2);
    QCOMPARE(rec.CanTime, -1);
    QCOMPARE(rec.CorpSwitch, 2);
    // A comment given as a list of strings becomes one text with a line break between the lines.
    QCOMPARE(r.value().comment, QStringLiteral("一行目\n二行目"));
    QCOMPARE(r.value().companies.size(), 2);
    // Characters outside code page 932 are drawn as the fonts have them, never refused.
    Fields f = SomeFields();
    f.corpIndex = 1;
    QCOMPARE(CompanyName(r.value(), f.corpIndex), QStringLiteral("🚌 Ω交通"));
}

void TestTicketPlugin::templates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("expected");

    const QString mdy = QStringLiteral("12-24-2008");
    // A width pads with zeros on the left, so 17 becomes 017 with width 3 and stays 17 without
    // one.
    QTest::newRow("ticket, padded") << "{ticket}|{ticket:3}" << mdy << -1 << "17|017";
    QTest::newRow("stop and position") << "{stop} #{position}" << mdy << -1 << "市民病院前北口 #5";
    QTest::newRow("route padded") << "{route:5}系統" << mdy << -1 << "00012系統";
    QTest::newRow("date as given") << "{date} {time}" << mdy << -1 << "12-24-2008 08:15:42";
    // This form of the date is month-day-year. The parts are taken as numbers, so the hour 08
    // prints as 8 unless a width asks for the zero.
    QTest::newRow("system date split")
        << "{year}.{month:2}.{day:2} {hour}時{minute:2}分{second}" << mdy << -1 << "2008.12.24 8時15分42";
    // With slashes the year comes first, and the month and day again lose their zeros without a
    // width.
    QTest::newRow("fixed date split") << "{year}年{month}月{day}日"
                                      << "2009/01/05" << -1 << "2009年1月5日";
    // When the date cannot be split, its parts come out empty, while {date} still prints the text
    // as it was given.
    QTest::newRow("unreadable date") << "[{year}]{date}"
                                     << "いつか" << -1 << "[]いつか";
    // Splitting has to work again right after the failed row, so nothing may be remembered from
    // one date to the next.
    QTest::newRow("date split after an unreadable one")
        << "{year}/{month}/{day}" << mdy << -1 << "2008/12/24";
    QTest::newRow("company chosen") << "{company}" << mdy << 1 << "B社";
    QTest::newRow("no company chosen") << "{company}" << mdy << -1 << "A社";
    // An index outside the list falls back to the first company, for 7 with three names just as
    // for -1.
    QTest::newRow("company past the end") << "{company}" << mdy << 7 << "A社";
    // Doubled braces become single ones and what stands between them is plain text, so {{ticket}}
    // prints {ticket} and not the number.
    QTest::newRow("braces") << "{{ticket}} }}" << mdy << -1 << "{ticket} }";
}

void TestTicketPlugin::templates()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(int, company);
    QFETCH(QString, expected);
    // The template is placed inside a JSON string, where a bare quotation mark would end it early.
    QString json = text;
    json.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const ReadResult r = Parse(Doc(QStringLiteral(R"("CorpSwitch": 1, "Companies": ["A社", "B社", "C社"])"),
        QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 9, "h": 9, "text": "%1"})").arg(json)));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    Fields f = SomeFields();
    f.date = date;
    f.corpIndex = static_cast<qint16>(company);
    QCOMPARE(Expand(r.value().elements.at(0).text, r.value(), f), expected);
}

void TestTicketPlugin::barcodeCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("routeMax");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("inRange");

    // Route scheme: route to the digits of RouteMax, direction flag 1, ticket to the digits of StopTo (126).
    QTest::newRow("route scheme") << 0 << 999 << 12 << 7 << "0121007" << true;
    // RouteMax 99 has two digits, so route 3 gives 03, followed by the direction 1 and ticket 126:
    // 031126.
    QTest::newRow("any mode but 1 is the route scheme") << 5 << 99 << 3 << 126 << "031126" << true;
    QTest::newRow("serial scheme") << 1 << 999 << 12 << 7 << "007" << true;
    // A route with more digits than RouteMax is not cut: 100 stays 100 and the code becomes
    // 1001007. A code is still made, and only the range check reports the case.
    QTest::newRow("route above RouteMax") << 0 << 99 << 100 << 7 << "1001007" << false;
    // The route is checked even in the serial scheme, whose code does not contain it.
    QTest::newRow("route 0") << 1 << 99 << 0 << 7 << "007" << false;
    // The description used by this test starts at ticket 2, so 1 lies just below the range.
    QTest::newRow("ticket below StopFrom") << 1 << 99 << 1 << 1 << "001" << false;
    QTest::newRow("ticket above StopTo") << 1 << 99 << 1 << 127 << "127" << false;
}

void TestTicketPlugin::barcodeCode()
{
    QFETCH(int, mode);
    QFETCH(int, routeMax);
    QFETCH(int, route);
    QFETCH(int, ticket);
    QFETCH(QString, code);
    QFETCH(bool, inRange);
    const ReadResult r = Parse(Doc(QStringLiteral(R"("CanBarcode": 1, "BarcodeMode": %1, "RouteMax": %2,
        "StopFrom": 2, "StopTo": 126, "Direction": 1)")
                                       .arg(mode)
                                       .arg(routeMax)));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    Fields f = SomeFields(static_cast<qint16>(ticket));
    f.route = route;
    // The code and the range check are separate calls. Out-of-range rows compare the code too, so
    // both have to hold for any row.
    QCOMPARE(BarcodeCode(r.value(), f), code);
    QCOMPARE(BarcodeInRange(r.value(), f), inRange);
}

void TestTicketPlugin::plainSample()
{
    const Plugin p = Sample("plain.4SP");
    QCOMPARE(p.record.CanDate, 0);
    QCOMPARE(p.record.CanBarcode, 0);
    const Element& number = TicketNumber(p);
    const QRect box(number.x, number.y, number.w, number.h);
    QVERIFY(number.size >= 48); // the big number

    // The two pictures differ in the ticket number alone, so any pixel that changes between them
    // comes from it.
    const QImage one = Render(p, SomeFields(1));
    const QImage many = Render(p, SomeFields(126));
    // Dark where the number is drawn, and wider digits darken more of it.
    QVERIFY(DarkShare(one, box) > 0.05);
    QVERIFY(DarkShare(many, box) > DarkShare(one, box));
    // Only that area depends on the number.
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (!box.contains(x, y))
                QCOMPARE(one.pixel(x, y), many.pixel(x, y));
    // The ticket covers its whole size: nothing of the canvas shows through.
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            QVERIFY(one.pixel(x, y) != qRgb(0, 255, 0));
}

void TestTicketPlugin::barcodeSample()
{
    const Plugin p = Sample("barcode.4SP");
    QCOMPARE(p.record.CanBarcode, 1);
    QCOMPARE(p.record.BarcodeCount, 1);
    const Fields f = SomeFields(17);
    const QImage img = Render(p, f);
    const Element& number = TicketNumber(p);
    QVERIFY(DarkShare(img, QRect(number.x, number.y, number.w, number.h)) > 0.05);
    const Element& bar = Find(p, Element::Kind::Barcode);
    QCOMPARE(bar.symbology, Symbology::Itf);
    // The expected data is expanded from the element's own template with the same fields, so the
    // check stays right if the sample's template is edited.
    CheckLinearBars(img, bar, Expand(bar.text, p, f));
    // The stop name and the time are printed: another stop or minute changes the picture.
    Fields other = f;
    other.stopName = QStringLiteral("駅前");
    QVERIFY(Render(p, other) != img);
    other = f;
    other.time = QStringLiteral("08:16:42");
    QVERIFY(Render(p, other) != img);
}

void TestTicketPlugin::barcodeOutsideTheRangeIsNotDrawn_data()
{
    // Ticket 0 and 127 lie one step outside the sample's range on either side, and route 1000 one
    // above its largest.
    QTest::addColumn<int>("ticket");
    QTest::addColumn<int>("route");
    QTest::newRow("ticket 0") << 0 << 12;
    QTest::newRow("ticket 127") << 127 << 12;
    QTest::newRow("route 1000") << 17 << 1000;
}

void TestTicketPlugin::barcodeOutsideTheRangeIsNotDrawn()
{
    QFETCH(int, ticket);
    QFETCH(int, route);
    const Plugin p = Sample("barcode.4SP");
    Fields f = SomeFields(static_cast<qint16>(ticket));
    f.route = route;
    const Element& bar = Find(p, Element::Kind::Barcode);
    // The share has to be exactly zero: not a single dark pixel may remain where the barcode would
    // be. Nothing is asked of the rest of the ticket.
    QCOMPARE(DarkShare(Render(p, f), QRect(bar.x, bar.y, bar.w, bar.h)), 0.0);
}

void TestTicketPlugin::companySample()
{
    const Plugin p = Sample("company.4SP");
    QVERIFY(p.record.CorpSwitch > 0);
    QCOMPARE(p.companies.size(), 3);
    Fields f = SomeFields(17);
    f.corpIndex = 1;
    const QImage img = Render(p, f);
    // The company line changes with the choice, and -1 draws the first company.
    Fields first = f;
    first.corpIndex = 0;
    Fields none = f;
    none.corpIndex = -1;
    QVERIFY(Render(p, first) != img);
    QCOMPARE(Render(p, none), Render(p, first));

    // The QR symbol: every module against the encoder's own matrix.
    const Element& qr = Find(p, Element::Kind::Barcode);
    QCOMPARE(qr.symbology, Symbology::Qr);
    const auto encoded = EncodeBarcode(qr.symbology, Expand(qr.text, p, f));
    QVERIFY(encoded.ok());
    const BarcodeMatrix& m = encoded.value();
    QCOMPARE(m.rows, m.cols);
    // A QR symbol has finder patterns in its top left and top right corners. The first dark row
    // therefore spans the full width, and its outermost dark pixels give the left and right edges.
    int left = -1, top = -1, right = -1;
    for (int y = qr.y; y < qr.y + qr.h && top < 0; ++y)
        for (int x = qr.x; x < qr.x + qr.w; ++x)
            if (Dark(img.pixel(x, y))) {
                top = y;
                left = x;
                break;
            }
    for (int x = qr.x + qr.w - 1; x >= qr.x && right < 0; --x)
        if (Dark(img.pixel(x, top)))
            right = x;
    QVERIFY(top >= 0 && right > left);
    // Measured from the picture: a symbol of 21 modules drawn 42 pixels wide has modules of 2
    // pixels, the least accepted below.
    const int module = (right - left + 1) / m.cols;
    QVERIFY(module >= 2);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            QVERIFY2(
                Dark(img.pixel(left + c * module + module / 2, top + r * module + module / 2)) == m.At(r, c),
                qPrintable(QStringLiteral("module %1,%2").arg(r).arg(c)));
}

void TestTicketPlugin::drawingStaysInsideTheTicket()
{
    // Elements reaching far outside the ticket are clipped to its size.
    const ReadResult r
        = Parse(Doc({}, QStringLiteral(R"({"type": "fill", "x": -4096, "y": -4096, "w": 4096, "h": 4096},
            {"type": "line", "x": 0, "y": 0, "w": 4096, "h": 4096, "width": 64},
            {"type": "text", "x": 90, "y": 50, "w": 4000, "h": 4000, "text": "{stop}", "size": 512})")));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // The canvas is larger than the ticket of 100 by 60, so anything drawn past that size would
    // replace the green there.
    const QImage img = Render(r.value(), SomeFields(), QSize(300, 200));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (x >= 100 || y >= 60)
                QCOMPARE(img.pixel(x, y), qRgb(0, 255, 0));
}

void TestTicketPlugin::textsPastTheAreaLimitAreLeftOut()
{
    // 20 characters of 512 pixels are more than one drawing may set; the
    // small texts before and after it are drawn.
    const ReadResult r = Parse(
        Doc({}, QStringLiteral(R"({"type": "text", "x": 0, "y": 0, "w": 30, "h": 30, "text": "■", "size": 28},
            {"type": "text", "x": 30, "y": 0, "w": 40, "h": 60, "text": "■■■■■■■■■■■■■■■■■■■■", "size": 512,
             "fit": "condense"},
            {"type": "text", "x": 70, "y": 0, "w": 30, "h": 30, "text": "■", "size": 28})")));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // 20 * 512 * 512 is 5242880. If the limit is ever raised to that or above, the test stops here
    // and shows that its text no longer exceeds it.
    QVERIFY(20LL * 512 * 512 > kMaxTextArea);
    const QImage img = Render(r.value(), SomeFields());
    QVERIFY(DarkShare(img, QRect(0, 0, 30, 30)) > 0.3);
    // Condensing would squeeze the text into its 40 pixels, yet it is still left out, so a
    // narrower fit does not bring it under the limit.
    QCOMPARE(DarkShare(img, QRect(30, 0, 40, 60)), 0.0);
    QVERIFY(DarkShare(img, QRect(70, 0, 30, 30)) > 0.3);
}

void TestTicketPlugin::longStopNameFits_data()
{
    QTest::addColumn<QString>("fit");
    QTest::addColumn<bool>("cut"); // the name's end is lost at the box's edge
    QTest::newRow("none") << "none" << true;
    QTest::newRow("condense") << "condense" << false;
    QTest::newRow("fixed") << "fixed" << false;
}

void TestTicketPlugin::longStopNameFits()
{
    QFETCH(QString, fit);
    QFETCH(bool, cut);
    const ReadResult r = Parse(Doc({},
        QStringLiteral(
            R"({"type": "text", "x": 0, "y": 0, "w": 60, "h": 30, "text": "{stop}", "size": 20, "fit": "%1"},
               {"type": "fill", "x": 60, "y": 30, "w": 40, "h": 30, "color": "#FFFFFF"})")
            .arg(fit)));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // Seven 20-pixel characters in a 60-pixel box: three fit at full width.
    const Fields f = SomeFields();
    Fields head = f;
    head.stopName = f.stopName.left(3);
    const QImage img = Render(r.value(), f);
    // 3 * 20 pixels fill the box of 60. With "none" the full name therefore looks the same as its
    // first three characters, while the other two fits have to show something of the rest.
    QCOMPARE(img == Render(r.value(), head), cut);
    QCOMPARE(DarkShare(img, QRect(61, 0, 39, 30)), 0.0); // never past the box
    // Ink in both halves of the box shows that the name is spread over its width and has not
    // shrunk into a corner.
    QVERIFY(DarkShare(img, QRect(0, 0, 30, 30)) > 0.05);
    QVERIFY(DarkShare(img, QRect(30, 0, 30, 30)) > 0.05);
}

void TestTicketPlugin::barcodeSymbologies_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::newRow("codabar") << "codabar"
                             << "A{code}B";
    QTest::newRow("itf") << "itf"
                         << "{route:4}{ticket:3}";
    QTest::newRow("code128") << "code128"
                             << "N47-{route}-{ticket}";
}

void TestTicketPlugin::barcodeSymbologies()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    // The ticket is widened to 300 because the box reaches from 5 to 295, and drawing is clipped
    // to the ticket's size.
    const ReadResult r = Parse(Doc(BarcodeHead(),
        QStringLiteral(
            R"({"type": "barcode", "x": 5, "y": 10, "w": 290, "h": 40, "symbology": "%1", "data": "%2"})")
            .arg(symbology, data))
                                   .replace("\"PrevWidth\": 100", "\"PrevWidth\": 300"));
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    const Fields f = SomeFields(17);
    const Element& bar = r.value().elements.at(0);
    CheckLinearBars(Render(r.value(), f), bar, Expand(bar.text, r.value(), f));

    // A symbol wider than its box is left out rather than squeezed unreadable.
    Plugin narrow = r.value();
    narrow.elements[0].w = 20;
    QCOMPARE(DarkShare(Render(narrow, f), QRect(5, 10, 20, 40)), 0.0);
}

void TestTicketPlugin::missingBarcodeLibraryIsNamed()
{
    // The library the program was built against opens, with the calls used.
    QCOMPARE(BarcodeLibraryMissing(), QString());
    // One that is not there is named, with the package that brings it.
    const QString why = BarcodeLibraryMissing("libzint-not-there.so.0");
    QVERIFY2(why.contains(QStringLiteral("libzint-not-there.so.0")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("Debian package libzint")), qPrintable(why));
    // A library without libzint's calls is refused as well.
    QVERIFY(!BarcodeLibraryMissing("libc.so.6").isEmpty());
}

QTEST_MAIN(TestTicketPlugin)
#include "TestTicketPlugin.moc"
