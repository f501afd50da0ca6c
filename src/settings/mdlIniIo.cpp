/*
 * Saves and restores the settings, the control and form data, the picker colours and the cells as
 * one binary file. Saving runs Collect, Encode and Write; loading runs Read, Parse and Apply. The
 * fields carry no tags, so Encode and Parse must walk the same order: the settings table, control
 * data, form position, picker colours, cell count, cells. A file that ends early still restores
 * what was read before the shortage, and the user is then told.
 */
#include "settings/mdlIniIo.h"

#include "platform/Cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <limits>

namespace {

// Written in front of the cells. Parse keeps the number it reads but does not let it steer the
// cell loop.
constexpr int16_t kDegitCount = 126;
// More than any file of this layout can hold: the fixed part and 33 texts of
// 65535 bytes. A longer path (a device, a runaway file) is read only so far.
constexpr qint64 kMaxFileBytes = mdlIniIo::kFixedBytes + 33LL * 65535 + 1;

// Appends values low byte first, whatever the machine's own byte order: -1 as 16 bits gives FF FF,
// and the colour 0x80C0FF as 32 bits gives FF C0 80 00.
class Writer {
public:
    // Keeps only the low 16 bits, so 65537 would be written as 1.
    void I16(int v) { Raw(static_cast<uint16_t>(static_cast<int16_t>(v)), 2); }
    void I32(qint64 v) { Raw(static_cast<uint32_t>(static_cast<int32_t>(v)), 4); }
    // A two-byte length, then the encoded bytes with no terminator. The limit counts encoded
    // bytes, not characters. Text that is too long appends nothing and returns false.
    bool Text(const QString& text)
    {
        const QByteArray bytes = Cp932::Encode(text);
        if (bytes.size() > std::numeric_limits<uint16_t>::max())
            return false;
        Raw(static_cast<uint32_t>(bytes.size()), 2);
        out.append(bytes);
        return true;
    }
    QByteArray out;

private:
    void Raw(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
};

// Reads back what Writer produces. It refers to the caller's array, which must outlive it.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : data_(bytes)
    {
    }
    // Each read fails once the data is short; the reader then stays failed.
    bool I16(int16_t& v)
    {
        uint32_t u = 0;
        if (!Raw(u, 2))
            return false;
        v = static_cast<int16_t>(static_cast<uint16_t>(u));
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        if (!Raw(u, 4))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Text(QString& text)
    {
        uint32_t n = 0;
        // The length must be read before it is compared. A text whose length is present but whose
        // body is cut fails as a whole and leaves the caller's string alone.
        if (!Raw(n, 2) || n > static_cast<uint32_t>(data_.size() - pos_))
            return fail();
        text = Cp932::Decode(data_.constData() + pos_, static_cast<qsizetype>(n));
        pos_ += n;
        return true;
    }

private:
    // Moving to the end is what makes the failure last: each later read needs at least two bytes
    // and finds none.
    bool fail()
    {
        pos_ = data_.size();
        return false;
    }
    bool Raw(uint32_t& v, int bytes)
    {
        if (data_.size() - pos_ < bytes)
            return fail();
        v = 0;
        // The cast to uint8_t comes first because char may be signed; a byte FF would otherwise
        // widen to all ones and overwrite the higher bytes.
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
        pos_ += bytes;
        return true;
    }
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Returns the whole file as bytes and touches no disk. The first text that is too long ends it
// with code 6 and the name of its control.
IoResult<QByteArray> mdlIniIo::Encode(const Image& image)
{
    Writer w;
    for (const SettingDef& d : SettingsStore::Definitions()) {
        const QVariant& v = image.options[static_cast<size_t>(d.key)];
        switch (d.kind) {
        case SettingKind::Text:
            if (!w.Text(v.toString()))
                return IoResult<QByteArray>::Fail(
                    6, QStringLiteral("%1 の内容が長すぎて保存できません (65535 バイトまで)。").arg(d.name));
            break;
        case SettingKind::Radio:
            // Any non-zero radio is written as -1, the form the store uses.
            w.I16(v.toInt() != 0 ? -1 : 0);
            break;
        case SettingKind::Check:
        case SettingKind::List:
            w.I16(v.toInt());
            break;
        case SettingKind::Colour:
            w.I32(v.toLongLong());
            break;
        }
    }
    // The field order from here on is matched by hand in Parse; a change to one needs the same
    // change in the other.
    const CtrlDataInfo& g = image.ctrl;
    w.I16(g.InputFrame);
    w.I32(g.ScrollSpeed);
    w.I32(g.ScrollWait);
    w.I16(g.LateNight);
    w.I16(g.PreviewOpen);
    w.I32(g.PanelLeft);
    w.I32(g.PanelTop);
    w.I32(image.form.BoardLeft);
    w.I32(image.form.BoardTop);
    for (quint32 c : image.custColors)
        w.I32(c);
    w.I16(kDegitCount);
    for (const DegitCellInfo& k : image.cells) {
        w.I16(k.Shift);
        w.I16(k.ZeroMode);
        w.I16(k.FillZero);
    }
    return IoResult<QByteArray>::Ok(w.out);
}

// Does not fail as a whole but records which parts were read. If the bytes end after block B, its
// 19 settings with block A are marked read, while blocks C to F, the control data, the form
// position and the picker colours are not.
mdlIniIo::Parsed mdlIniIo::Parse(const QByteArray& bytes)
{
    Parsed p;
    Image& image = p.image;
    Reader r(bytes);
    for (const SettingDef& d : SettingsStore::Definitions()) {
        QVariant& v = image.options[static_cast<size_t>(d.key)];
        bool& read = p.optionRead[static_cast<size_t>(d.key)];
        if (d.kind == SettingKind::Text) {
            QString text;
            read = r.Text(text);
            // Stored as a string, while the other kinds are stored as int, so that SetValue later
            // takes the matching path.
            v = text;
        } else if (d.kind == SettingKind::Colour) {
            int32_t c = 0;
            read = r.I32(c);
            v = static_cast<int>(c);
        } else {
            int16_t n = 0;
            read = r.I16(n);
            v = d.kind == SettingKind::Radio ? (n != 0 ? -1 : 0) : static_cast<int>(n);
        }
    }
    CtrlDataInfo& g = image.ctrl;
    // Counts as one unit. A shortage in the middle leaves the earlier fields filled but ctrlRead
    // false, and Apply then passes over all of them.
    p.ctrlRead = r.I16(g.InputFrame) && r.I32(g.ScrollSpeed) && r.I32(g.ScrollWait) && r.I16(g.LateNight)
        && r.I16(g.PreviewOpen) && r.I32(g.PanelLeft) && r.I32(g.PanelTop);
    p.formRead = r.I32(image.form.BoardLeft) && r.I32(image.form.BoardTop);
    p.custColorsRead = true;
    // Entries after a shortage become 0, but the flag is then false and Apply keeps the store's
    // own table.
    for (quint32& c : image.custColors) {
        int32_t v = 0;
        p.custColorsRead = r.I32(v) && p.custColorsRead;
        c = static_cast<quint32>(v);
    }
    const bool countRead = r.I16(image.degitCount);
    // A cell counts only when all three of its numbers were read, so cellsRead is also the number
    // of leading cells that Apply may use.
    for (DegitCellInfo& k : image.cells) {
        if (!(r.I16(k.Shift) && r.I16(k.ZeroMode) && r.I16(k.FillZero)))
            break;
        ++p.cellsRead;
    }
    // The reader stops at the first shortage, so the last cell tells all.
    p.complete = countRead && p.cellsRead == kCells;
    return p;
}

// The strict form of Parse: a short input gives error 62 and no image.
IoResult<mdlIniIo::Image> mdlIniIo::Decode(const QByteArray& bytes)
{
    Parsed p = Parse(bytes);
    if (!p.complete)
        return IoResult<Image>::Fail(62, QStringLiteral("設定ファイルが途中で終わっています。"));
    return IoResult<Image>::Ok(std::move(p.image));
}

// An explicit file is taken unchecked. Otherwise /home/u/app/N47 in a writable folder gives
// /home/u/app/N47.in4, while /usr/bin/N47 with a folder /usr/lib/n47 gives N47/N47.in4 under
// configRoot. An empty writable function leaves the question to the file system.
QString mdlIniIo::Location(const QString& explicitFile, const QString& executablePath,
    const QString& configRoot, const std::function<bool(const QString&)>& writable)
{
    if (!explicitFile.isEmpty())
        return explicitFile;
    const QFileInfo exe(executablePath);
    const QString name = exe.completeBaseName() + QStringLiteral(".in4");
    const QString folder = exe.absolutePath();
    const QString beside = QDir(folder).filePath(name);
    const bool canWrite = writable ? writable(folder) : QFileInfo(folder).isWritable();
    // An installed program (bin/ beside lib/n47/) keeps its settings with the
    // user even where it could write beside itself (as root in /usr/bin).
    const bool installed = QDir(folder).dirName() == QLatin1String("bin")
        && QFileInfo(folder + QStringLiteral("/../lib/n47")).isDir();
    // A file already beside the program wins, even for an installed program or a folder that
    // cannot be written.
    if (QFileInfo::exists(beside) || (canWrite && !installed))
        return beside;
    return QDir(configRoot).filePath(QStringLiteral("N47/") + name);
}

// Needs the QCoreApplication to exist, since the program's path comes from it.
QString mdlIniIo::DefaultLocation(const QString& explicitFile)
{
    return Location(explicitFile, QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// Touches no file yet. The store and the targets are used by later loads and saves, so they must
// outlive this object.
mdlIniIo::mdlIniIo(SettingsStore& settings, ISettingsTargets& targets, QString path)
    : settings_(settings)
    , targets_(targets)
    , path_(std::move(path))
{
}

QString mdlIniIo::LoadMessage(const IoError& error)
{
    return SaveMessage(error) + QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");
}

QString mdlIniIo::SaveMessage(const IoError& error)
{
    return QStringLiteral("エラー Code:") + QString::number(error.code) + QStringLiteral("\r\n内容:")
        + error.message;
}

// Gives code 75 when the path is not a regular file or cannot be opened, and 57 when reading
// fails.
IoResult<QByteArray> mdlIniIo::Read() const
{
    const QFileInfo info(path_);
    const QString shown = Native(path_);
    // A FIFO or a device could block or never end: only regular files.
    if (!info.isFile())
        return IoResult<QByteArray>::Fail(
            75, QStringLiteral("%1 は通常のファイルではありません。").arg(shown));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return IoResult<QByteArray>::Fail(
            75, QStringLiteral("%1 を開けません (%2)。").arg(shown, file.errorString()));
    // Bytes beyond the limit are left unread. Parse stops after the last cell in any case, so
    // extra bytes at the end are ignored.
    QByteArray bytes = file.read(kMaxFileBytes);
    // An empty file and a failed read both return an empty array; only the error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError)
        return IoResult<QByteArray>::Fail(
            57, QStringLiteral("%1 を読み込めません (%2)。").arg(shown, file.errorString()));
    return IoResult<QByteArray>::Ok(std::move(bytes));
}

void mdlIniIo::LoadIni()
{
    // Absent (or no usable name): nothing to restore, and nothing to say.
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return;
    const IoResult<QByteArray> bytes = Read();
    // Nothing has been applied at this point, so an unreadable file leaves the current settings as
    // they are.
    if (!bytes) {
        targets_.ShowError(LoadMessage(bytes.error()));
        return;
    }
    const Parsed parsed = Parse(bytes.value());
    // Applied before completeness is tested, so the message for a cut file appears with the
    // readable settings already in force.
    Apply(parsed);
    if (!parsed.complete)
        targets_.ShowError(LoadMessage(IoError { 62,
            QStringLiteral("%1 が途中で終わっています。読めた設定だけを使います。").arg(Native(path_)) }));
}

// Reads the control data alone, changing nothing and showing no error. A file cut after that block
// still gives a result; each failure gives nullopt.
std::optional<CtrlDataInfo> mdlIniIo::PeekCtrlData() const
{
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return std::nullopt;
    const IoResult<QByteArray> bytes = Read();
    if (!bytes)
        return std::nullopt;
    const Parsed parsed = Parse(bytes.value());
    return parsed.ctrlRead ? std::optional(parsed.image.ctrl) : std::nullopt;
}

// Marks every part as read, so a complete image takes the same path as a parsed file and nothing
// falls back to current values.
void mdlIniIo::Apply(const Image& image)
{
    Parsed whole;
    whole.image = image;
    whole.optionRead.fill(true);
    whole.ctrlRead = whole.formRead = whole.custColorsRead = whole.complete = true;
    whole.cellsRead = kCells;
    Apply(whole);
}

// Gives the colours and cells to the targets, then fills the store, then passes on the picker
// colours, control data and form position if they were read whole. The settings go through
// SetValue, so the radio rule applies: if a file has two members of a group set, the later one in
// table order stays selected.
void mdlIniIo::Apply(const Parsed& parsed)
{
    const Image& image = parsed.image;
    // A colour the file did not hold stays as the store has it.
    const auto colour = [this, &parsed](Setting key) {
        const size_t i = static_cast<size_t>(key);
        return static_cast<quint32>(
            parsed.optionRead[i] ? parsed.image.options[i].toInt() : settings_.Int(key));
    };
    // Taken from the parsed data because the store still holds the old colours here; it is filled
    // further down.
    const quint32 back = colour(Setting::CellBackColour);
    const quint32 base = colour(Setting::SegmentOffColour);
    const quint32 lit = colour(Setting::SegmentOnColour);
    // The targets count cells from 1, the array from 0. With cellsRead at 10, cells 1 to 10 come
    // from the file, and from 11 on each gets its own present values back, so that it still
    // receives the new colours.
    for (int k = 1; k <= kCells; ++k)
        targets_.SetCell(k,
            k <= parsed.cellsRead ? image.cells[static_cast<size_t>(k - 1)] : targets_.GetCell(k), back, base,
            lit);
    targets_.SetClockColors(back, base, lit);
    targets_.SetScrollerColors(colour(Setting::ScrollerBackColour), colour(Setting::StopNameColour));
    // Blocks A-F straight into the store, in the table's order; the options
    // dialog follows the store.
    for (const SettingDef& d : SettingsStore::Definitions())
        if (parsed.optionRead[static_cast<size_t>(d.key)])
            settings_.SetValue(d.key, parsed.image.options[static_cast<size_t>(d.key)]);
    if (parsed.custColorsRead)
        settings_.CustColors() = image.custColors;
    if (parsed.ctrlRead)
        targets_.SetCtrlDataInfo(image.ctrl);
    if (parsed.formRead)
        targets_.SetFormInfo(image.form);
    // Comes last, when the store and the targets already hold the loaded values.
    targets_.ApplyAppearance();
}

// The reverse of Apply, taken from the live store and targets. The image's degitCount is not
// filled in, since Encode writes the constant.
mdlIniIo::Image mdlIniIo::Collect() const
{
    Image image;
    for (int k = 1; k <= kCells; ++k)
        image.cells[static_cast<size_t>(k - 1)] = targets_.GetCell(k);
    for (const SettingDef& d : SettingsStore::Definitions())
        image.options[static_cast<size_t>(d.key)] = settings_.Value(d.key);
    image.ctrl = targets_.GetCtrlDataInfo();
    image.form = targets_.GetFormInfo();
    image.custColors = settings_.CustColors();
    return image;
}

// Replaces the file as a whole. Code 75 means the place cannot be used or opened, 57 that writing
// or the final replacement failed.
IoStatus mdlIniIo::Write(const QByteArray& bytes) const
{
    const QString shown = Native(path_);
    const QFileInfo info(path_);
    if (info.isDir())
        return IoStatus::Fail(75, QStringLiteral("%1 はフォルダーです。").arg(shown));
    // Creates the missing parent folders, as on a first save under the configuration root; a
    // folder that already exists counts as success.
    if (!QDir().mkpath(info.absolutePath()))
        return IoStatus::Fail(
            75, QStringLiteral("フォルダー %1 を作れません。").arg(Native(info.absolutePath())));
    // A program killed while it saves leaves the old file or the new one. Only
    // a kill between QSaveFile naming the new file and renaming it leaves
    // that file (<name>.<six letters>) beside it; later saves draw fresh
    // names, and such a name may be the user's own (N47.in4.backup), so it
    // is not removed.
    QSaveFile file(path_);
    // Unbuffered, so a short write (a full disk, a size limit) shows in the
    // count here; a buffered flush can pass one over and commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return IoStatus::Fail(
            75, QStringLiteral("%1 に書き込めません (%2)。").arg(shown, file.errorString()));
    const qint64 done = file.write(bytes);
    // write returns -1 on an error, shown as 0 bytes in the message. When the device names no
    // error, the message gives the two byte counts instead.
    if (done != bytes.size()) {
        const QString why = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("%1 バイト中 %2 バイトで止まりました")
                  .arg(bytes.size())
                  .arg(qMax<qint64>(done, 0));
        // Drops the new file, so the one at path_ keeps its old content.
        file.cancelWriting();
        return IoStatus::Fail(57, QStringLiteral("%1 に書き込めません (%2)。").arg(shown, why));
    }
    // Only here does the new content take the place of the old file; until then path_ is
    // unchanged.
    if (!file.commit())
        return IoStatus::Fail(
            57, QStringLiteral("%1 を保存できません (%2)。").arg(shown, file.errorString()));
    return IoStatus::Ok({});
}

// An encoding error skips Write, so the existing file is not touched. Errors from either step are
// shown here, and the caller gets only false.
bool mdlIniIo::SaveIni()
{
    IoResult<QByteArray> bytes = Encode(Collect());
    IoStatus written
        = bytes ? Write(bytes.value()) : IoStatus::Fail(bytes.error().code, bytes.error().message);
    if (!written) {
        targets_.ShowError(SaveMessage(written.error()));
        return false;
    }
    return true;
}
