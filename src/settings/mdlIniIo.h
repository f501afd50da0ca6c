#pragma once
// The settings file (<executable base name>.in4): eleven blocks, written at
// exit and read at start-up.
//
//   A-F  the settings store, walked in table order: text = u16 byte count and
//        code page 932 bytes, check/list = int16, radio = int16 -1/0,
//        colour = int32 0x00BBGGRR
//   G    CtrlDataInfo (22 bytes)   H  FormInfo (8)   I  17 custom colours (68)
//   J    int16 126 (read and ignored)   K  126 x (Shift, ZeroMode, FillZero)
//
// Integers are little-endian. Of a file that ends before its last block, what
// was read whole is applied (each setting of A-F, each of G, H and I as a
// record, each cell of K) and everything else keeps the value it had; the
// shortage is then reported. Bytes after block K are ignored.
//
// Error numbers shown in "エラー Code:" messages:
//    6  a text longer than its 16-bit byte count can hold (save)
//   57  the system failed to read or to write the file
//   62  the file ends before all its blocks (load)
//   75  the path is not a readable/writable regular file, or the folder
//       cannot take the file
#include "platform/IoResult.h"
#include "settings/FrameRecords.h"
#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

// What the file is loaded into and saved from, besides the store. The frame
// implements it on the real windows; tests use a fake.
class ISettingsTargets {
public:
    virtual ~ISettingsTargets() = default;

    // Board cells 1..126: the three digit settings.
    virtual DegitCellInfo GetCell(int k) const = 0;
    // Sets ZeroMode, Shift, FillZero, then BackColor, BaseForeColor,
    // DegitForeColor, then Value " " (the cell goes blank).
    virtual void SetCell(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit) = 0;
    virtual void SetClockColors(quint32 back, quint32 base, quint32 lit) = 0;
    virtual void SetScrollerColors(quint32 back, quint32 fore) = 0;
    virtual CtrlDataInfo GetCtrlDataInfo() const = 0;
    virtual void SetCtrlDataInfo(const CtrlDataInfo& info) = 0;
    virtual FormInfo GetFormInfo() const = 0;
    virtual void SetFormInfo(const FormInfo& info) = 0;
    // Applies the appearance of the loaded options (ApplyLoadedAppearance),
    // once the store and the windows hold everything the file had.
    virtual void ApplyAppearance() = 0;
    // An OK-only box with the application's title.
    virtual void ShowError(const QString& text) = 0;
};

class mdlIniIo {
public:
    static constexpr int kCells = 126;
    // File size with every text empty.
    static constexpr int kFixedBytes = 994;

    // The staging blocks: everything one file holds.
    struct Image {
        std::array<QVariant, kSettingCount> options; // A-F by key: QString or int
        CtrlDataInfo ctrl; // G
        FormInfo form; // H
        SettingsStore::CustColorTable custColors {}; // I
        int16_t degitCount = kCells; // J as read
        std::array<DegitCellInfo, kCells> cells {}; // K, cells 1..126
    };

    // An image with what of it the bytes held whole.
    struct Parsed {
        Image image;
        std::array<bool, kSettingCount> optionRead {};
        bool ctrlRead = false;
        bool formRead = false;
        bool custColorsRead = false;
        int cellsRead = 0; // entries of K, from cell 1
        bool complete = false;
    };

    static IoResult<QByteArray> Encode(const Image& image);
    static Parsed Parse(const QByteArray& bytes);
    // The whole image, or error 62 when the bytes end early.
    static IoResult<Image> Decode(const QByteArray& bytes);

    // Where the file lives: `explicitFile` when given; else beside the
    // executable when the file exists there or that folder is writable and
    // is not an installed tree (bin/ beside lib/n47/); else
    // <configRoot>/N47/<base>.in4.
    static QString Location(const QString& explicitFile, const QString& executablePath,
        const QString& configRoot, const std::function<bool(const QString& folder)>& writable = {});
    // The same for this process (QStandardPaths' configuration folder).
    static QString DefaultLocation(const QString& explicitFile);

    mdlIniIo(SettingsStore& settings, ISettingsTargets& targets, QString path);

    // Reads the file and applies it; a missing file is silent. A file that
    // cannot be read is shown and changes nothing; of a file cut short, what
    // it held whole is applied before the shortage is shown (see above).
    void LoadIni();
    // The panel's record (block G) of the file, read without a word: none
    // when there is no file or it cannot be read or holds no whole record.
    // LoadIni reads and reports everything.
    std::optional<CtrlDataInfo> PeekCtrlData() const;
    // Collects and writes the file through a temporary file renamed over the
    // old one; a failure is shown, the old file stays whole. Always returns.
    // True when the file was written.
    bool SaveIni();

    // The two halves without the file.
    Image Collect() const;
    void Apply(const Image& image);
    void Apply(const Parsed& parsed); // only what was read

    const QString& Path() const { return path_; }
    // The complete message text of a failure.
    static QString LoadMessage(const IoError& error);
    static QString SaveMessage(const IoError& error);

private:
    IoResult<QByteArray> Read() const;
    IoStatus Write(const QByteArray& bytes) const;

    SettingsStore& settings_;
    ISettingsTargets& targets_;
    QString path_;
};
