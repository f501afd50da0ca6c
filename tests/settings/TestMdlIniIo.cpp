// The settings file without windows: its bytes, its place, broken files and
// failed saves, against a recording fake of the windows.
#include "IniFixtures.h"
#include "platform/Cp932.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed day in place of the real date, so that the default print date, and with it the bytes of
// a default file, are the same on every run.
QDate FixedDay()
{
    return QDate(2026, 1, 5);
}

// Records what the file code does to the windows.
class FakeTargets : public ISettingsTargets {
public:
    // Cells are numbered 1 to 126, so the arrays have 127 places and place 0 is never set.
    std::array<DegitCellInfo, 127> cells {};
    std::array<std::array<quint32, 3>, 127> cellColours {};
    std::array<bool, 127> blanked {};
    std::array<quint32, 3> clock {};
    std::array<quint32, 2> scroller {};
    CtrlDataInfo ctrl;
    FormInfo form;
    QStringList calls;
    QStringList errors;
    // Set only by a test that wants ApplyAppearance to note what the store holds at that moment;
    // while it is null nothing is noted.
    SettingsStore* store = nullptr;
    QVariant seenAtAppearance; // Text2(0) and Check1 when the appearance is applied

    // Start values that are not zero, so the default file shows that the panel's position comes
    // from the windows; defaultFile expects the same two numbers.
    FakeTargets()
    {
        ctrl.PanelLeft = 13815;
        ctrl.PanelTop = 12765;
    }
    DegitCellInfo GetCell(int k) const override
    {
        // The interface makes the getters const, yet the log has to grow, hence the cast. An
        // object declared const, such as `before` in brokenFiles, must therefore not be asked
        // through them.
        const_cast<FakeTargets*>(this)->Note(QStringLiteral("GetCell"));
        return cells[static_cast<size_t>(k)];
    }
    void SetCell(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit) override
    {
        Note(QStringLiteral("SetCell"));
        cells[static_cast<size_t>(k)] = info;
        cellColours[static_cast<size_t>(k)] = { back, base, lit };
        // Set by the call itself, whatever it carries, and never reset: it proves that the cell
        // was reached, even where its values equal the old ones.
        blanked[static_cast<size_t>(k)] = true;
    }
    void SetClockColors(quint32 back, quint32 base, quint32 lit) override
    {
        calls << QStringLiteral("SetClockColors");
        clock = { back, base, lit };
    }
    void SetScrollerColors(quint32 back, quint32 fore) override
    {
        calls << QStringLiteral("SetScrollerColors");
        scroller = { back, fore };
    }
    CtrlDataInfo GetCtrlDataInfo() const override
    {
        const_cast<FakeTargets*>(this)->calls << QStringLiteral("GetCtrlDataInfo");
        return ctrl;
    }
    void SetCtrlDataInfo(const CtrlDataInfo& info) override
    {
        calls << QStringLiteral("SetCtrlDataInfo");
        ctrl = info;
    }
    FormInfo GetFormInfo() const override
    {
        const_cast<FakeTargets*>(this)->calls << QStringLiteral("GetFormInfo");
        return form;
    }
    void SetFormInfo(const FormInfo& info) override
    {
        calls << QStringLiteral("SetFormInfo");
        form = info;
    }
    void ApplyAppearance() override
    {
        calls << QStringLiteral("ApplyAppearance");
        if (store)
            seenAtAppearance
                = QVariantList { store->Value(Setting::FareFolder), store->Value(Setting::ShowTicketLabels) };
    }
    void ShowError(const QString& text) override { errors << text; }

private:
    // Runs of the same call collapse into "name x count".
    void Note(const QString& name)
    {
        // The count is read back from the text after the first "x", so a name passed here must not
        // hold that letter. After "GetCell x125" the next call makes it "GetCell x126"; a
        // different call in between starts a new run at x1.
        if (!calls.isEmpty() && calls.last().startsWith(name + QStringLiteral(" x"))) {
            const int n = calls.last().section(QLatin1Char('x'), 1).toInt();
            calls.last() = name + QStringLiteral(" x") + QString::number(n + 1);
        } else {
            calls << name + QStringLiteral(" x1");
        }
    }
};

// Spaces only group the digits and are dropped first: "7E 00" and "7E00" both give two bytes.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Low byte first, as the file stores numbers: 126 gives 7E 00, and -1 gives FF FF.
void Le16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
// Four bytes, low byte first: 13815 is 0x35F7 and gives F7 35 00 00.
void Le32(QByteArray& out, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A file that cannot be opened gives the same empty array as an empty one, so the tests check the
// save or compare with known bytes as well.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing only cuts an existing file to nothing first, so no old bytes remain behind
// shorter new ones.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using IniFixtures::ChangeEverything;

// The window half of the fixture, an overload beside the one for the store. Neighbouring cells
// always differ in their first value, so a shift by one cell shows: cell 7 gets 3, 1, 2 and cell 8
// gets 0, 2, 3. The negative position values check that signs survive the file.
void ChangeEverything(FakeTargets& t)
{
    for (int k = 1; k <= 126; ++k)
        t.cells[static_cast<size_t>(k)] = DegitCellInfo { static_cast<int16_t>(k % 4),
            static_cast<int16_t>(k / 4 % 4), static_cast<int16_t>(k % 5) };
    t.ctrl = CtrlDataInfo { 0, 2000, 3000, 1, 1, -4500, 6000 };
    t.form = FormInfo { -300, 1200 };
}

} // namespace

class TestMdlIniIo : public QObject {
    Q_OBJECT
private slots:
    void defaultFile();
    void japaneseText();
    void degitCountIgnored();
    void radioStored_data();
    void radioStored();
    void roundTrip();
    void loadAndSaveOrder();
    void brokenFiles_data();
    void brokenFiles();
    void saveFailures_data();
    void saveFailures();
    void saveOverLongerFile();
    void saveCreatesFolder();
    void killedWhileSaving();
    void location_data();
    void location();

private:
    // Shared by the tests that need just a place for a file, each under its own names. Tests that
    // look at the whole folder or put something odd at the path make a folder of their own.
    QTemporaryDir dir_;
};

// The expected bytes are spelled out by hand instead of taken from the code under test. A change
// of layout made alike in Encode and Decode would pass every round trip but fails here.
void TestMdlIniIo::defaultFile()
{
    SettingsStore store(FixedDay);
    FakeTargets t;
    // Collect and Encode touch no file, so the path may stay empty.
    const QByteArray bytes = mdlIniIo::Encode(mdlIniIo(store, t, QString()).Collect()).value();

    // Blocks A to D with every setting at its default.
    const QByteArray first88
        = Hex("00 00 00 00 01 00 FF FF FF 00 C0 FF C0 00 FF C0 80 00 00 00 00 00 FF FF 00 00 "
              "FF FF 00 00 FF FF 00 00 FF FF 00 00 00 00 00 00 00 00 80 80 80 00 96 96 96 00 "
              "F8 D2 72 00")
        + QByteArray(20, '\0') + Hex("80 80 80 00 FF FF 00 00 FF FF 00 00");
    // Checks the hand-typed bytes themselves first, so a slip in the typing is not taken for a
    // wrong file.
    QCOMPARE(first88.size(), 88);
    QCOMPARE(bytes.left(88).toHex(' '), first88.toHex(' '));

    // E, F (the fixed date is the only text that is not empty), then G to K.
    QByteArray rest = Hex("0000 0000 FFFF 0000 0000 FFFF 0000 0000 0000 0000 0000 FFFF 0000 FFFF 0000 "
                          "0000 0000 0000 0000"
                          "0000 0000 FFFF 0000 0000 0A00")
        + QByteArray("2026/01/05");
    Le16(rest, 1); // InputFrame: the keypad at the back, digit lists shown
    Le32(rest, 1);
    Le32(rest, 0);
    Le16(rest, 0);
    Le16(rest, 0);
    // The panel position that the constructor of FakeTargets put there.
    Le32(rest, 13815);
    Le32(rest, 12765);
    // Block H takes 8 bytes and block I 68; both are all zeros by default.
    rest += QByteArray(8 + 68, '\0');
    // Block J is the number of cells, and K holds 6 bytes for each: 126 * 6 = 756.
    Le16(rest, 126);
    rest += QByteArray(756, '\0');
    QCOMPARE(bytes.mid(88).toHex(' '), rest.toHex(' '));
    // The ten extra bytes are the characters of the date; the two bytes of its count belong to the
    // fixed part.
    QCOMPARE(bytes.size(), mdlIniIo::kFixedBytes + 10);
    // The fixed blocks sit at fixed distances from the end.
    QCOMPARE(bytes.mid(bytes.size() - 758, 2), Hex("7E 00"));
    // Block G starts here: 22 bytes of its own, then 8 for H, 68 for I, 2 for J and 756 for K make
    // 856.
    QCOMPARE(bytes.mid(bytes.size() - 856, 2), Hex("01 00"));

    // All texts empty: 994 bytes exactly.
    store.SetText(Setting::FixedPrintDate, QString());
    QCOMPARE(mdlIniIo::Encode(mdlIniIo(store, t, QString()).Collect()).value().size(), 994);
}

// The count before a text is in bytes of the encoded text, not in characters: 6 * 1 + 7 * 2 = 20,
// which is 0x14. Counting characters would give 13 and put every later field in the wrong place.
void TestMdlIniIo::japaneseText()
{
    SettingsStore store(FixedDay);
    FakeTargets t;
    const QString folder = QStringLiteral("/srv/運賃データ/路線");
    store.SetText(Setting::FareFolder, folder);
    const QByteArray bytes = mdlIniIo::Encode(mdlIniIo(store, t, QString()).Collect()).value();
    // 6 ASCII characters and 7 full-width ones.
    QCOMPARE(bytes.left(2), Hex("14 00"));
    QCOMPARE(bytes.mid(2, 20),
        QByteArray("/srv/") + Hex("89 5E 92 C0") + Cp932::Encode(QStringLiteral("データ/路線")));
    QCOMPARE(bytes.mid(22, 2), Hex("00 00")); // Text2(1) follows at once
    QCOMPARE(mdlIniIo::Decode(bytes).value().options[0].toString(), folder);
}

// The number in block J is overwritten in a good file, which is then loaded and saved. Loading
// takes 126 cells whatever the number is, and saving puts 126 back.
void TestMdlIniIo::degitCountIgnored()
{
    SettingsStore store(FixedDay);
    FakeTargets t;
    ChangeEverything(t);
    QByteArray bytes = mdlIniIo::Encode(mdlIniIo(store, t, QString()).Collect()).value();
    // None, too few, negative, one too many and the largest 16-bit number.
    for (int count : { 0, 5, -1, 127, 32767 }) {
        // The count lies 758 bytes before the end, low byte first: 32767 is written as FF 7F.
        bytes[bytes.size() - 758] = static_cast<char>(count & 0xFF);
        bytes[bytes.size() - 757] = static_cast<char>((count >> 8) & 0xFF);
        const QString path = dir_.filePath(QStringLiteral("count.in4"));
        QVERIFY(WriteAll(path, bytes));
        FakeTargets loaded;
        SettingsStore fresh(FixedDay);
        mdlIniIo io(fresh, loaded, path);
        io.LoadIni();
        QVERIFY(loaded.errors.isEmpty());
        QCOMPARE(loaded.cells, t.cells); // all 126 entries, whatever J says
        QVERIFY(io.SaveIni());
        QCOMPARE(ReadAll(path).mid(bytes.size() - 758, 2), Hex("7E 00"));
    }
}

// Every field of every block changed, saved, and loaded into a fresh set.
void TestMdlIniIo::roundTrip()
{
    // Two separate sets of store and windows are used, so a value can reach the second only
    // through the file.
    SettingsStore store(FixedDay);
    FakeTargets t;
    ChangeEverything(store);
    ChangeEverything(t);
    const QString path = dir_.filePath(QStringLiteral("round.in4"));
    QVERIFY(mdlIniIo(store, t, path).SaveIni());

    SettingsStore fresh(FixedDay);
    FakeTargets loaded;
    mdlIniIo(fresh, loaded, path).LoadIni();
    QVERIFY(loaded.errors.isEmpty());
    for (const SettingDef& d : SettingsStore::Definitions()) {
        // Checks the fixture: a setting left at its default would compare equal even if the file
        // lost it. Radio buttons are excused because the fixture leaves alone those whose default
        // is not 0.
        QVERIFY2(d.defaultValue != store.Value(d.key) || d.kind == SettingKind::Radio, qPrintable(d.name));
        QVERIFY2(fresh.Value(d.key) == store.Value(d.key), qPrintable(d.name));
    }
    QCOMPARE(fresh.CustColors(), store.CustColors());
    QCOMPARE(loaded.cells, t.cells);
    QCOMPARE(loaded.ctrl, t.ctrl);
    QCOMPARE(loaded.form, t.form);
    // Cells, clock cells and scroller take the block's colours; cells go blank.
    const std::array<quint32, 3> cellColours = { static_cast<quint32>(store.Int(Setting::CellBackColour)),
        static_cast<quint32>(store.Int(Setting::SegmentOffColour)),
        static_cast<quint32>(store.Int(Setting::SegmentOnColour)) };
    for (int k = 1; k <= 126; ++k) {
        QCOMPARE(loaded.cellColours[static_cast<size_t>(k)], cellColours);
        QVERIFY(loaded.blanked[static_cast<size_t>(k)]);
    }
    QCOMPARE(loaded.clock, cellColours);
    QCOMPARE(loaded.scroller[0], static_cast<quint32>(store.Int(Setting::ScrollerBackColour)));
    QCOMPARE(loaded.scroller[1], static_cast<quint32>(store.Int(Setting::StopNameColour)));
    // Saving again gives the same bytes.
    const QString again = dir_.filePath(QStringLiteral("again.in4"));
    // `loaded` now plays the windows that are read, so this also covers what the load handed to
    // them.
    QVERIFY(mdlIniIo(fresh, loaded, again).SaveIni());
    QCOMPARE(ReadAll(again), ReadAll(path));
}

// Pins the order of the calls. Saving only reads from the windows, while loading fills the cells,
// clock, scroller, panel and board first and applies the appearance last.
void TestMdlIniIo::loadAndSaveOrder()
{
    SettingsStore store(FixedDay);
    FakeTargets t;
    store.SetText(Setting::FareFolder, QStringLiteral("fares"));
    store.SetInt(Setting::ShowTicketLabels, 0);
    const QString path = dir_.filePath(QStringLiteral("order.in4"));
    QVERIFY(mdlIniIo(store, t, path).SaveIni());
    QCOMPARE(t.calls, (QStringList { u"GetCell x126"_s, u"GetCtrlDataInfo"_s, u"GetFormInfo"_s }));

    SettingsStore fresh(FixedDay);
    FakeTargets loaded;
    // Lets the fake look into the store from within ApplyAppearance, which shows whether the
    // settings are already there at that point and not merely after the load.
    loaded.store = &fresh;
    mdlIniIo(fresh, loaded, path).LoadIni();
    QCOMPARE(loaded.calls,
        (QStringList { u"SetCell x126"_s, u"SetClockColors"_s, u"SetScrollerColors"_s, u"SetCtrlDataInfo"_s,
            u"SetFormInfo"_s, u"ApplyAppearance"_s }));
    // The appearance is applied on a store that holds every block.
    QCOMPARE(loaded.seenAtAppearance.toList(), (QVariantList { u"fares"_s, 0 }));
    QCOMPARE(fresh.Int(Setting::ShowTicketLabels), 0);
}

// A file with every field changed, and where each of its fields ends.
struct ChangedFile {
    QByteArray bytes;
    // Filled in the order of Definitions() but read by setting key, so the two orders must stay
    // the same.
    std::vector<int> optionEnds; // by setting key
    SettingsStore store { FixedDay };
    FakeTargets targets;

    ChangedFile()
    {
        ChangeEverything(store);
        ChangeEverything(targets);
        bytes = mdlIniIo::Encode(mdlIniIo(store, targets, QString()).Collect()).value();
        int at = 0;
        for (const SettingDef& d : SettingsStore::Definitions()) {
            // The casts matter where char is signed: a byte of 0x80 or more would turn negative
            // and spoil the count. For a field that is not a text the number means nothing and is
            // not used.
            const int count = static_cast<uchar>(bytes[at]) | static_cast<uchar>(bytes[at + 1]) << 8;
            // A text takes its two count bytes and its content, a colour four bytes, anything else
            // two. A text of 13 bytes thus moves the position on by 15.
            at += d.kind == SettingKind::Text ? 2 + count : d.kind == SettingKind::Colour ? 4 : 2;
            optionEnds.push_back(at);
        }
    }
    int Size() const { return static_cast<int>(bytes.size()); }
};

// A radio button is selected whenever its stored number is not 0, whatever
// wrote the file; it is written back as -1.
void TestMdlIniIo::radioStored_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("selected");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("-1") << -1 << true;
    QTest::newRow("2") << 2 << true;
}

void TestMdlIniIo::radioStored()
{
    QFETCH(int, stored);
    QFETCH(bool, selected);
    // Supplies a valid file and the position of each radio button in it; only a copy of the bytes
    // is altered.
    const ChangedFile f;
    QByteArray bytes = f.bytes;
    int radios = 0;
    for (const SettingDef& d : SettingsStore::Definitions())
        if (d.kind == SettingKind::Radio) {
            // A radio button takes two bytes, so it starts two before its end. All of them get the
            // number at once, even several of one group, which works because the bytes go from
            // Decode to Encode with no store in between.
            const int at = f.optionEnds[static_cast<size_t>(d.key)] - 2;
            bytes[at] = static_cast<char>(stored & 0xFF);
            bytes[at + 1] = static_cast<char>((stored >> 8) & 0xFF);
            ++radios;
        }
    // Without a radio button in the table the checks below would pass without testing anything.
    QVERIFY(radios > 0);
    const mdlIniIo::Image image = mdlIniIo::Decode(bytes).value();
    for (const SettingDef& d : SettingsStore::Definitions())
        if (d.kind == SettingKind::Radio)
            QVERIFY2(
                (image.options[static_cast<size_t>(d.key)].toInt() != 0) == selected, qPrintable(d.name));
    // The number itself is not kept: 1, 2 and -1 all come back as FF FF, and only 0 stays 00 00.
    const QByteArray again = mdlIniIo::Encode(image).value();
    for (const SettingDef& d : SettingsStore::Definitions())
        if (d.kind == SettingKind::Radio)
            QCOMPARE(again.mid(f.optionEnds[static_cast<size_t>(d.key)] - 2, 2),
                selected ? Hex("FF FF") : Hex("00 00"));
}

// Each row: what lies at the settings path. Of a file cut short, what it
// holds whole is applied and the rest keeps its value; other failures apply
// nothing.
void TestMdlIniIo::brokenFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code"); // 0: loads, -1: silent, else the error shown
    // Bytes of the changed file taken as read: the fields that end within
    // them are applied. -1: nothing applied at all.
    QTest::addColumn<int>("read");

    // The cuts are computed from this file, so the rows follow when settings are added or texts
    // change their length.
    const ChangedFile f;
    const QByteArray& full = f.bytes;
    const int size = f.Size();
    QList<QPair<char, int>> ends; // where each block ends: A-F at their last field
    for (const SettingDef& d : SettingsStore::Definitions()) {
        // A new entry starts whenever the block letter changes, and later settings move its end
        // on. This needs the settings of a block to stand together in the table.
        if (ends.isEmpty() || ends.last().first != d.block)
            ends.append({ d.block, 0 });
        ends.last().second = f.optionEnds[static_cast<size_t>(d.key)];
    }
    ends.append({ 'G', size - 834 });
    ends.append({ 'H', size - 826 });
    ends.append({ 'I', size - 758 });
    ends.append({ 'J', size - 756 });
    ends.append({ 'K', size });

    QTest::newRow("complete") << u"file"_s << full << 0 << size;
    // No file is the normal state of a first run: no message, and nothing is applied.
    QTest::newRow("missing") << u"none"_s << QByteArray() << -1 << -1;
    // An empty file, unlike a missing one, is reported. The load still runs to its end with the
    // values in place.
    QTest::newRow("0 bytes") << u"file"_s << QByteArray() << 62 << 0;
    QTest::newRow("1 byte") << u"file"_s << full.left(1) << 62 << 1;
    // One byte short of each end, so the last field of that block is incomplete and must keep its
    // old value. For K this leaves 755 bytes, which is 125 whole cells.
    for (const auto& [b, end] : ends)
        QTest::addRow("cut in block %c", b) << u"file"_s << full.left(end - 1) << 62 << end - 1;
    // Cut right after a block, and right after the last byte of a block's
    // last text: what ends at the cut is whole and kept.
    for (const auto& [b, end] : ends)
        if (end < size) // the end of K is the whole file
            QTest::addRow("cut at the end of block %c", b) << u"file"_s << full.left(end) << 62 << end;
    // A later text of the same block overwrites the entry, so the last one that is not empty
    // remains.
    std::map<char, int> lastTextEnds;
    for (const SettingDef& d : SettingsStore::Definitions())
        if (d.kind == SettingKind::Text && !f.store.Value(d.key).toString().isEmpty())
            lastTextEnds[d.block] = f.optionEnds[static_cast<size_t>(d.key)];
    for (const auto& [b, end] : lastTextEnds)
        QTest::addRow("cut right after the last text of block %c", b)
            << u"file"_s << full.left(end) << 62 << end;
    // Two count bytes and three bytes of text: the cut splits the second full-width character.
    QTest::newRow("cut in a text of block A") << u"file"_s << full.left(5) << 62 << 5;
    // 63 bytes are ten cells of 6 and half of the eleventh, which must not be applied.
    QTest::newRow("cut after 10 cells of K")
        << u"file"_s << full.left(size - 756 + 63) << 62 << size - 756 + 63;
    // The count says 16 but two bytes follow, so not even the first field is whole.
    QTest::newRow("text count past the end") << u"file"_s << Hex("10 00 41 42") << 62 << 0;
    // The first count is 65535 with only 2000 bytes behind it. The load has to compare the count
    // with what is left before it takes the text.
    QTest::newRow("huge counts, short file")
        << u"file"_s << Hex("FF FF") + QByteArray(2000, '\xFF') << 62 << 0;
    // Text2(0) replaced by a 65535-byte text: long, but complete.
    QTest::newRow("65535-byte text") << u"file"_s
                                     << Hex("FF FF") + QByteArray(65535, 'a') + full.mid(f.optionEnds[0]) << 0
                                     << size;
    // What follows the last cell is ignored without a message.
    QTest::newRow("bytes after block K") << u"file"_s << full + QByteArray(100, 'x') << 0 << size;
    QTest::newRow("a folder in its place") << u"dir"_s << QByteArray() << 75 << -1;
    // An ordinary open for reading would wait here for ever, since no process writes to the FIFO.
    QTest::newRow("a FIFO in its place") << u"fifo"_s << QByteArray() << 75 << -1;
    QTest::newRow("a file that fails to read") << u"unreadable"_s << QByteArray() << 57 << -1;
}

// Runs one row through PeekCtrlData and LoadIni and checks the store and the fake field by field
// against the number of bytes taken as read.
void TestMdlIniIo::brokenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(int, read);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("N47.in4"));
    if (kind == QLatin1String("file"))
        QVERIFY(WriteAll(path, bytes));
    else if (kind == QLatin1String("dir"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("unreadable"))
        // A regular file whose reading fails even for root: reading another
        // process's memory at address 0 is an I/O error.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));

    SettingsStore store(FixedDay);
    FakeTargets t;
    // Untouched partners that show what a field holds when the file did not reach it.
    const SettingsStore defaults(FixedDay);
    const FakeTargets before;
    // Must exist before the first call on the file, since it counts only signals sent after it was
    // made.
    QSignalSpy changes(&store, &SettingsStore::Changed);
    // Read ahead, the panel's record comes when it lies whole in the file,
    // and nothing is applied or said.
    const std::optional<CtrlDataInfo> peeked = mdlIniIo(store, t, path).PeekCtrlData();
    QVERIFY(t.calls.isEmpty() && t.errors.isEmpty());
    QCOMPARE(changes.count(), 0);
    const ChangedFile changed;
    // Block G ends 834 bytes before the end of the whole file. In a cut file it cannot be found by
    // counting back from the end, so the texts before it have to be walked through.
    QCOMPARE(peeked, read >= changed.Size() - 834 ? std::optional(changed.targets.ctrl) : std::nullopt);
    mdlIniIo(store, t, path).LoadIni();

    // The file could not be read at all: no window is touched and the store sends no change, so
    // the program keeps what it had.
    if (read < 0) {
        QVERIFY(t.calls.isEmpty());
        QCOMPARE(changes.count(), 0);
    } else {
        const ChangedFile f;
        const int size = f.Size();
        // Even a cut or empty file ends with the appearance applied, because the colours in the
        // store have to reach the windows in any case.
        QCOMPARE(t.calls.last(), QStringLiteral("ApplyAppearance"));
        for (const SettingDef& d : SettingsStore::Definitions()) {
            if (d.key == Setting::FareFolder && bytes.size() > size)
                continue; // the long-text row
            // A field counts only when its last byte was read; one that is cut in the middle keeps
            // its default.
            const bool whole = f.optionEnds[static_cast<size_t>(d.key)] <= read;
            const QVariant want = whole ? f.store.Value(d.key) : defaults.Value(d.key);
            QVERIFY2(store.Value(d.key) == want, qPrintable(d.name));
        }
        QCOMPARE(t.ctrl, read >= size - 834 ? f.targets.ctrl : before.ctrl);
        QCOMPARE(t.form, read >= size - 826 ? f.targets.form : before.form);
        QCOMPARE(store.CustColors(), read >= size - 758 ? f.store.CustColors() : defaults.CustColors());
        // Whole cells only: 63 bytes of block K give 63 / 6 = 10. The first branch keeps the
        // number from going below zero when the cut lies before K.
        const int cells = read <= size - 756 ? 0 : (read - (size - 756)) / 6;
        for (int k = 1; k <= 126; ++k) {
            QCOMPARE(t.cells[static_cast<size_t>(k)],
                k <= cells ? f.targets.cells[static_cast<size_t>(k)] : DegitCellInfo {});
            // All 126 cells are set, also those beyond the cut: they keep their values but take
            // the colours and go blank.
            QVERIFY(t.blanked[static_cast<size_t>(k)]);
        }
    }
    if (code <= 0) {
        QVERIFY(t.errors.isEmpty());
        return;
    }
    QCOMPARE(t.errors.size(), 1);
    const QString& text = t.errors.first();
    QVERIFY2(text.startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(code)), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()")), qPrintable(text));
    // The message names the file in the platform's own way of writing paths.
    QVERIFY(text.contains(QDir::toNativeSeparators(path)));
}

// A failed save shows its message, leaves the old file whole and returns.
void TestMdlIniIo::saveFailures_data()
{
    // One row for each way a save can fail; the number is the code that the message must show.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("the path is a folder") << u"dir"_s << 75;
    QTest::newRow("the folder is a file") << u"parentfile"_s << 75;
    QTest::newRow("the disk takes too few bytes") << u"fsize"_s << 57;
    QTest::newRow("a text too long for its count") << u"longtext"_s << 6;
}

void TestMdlIniIo::saveFailures()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir here;
    QString path = here.filePath(QStringLiteral("N47.in4"));
    // Longer than a new file and of one letter, so a partial overwrite would show.
    const QByteArray old = QByteArray(3000, 'o');
    QVERIFY(WriteAll(path, old));
    SettingsStore store(FixedDay);
    FakeTargets t;
    rlimit saved {};
    if (kind == QLatin1String("dir")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("parentfile")) {
        // The old file now stands where a folder is needed, so none can be made. It is still
        // compared under its own path below.
        path = here.filePath(QStringLiteral("N47.in4/inside.in4"));
    } else if (kind == QLatin1String("longtext")) {
        // The count has 16 bits and ends at 65535, so this text cannot be written down at all and
        // the save has to fail before it replaces the file.
        store.SetText(Setting::AnnouncementFolder, QString(40000, QChar(0x904B))); // 80000 bytes
    } else if (kind == QLatin1String("fsize")) {
        // Root may write anywhere; a file-size limit still stops the write.
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Only the soft limit is lowered, so the process may raise it again without special
        // rights. 100 bytes is far less than the 1004 of a default file.
        rlimit small = saved;
        small.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // The result is kept and checked later, because a failing check returns at once and would
    // leave the small limit on for the tests that follow.
    const bool written = mdlIniIo(store, t, path).SaveIni();
    if (kind == QLatin1String("fsize"))
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    QVERIFY(!written);
    QCOMPARE(t.errors.size(), 1);
    const QString& text = t.errors.first();
    QVERIFY2(text.startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(code)), qPrintable(text));
    // A message about a load ends with a line naming the module; one about a save does not.
    QVERIFY(!text.contains(QStringLiteral("モジュール")));
    if (kind != QLatin1String("dir"))
        QCOMPARE(ReadAll(here.filePath(QStringLiteral("N47.in4"))), old);
    // No temporary file left behind.
    QCOMPARE(
        QDir(here.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), kind == u"dir"_s ? 0 : 1);
}

// The new file has 1004 bytes. Written over the old 5000 without shortening, it would keep almost
// 4000 of the old ones at its end.
void TestMdlIniIo::saveOverLongerFile()
{
    const QString path = dir_.filePath(QStringLiteral("longer.in4"));
    QVERIFY(WriteAll(path, QByteArray(5000, '\xAB')));
    SettingsStore store(FixedDay);
    FakeTargets t;
    QVERIFY(mdlIniIo(store, t, path).SaveIni());
    const QByteArray now = ReadAll(path);
    QCOMPARE(now, mdlIniIo::Encode(mdlIniIo(store, t, QString()).Collect()).value());
    QVERIFY(!now.contains('\xAB'));
}

void TestMdlIniIo::saveCreatesFolder()
{
    // Two levels of folders are missing, not just the last one.
    const QString path = dir_.filePath(QStringLiteral("config/N47/N47.in4"));
    SettingsStore store(FixedDay);
    FakeTargets t;
    QVERIFY(mdlIniIo(store, t, path).SaveIni());
    // The 994 fixed bytes and the ten of the default date.
    QCOMPARE(QFileInfo(path).size(), 1004);
}

// A program killed while it saves leaves the old file or the new one, whole,
// and nothing that stops the next save.
void TestMdlIniIo::killedWhileSaving()
{
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("N47.in4"));
    SettingsStore plainStore(FixedDay);
    SettingsStore changedStore(FixedDay);
    ChangeEverything(changedStore);
    FakeTargets plainTargets;
    FakeTargets changedTargets;
    ChangeEverything(changedTargets);
    mdlIniIo plain(plainStore, plainTargets, path);
    mdlIniIo changed(changedStore, changedTargets, path);
    const QByteArray plainBytes = mdlIniIo::Encode(plain.Collect()).value();
    const QByteArray changedBytes = mdlIniIo::Encode(changed.Collect()).value();
    // The length in the failure message below then tells which content a damaged file came from.
    QVERIFY(plainBytes.size() != changedBytes.size());
    // A good file must be there before the first kill, so that a missing one always counts as an
    // error.
    QVERIFY(plain.SaveIni());
    // A user's copy that looks like a temporary name is not the save's to remove.
    const QString copy = here.filePath(QStringLiteral("N47.in4.backup"));
    QVERIFY(WriteAll(copy, changedBytes));

    // Kills at spread moments must catch both contents last saved.
    int endedPlain = 0;
    int endedChanged = 0;
    // In each round a child process saves without pause and is killed at another moment. The
    // parent then looks at the file, which the next child goes on with.
    for (int i = 0; i < 30; ++i) {
        // Carries one byte from the child to the parent: the sign that the first save is done.
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Saves the two contents in turn until killed; says when the
            // first is done, so the kill lands among the saves.
            close(ready[0]);
            // Forked children would replay the parent's random temporary
            // names; separate programs draw their own.
            QRandomGenerator::global()->discard(static_cast<unsigned long long>(i + 1) * 1000);
            // Even rounds write the changed content and odd ones the plain, so the first save
            // always brings the changed one.
            for (long n = 0;; ++n) {
                // _exit leaves without running the exit handlers and destructors copied from the
                // test program. The numbers 3 and 4 tell in the failure message what went wrong.
                if (!(n % 2 == 0 ? changed : plain).SaveIni())
                    _exit(3);
                if (n == 0 && (write(ready[1], "s", 1) != 1 || close(ready[1]) != 0))
                    _exit(4);
            }
        }
        // Ends the child on every way out. The checks return from the function when they fail, and
        // without the destructor the endless loop would go on saving after the test.
        struct Reap {
            pid_t pid;
            int status = 0;
            bool done = false;
            int Kill()
            {
                // Once waited for, the process number may belong to another process, so a second
                // call only returns the stored status.
                if (!done) {
                    kill(pid, SIGKILL);
                    done = waitpid(pid, &status, 0) == pid;
                }
                return status;
            }
            ~Reap() { Kill(); }
        } reap { child };
        // With the parent's own writing end closed, a child that dies early ends the wait at once:
        // poll reports the hang-up, read gives 0 bytes and `started` is false.
        close(ready[1]);
        pollfd wait { ready[0], POLLIN, 0 };
        char byte = 0;
        const bool started = poll(&wait, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        QVERIFY2(started, "the saving process made no first save");
        // Spreads the kills over 0 to 2999 microseconds: round 14 waits 2954, round 15 wraps round
        // to 165.
        usleep(static_cast<useconds_t>(i * 211 % 3000));
        const int status = reap.Kill();
        // A child that ended by itself had a failed save or pipe, and its round would say nothing
        // about being killed.
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
            qPrintable(u"the saving process ended by itself, status %1"_s.arg(status)));

        // Read only after the child has been waited for, so nothing writes to the file any more.
        const QByteArray now = ReadAll(path);
        QVERIFY2(now == plainBytes || now == changedBytes,
            qPrintable(u"kill %1: %2 bytes, neither content"_s.arg(i).arg(now.size())));
        ++(now == plainBytes ? endedPlain : endedChanged);
    }
    // If all kills fell after the same content, they did not land among the saves and the test
    // would prove too little.
    QVERIFY2(endedPlain > 0 && endedChanged > 0,
        qPrintable(
            u"%1 kills after the plain save, %2 after the changed one"_s.arg(endedPlain).arg(endedChanged)));

    // Besides the file and the copy, at most the temporary files of saves
    // killed between naming the new file and renaming it; each save picks a
    // fresh name, so none stops the next one.
    QCOMPARE(ReadAll(copy), changedBytes);
    // Six letters or digits after the file's name. The copy's ending "backup" fits this too, so
    // the loop below lets it pass.
    const QRegularExpression temporary(QStringLiteral("^N47\\.in4\\.[A-Za-z0-9]{6}$"));
    const QStringList entries
        = QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : entries)
        QVERIFY2(name == u"N47.in4"_s || temporary.match(name).hasMatch(), qPrintable(name));
    QVERIFY(changed.SaveIni());
    QCOMPARE(ReadAll(path), changedBytes);
    // Covers the saves of this process only; a child works on its own copy of the targets.
    QVERIFY(changedTargets.errors.isEmpty());
}

void TestMdlIniIo::location_data()
{
    QTest::addColumn<QString>("explicitFile");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected"); // "beside", "config" or the explicit file
    QTest::addColumn<bool>("installedTree"); // the executable in bin/ beside lib/n47/

    QTest::newRow("unpacked: folder writable") << u""_s << false << true << u"beside"_s << false;
    // A file that already exists beside the program is used even when the folder cannot be
    // written.
    QTest::newRow("file already beside, folder read-only") << u""_s << true << false << u"beside"_s << false;
    QTest::newRow("installed: read-only, no file") << u""_s << false << false << u"config"_s << true;
    // Being able to write is not enough in an installed tree: without a file beside the program,
    // the settings go to the user's folder.
    QTest::newRow("installed, writable (root)") << u""_s << false << true << u"config"_s << true;
    QTest::newRow("installed, file already beside") << u""_s << true << true << u"beside"_s << true;
    // A path given by the user comes first, although everything here speaks for the place beside
    // the program.
    QTest::newRow("--settings wins") << u"/tmp/x/my.in4"_s << true << true << u"/tmp/x/my.in4"_s << false;
}

void TestMdlIniIo::location()
{
    QFETCH(QString, explicitFile);
    QFETCH(bool, exists);
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    QFETCH(bool, installedTree);
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(folder));
    if (installedTree)
        QVERIFY(QDir().mkpath(top.filePath(QStringLiteral("lib/n47"))));
    // Only the path is used; no executable is made there.
    const QString exe = folder + QStringLiteral("/N47");
    if (exists)
        QVERIFY(WriteAll(folder + QStringLiteral("/N47.in4"), "x"));
    // The answer about writing comes from the row and not from the disk, because root may write to
    // a folder that is marked read-only.
    const QString got = mdlIniIo::Location(explicitFile, exe, QStringLiteral("/home/u/.config"),
        [&](const QString& f) { return f == folder ? writable : true; });
    if (expected == QLatin1String("beside"))
        QCOMPARE(got, folder + QStringLiteral("/N47.in4"));
    else if (expected == QLatin1String("config"))
        QCOMPARE(got, QStringLiteral("/home/u/.config/N47/N47.in4"));
    else
        QCOMPARE(got, expected);
}

// Starts without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestMdlIniIo)
#include "TestMdlIniIo.moc"
