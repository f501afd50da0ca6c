#pragma once
// The options dialog: six pages that edit the settings store, shown modally
// from the panel and closed only by OK, which applies the appearance
// settings to the board.
#include "platform/widgets/ControlTable.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/OptionTables.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <array>
#include <functional>

class IBoardAppearance;
class IPanelBacklight;
class M_Degit;
class StoreBinding;

// The pickers and the file manager, handed to the dialog so tests answer them.
struct OptionPickers {
    // Folder picker with its prompt; empty when cancelled.
    std::function<QString(QWidget* owner, const QString& prompt)> folder;
    // Open-file picker; `filter` is description/pattern pairs, each ended by
    // NUL, with one more NUL at the end. Empty when cancelled.
    std::function<QString(QWidget* owner, const QString& filter, const QString& title)> file;
    // Colour picker: true when a colour was chosen into `colour`; the user
    // colour table may change in place either way.
    std::function<bool(QWidget* owner, quint32& colour, SettingsStore::CustColorTable& table)> colour;
    // Date picker: true when a date was chosen into `date`.
    std::function<bool(QWidget* owner, QDate& date)> date;
    // Opens a folder in the desktop's file manager: empty when it was handed
    // over (or there is nothing to open), else why it could not be.
    std::function<QString(const QString& folder)> openFolder;

    // The resource library's pickers and the desktop's file manager.
    static OptionPickers Library();
};

class frmOption : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9570;
    static constexpr int kHeightTwips = 5610;
    static constexpr int kBorderTwips = 90;

    // SetProp and the backlight re-application reach `board` and `panel`.
    frmOption(SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel,
        OptionPickers pickers = OptionPickers::Library());
    ~frmOption() override;

    // A control by name and index, as in the control table. A page is built
    // when it is first shown, or when one of its controls is asked for.
    QWidget* Control(const QString& name, int index = -1) const;
    template <class T> T* Get(const QString& name, int index = -1) const
    {
        return qobject_cast<T*>(Control(name, index));
    }
    // The same by the table's id.
    QWidget* Control(OptionControl id, int index = -1) const;
    template <class T> T* Get(OptionControl id, int index = -1) const
    {
        return qobject_cast<T*>(Control(id, index));
    }
    // Every control, every page built.
    const ControlSet& Controls() const;
    M_Degit* Preview() const;
    // Whether page `i` (Frame1(i) and its controls) is built yet.
    bool PageBuilt(int i) const { return i >= 0 && i < kPages && built_[static_cast<size_t>(i)]; }

    // Applies the appearance settings to the board and the backlight.
    void SetProp();
    // Fills the labelling-scheme list.
    void AddComboItem();

    // Folder picker for Text2(i): the chosen folder or empty.
    QString GetPathString(const QString& unused = QString());
    // Colour picker on a colour setting; the setting changes when chosen.
    void GetBtnColor(Setting key);
    // File picker with a NUL-separated filter list: the chosen path, or empty
    // when cancelled or refused (a path the settings file cannot hold).
    QString PickFile(const QString& filter, const QString& title);
    // Description/pattern pairs, each ended by NUL, one more NUL at the end.
    static QString FilterList(std::initializer_list<std::pair<QString, QString>> pairs);

    const OptionPickers& Pickers() const { return pickers_; }
    // A picked path the settings file cannot hold is refused with a message;
    // so is a typed one, by the text boxes' binding.
    bool Acceptable(const QString& path);

    // Handlers.
    void Option1Click(int i);
    void Option5Click(int i);
    void Command3Click(int i);
    void Command10Click(int i);
    void cmdSelectSoundClick(int i);
    void Command6Click(int i);
    void Command7Click();
    void Command4Click();

    int FrontPage() const { return frontPage_; }
    int FrontSoundFrame() const { return frontSoundFrame_; }

    // The picker filters and titles.
    static QString SoundFilter();
    static QString PanelFilter();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    OptionPickers pickers_;
    static constexpr int kPages = 6;

    void Refuse(const QString& path);
    void Load();
    void ConnectHandlers();
    void SetPreviewColours();
    // Builds page `i` if it is not built, binds it to the store and connects
    // its handlers.
    void BuildPage(int i) const;
    void BuildPageNow(int i);
    QWidget* MakeCustom(const ControlRow& row, QWidget* parent);
    void ConnectPage(int i);

    SettingsStore& settings_;
    ControlSet controls_;
    std::array<ControlTable, kPages> pageRows_;
    QHash<QString, int> pageOfName_; // the page of each control, by full name
    std::array<bool, kPages> built_ {};
    StoreBinding* binding_ = nullptr;
    M_Degit* preview_ = nullptr;
    IBoardAppearance& board_;
    IPanelBacklight& panel_;
    int frontPage_ = 0;
    int frontSoundFrame_ = 1;
};
