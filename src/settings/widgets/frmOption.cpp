/*
 * Runs the options dialog on top of the settings store. The constructor sorts the table's rows
 * into the window's own and six page lists; a page's widgets are made when it is first shown or
 * one of its controls is asked for, then connected to their handlers and bound to the store.
 * Pickers write their result to the store, whose change signal brings it to the control. Edits
 * thus reach the store at once; OK only applies it to the board and the panel and closes the
 * dialog, and there is no cancel.
 */
#include "settings/widgets/frmOption.h"

#include "controls/widgets/M_Degit.h"
#include "controls/widgets/SavedLayoutApply.h"
#include "controls/widgets/mdlN47_000.h"
#include "platform/Colour.h"
#include "platform/Cp932.h"
#include "platform/Twips.h"
#include "platform/Typefaces.h"
#include "platform/widgets/MessageBox.h"
#include "settings/AppearancePorts.h"
#include "settings/SetProp.h"
#include "settings/widgets/OptionTables.h"
#include "settings/widgets/StoreBinding.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;
using O = OptionControl;

namespace {

Vor4Hwnd Handle(QWidget* w)
{
    return reinterpret_cast<Vor4Hwnd>(w);
}

// Copies the library's text up to its NUL and decodes it from code page 932. Null gives an empty
// string, which the dialog takes as nothing chosen.
QString FromLibrary(const char* text)
{
    return text ? Cp932::Decode(QByteArray(text)) : QString();
}

} // namespace

// Each text ends in a NUL and one more closes the list: the pair A and B becomes A, NUL, B, NUL,
// NUL. An empty list gives a single NUL.
QString frmOption::FilterList(std::initializer_list<std::pair<QString, QString>> pairs)
{
    QString out;
    for (const auto& [description, pattern] : pairs)
        out += description + QChar(0) + pattern + QChar(0);
    return out + QChar(0);
}

// The real system dialogs. frmOption tests each member before calling it, so with one left empty
// the buttons that need it do nothing.
OptionPickers OptionPickers::Library()
{
    OptionPickers p;
    p.folder = [](QWidget* owner, const QString& prompt) {
        return FromLibrary(Lm3FolderDlg(Handle(owner), Cp932::Encode(prompt).constData()));
    };
    p.file = [](QWidget* owner, const QString& filter, const QString& title) {
        // Kept in a variable because address and length are both passed: the filter has NULs
        // inside, so the first one does not mark its end.
        const QByteArray bytes = Cp932::Encode(filter);
        return FromLibrary(Lm3FileDlg(Handle(owner), 0, bytes.constData(), static_cast<int32_t>(bytes.size()),
            "", Cp932::Encode(title).constData()));
    };
    // rgb is the starting colour and changes only when one is chosen. The custom colours are
    // passed in place, so what the library writes there stays in the caller's table in either
    // case.
    p.colour = [](QWidget* owner, quint32& rgb, SettingsStore::CustColorTable& table) {
        int32_t c = static_cast<int32_t>(rgb);
        const bool chosen = Lm3ChooseColor(Handle(owner), &c, reinterpret_cast<int32_t*>(table.data())) != 0;
        if (chosen)
            rgb = static_cast<quint32>(c);
        return chosen;
    };
    p.date = [](QWidget* owner, QDate& day) {
        Vor4Date d {};
        d.year = static_cast<int16_t>(day.year());
        d.month = static_cast<int16_t>(day.month());
        d.day = static_cast<int16_t>(day.day());
        if (Call_dlg111(Handle(owner), &d) == 0)
            return false;
        // A day that does not exist, such as 30 February, gives an invalid QDate and counts as
        // nothing chosen; the caller's day is left as it was.
        const QDate chosen(d.year, d.month, d.day);
        if (!chosen.isValid())
            return false;
        day = chosen;
        return true;
    };
    // Returns the reason for a failure, or an empty text when there is nothing to tell.
    p.openFolder = [](const QString& path) -> QString {
        // Nothing to open is no failure worth telling.
        if (path.isEmpty())
            return {};
        if (!QFileInfo(path).isDir())
            return u"このフォルダーはありません。"_s;
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return {};
        // The desktop's opener is xdg-open, which the package only suggests.
        if (QStandardPaths::findExecutable(u"xdg-open"_s).isEmpty())
            return u"フォルダーを開くプログラム xdg-open がありません（Debian のパッケージ xdg-utils を入れてください）。"_s;
        return u"デスクトップがフォルダーを開くプログラムを起動できませんでした。"_s;
    };
    return p;
}

QString frmOption::SoundFilter()
{
    return FilterList({ { u"Waveサウンド(*.wav)"_s, u"*.wav"_s }, { u"MP3サウンド(*.mp3)"_s, u"*.mp3"_s },
        { u"MIDIシーケンス(*.mid)"_s, u"*.mid"_s } });
}

QString frmOption::PanelFilter()
{
    return FilterList({ { u"ビットマップ(*.bmp)"_s, u"*.bmp"_s }, { u"GIF画像(*.gif)"_s, u"*.gif"_s },
        { u"JPEG画像(*.jpg)"_s, u"*.jpg"_s } });
}

// Keeps references to the store, the board and the panel, so all three must outlive the dialog.
frmOption::frmOption(
    SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel, OptionPickers pickers)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , pickers_(std::move(pickers))
    , settings_(settings)
    , board_(board)
    , panel_(panel)
{
    setObjectName(u"frmOption"_s);
    setWindowTitle(u"オプション"_s);
    setModal(true);
    QFont f(Typefaces::Face(u"ＭＳ Ｐゴシック"_s));
    f.setPixelSize(Twips::PointsToPx(9));
    setFont(f);
    ControlBuilder::SetBackColor(this, 0xC0C0C0);
    // Disabled captions dark enough to read on the grey.
    QPalette pal = palette();
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(pal);
    setFixedSize(Twips::ToPx(kWidthTwips - kBorderTwips), Twips::ToPx(kHeightTwips));

    // The selectors, the page frames and OK now; each page's controls when
    // the page is first shown (or one of them is asked for).
    ControlTable window;
    QHash<QString, int> frames; // "Frame1(i)" -> i
    for (ControlRow& row : frmOptionTable()) {
        if (row.parent.isEmpty()) {
            if (row.name == u"Frame1"_s)
                frames.insert(row.FullName(), row.index);
            window.push_back(std::move(row));
            continue;
        }
        // A page frame as parent gives the page directly; any other parent was entered in
        // pageOfName_ by its own row. Option3(7) lies in Frame6(0), that in Frame4 and that in
        // Frame1(1), so all three rows go to page 1.
        const int page = frames.value(row.parent, pageOfName_.value(row.parent, -1));
        if (page < 0)
            continue; // the builder would leave it out too: no parent
        // Must come before the move below, which may leave the row's texts empty.
        pageOfName_.insert(row.FullName(), page);
        pageRows_[static_cast<size_t>(page)].push_back(std::move(row));
    }
    ControlBuilder::BuildInto(controls_, this, window);
    // Enter in a box must not close the dialog through OK.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Comes last, as it needs the selectors and page frames in controls_.
    Load();
}

// Passed to the builder when a page is made. Whatever is not txtPlginComment becomes an M_Degit
// and replaces preview_, so a further custom row needs its own branch ahead of that.
QWidget* frmOption::MakeCustom(const ControlRow& row, QWidget* parentWidget)
{
    if (row.name == u"txtPlginComment"_s) {
        auto* box = new QPlainTextEdit(parentWidget);
        box->setReadOnly(true);
        return box;
    }
    auto* cell = new M_Degit(parentWidget);
    cell->setObjectName(row.FullName());
    // The layout is looked up under the dialog's object name, which the constructor sets before
    // anything is built.
    SavedLayout::Apply(objectName(), row.FullName(), cell);
    preview_ = cell;
    return cell;
}

// Looks among the built controls first, then builds the page the name belongs to and looks again.
// A name the table lacks gives null.
QWidget* frmOption::Control(const QString& name, int index) const
{
    if (QWidget* w = controls_(name, index))
        return w;
    const auto page = pageOfName_.constFind(ControlBuilder::FullName(name, index));
    if (page == pageOfName_.cend() || PageBuilt(*page))
        return nullptr;
    BuildPage(*page);
    return controls_(name, index);
}

QWidget* frmOption::Control(OptionControl id, int index) const
{
    return Control(OptionControlName(id), index);
}

// Builds the remaining pages first, so that the set returned is complete.
const ControlSet& frmOption::Controls() const
{
    for (int i = 0; i < kPages; ++i)
        BuildPage(i);
    return controls_;
}

M_Degit* frmOption::Preview() const
{
    BuildPage(2);
    return preview_;
}

void frmOption::BuildPage(int i) const
{
    // Building changes no setting and nothing a caller sees but the page.
    if (!PageBuilt(i))
        const_cast<frmOption*>(this)->BuildPageNow(i);
}

void frmOption::BuildPageNow(int i)
{
    if (i < 0 || i >= kPages || built_[static_cast<size_t>(i)])
        return;
    // Set before the work: the steps below ask Control for widgets of this page, which would
    // otherwise start building it again.
    built_[static_cast<size_t>(i)] = true;
    const ControlTable& rows = pageRows_[static_cast<size_t>(i)];
    // The page on its own, over its frame, so only its controls are bound.
    ControlSet page;
    // The rows name Frame1(i) as their parent, so the new set must hold that frame first. Bind
    // connects every control it is given; handed controls_, it would connect earlier pages again
    // and take each of their edits twice.
    ControlRow frame;
    frame.name = u"Frame1"_s;
    frame.index = i;
    page.Add(frame, controls_.At(O::Frame1, i));
    ControlBuilder::BuildInto(page, this, rows,
        [this](const ControlRow& row, QWidget* parentWidget) { return MakeCustom(row, parentWidget); });
    // The handlers connected below look their controls up in the common set, so it is filled
    // first.
    for (const ControlRow& row : rows)
        if (QWidget* w = page(row.name, row.index)) {
            controls_.Add(row, w);
            if (auto* b = qobject_cast<QPushButton*>(w))
                b->setAutoDefault(false); // Enter in a box must not close the dialog through OK
        }
    // Before Bind, which selects a stored position only if the list is long enough and otherwise
    // shows no selection.
    if (i == 1)
        AddComboItem(); // the labelling schemes
    if (i == 2)
        preview_->SetDegitSize(0); // the preview cell at its smallest size
    // Handlers first, so showing the store's values runs them as clicks do.
    ConnectPage(i);
    // A control whose stored value equals its starting one emits nothing here and its handler does
    // not run, so the enabled and visible states in the table must fit the starting values.
    binding_->Bind(page);
    // Bind changes no setting, so Changed does not fire; colours set before the preview existed
    // are fetched here.
    if (i == 2)
        SetPreviewColours();
    if (i == 4) {
        // Checking the button emits toggled and so runs Option5Click(1); the direct call after it
        // repeats that with the same result.
        Get<QPushButton>(O::Option5, 1)->setChecked(true);
        Option5Click(1);
    }
}

frmOption::~frmOption() = default;

// The order matters: checking Option1(0) emits toggled, which runs Option1Click and builds page 0,
// and that needs binding_. The binding is a child of the dialog and is deleted with it.
void frmOption::Load()
{
    // Handlers of the selectors and OK; each page connects its own.
    ConnectHandlers();
    // Every text box holds a path: a typed one is refused as a picked one is.
    binding_ = new StoreBinding(
        settings_, [this](Setting, const QString& text) { Refuse(text); }, this);
    // Label10 shows the store's date, today's until a file says otherwise.
    Get<QPushButton>(O::Option1, 0)->setChecked(true);
    Option1Click(0);
}

// Filling the list selects the first entry, but StoreBinding listens only to the user's choice, so
// the store keeps its value and Show brings it back. While page 1 is being built the list is not
// bound yet; Show then does nothing and Bind follows.
void frmOption::AddComboItem()
{
    auto* combo = Get<QComboBox>(O::Combo2);
    combo->clear();
    combo->addItems(mdlN47_000::Combo2Items());
    combo->setCurrentIndex(0);
    if (binding_)
        binding_->Show(Setting::LabelScheme);
}

void frmOption::ConnectHandlers()
{
    for (int i = 0; i < 6; ++i)
        connect(Get<QPushButton>(O::Option1, i), &QPushButton::toggled, this, [this, i](bool on) {
            // The selector being left also emits toggled, with on false; only the one entered
            // acts.
            if (on)
                Option1Click(i);
        });
    connect(Get<QPushButton>(O::Command4), &QPushButton::clicked, this, [this] { Command4Click(); });
    // The preview cell follows the three digit colours, whoever sets them.
    connect(&settings_, &SettingsStore::Changed, this, [this](Setting key) {
        if (key == Setting::CellBackColour || key == Setting::SegmentOffColour
            || key == Setting::SegmentOnColour)
            SetPreviewColours();
    });
}

// Check boxes and radios are followed by their state signals rather than clicked, so that values
// shown from the store run the handlers too.
void frmOption::ConnectPage(int page)
{
    auto onCheck = [this](OptionControl name, int index, std::vector<QWidget*> targets) {
        auto* box = Get<QCheckBox>(name, index);
        // Only the fully checked state enables the targets. StoreBinding shows a stored value
        // other than 0 or 1 as partly checked, which disables them.
        connect(box, &QCheckBox::stateChanged, this, [box, targets] {
            for (QWidget* t : targets)
                t->setEnabled(box->checkState() == Qt::Checked);
        });
    };
    auto onClick = [this](OptionControl name, int index, std::function<void()> handler) {
        connect(Get<QPushButton>(name, index), &QPushButton::clicked, this, std::move(handler));
    };
    switch (page) {
    case 0:
        for (int i = 0; i < 2; ++i) {
            onClick(O::Command3, i, [this, i] { Command3Click(i); });
            onClick(O::Command10, i, [this, i] { Command10Click(i); });
        }
        break;
    case 1:
        onCheck(O::Check1, -1, { Control(O::Frame3) });
        // Per-state picture frames only when the pictures are chosen individually.
        for (int i = 0; i < 8; ++i)
            connect(Get<QRadioButton>(O::Option3, i), &QRadioButton::toggled, this, [this] {
                // Reads Option3(0), not the radio that changed. One selection can run this twice,
                // for the member left and the one taken, and the last run sees the final state.
                const bool individual = !Get<QRadioButton>(O::Option3, 0)->isChecked();
                for (int k = 0; k < 3; ++k) {
                    Control(O::Frame6, k)->setEnabled(individual);
                    Control(O::Frame6, k)->setVisible(individual);
                }
            });
        for (int i = 0; i < 3; ++i) {
            onClick(O::Command5, i, [this, i] { GetBtnColor(Settings::Command5[static_cast<size_t>(i)]); });
            onClick(O::Command6, i, [this, i] { Command6Click(i); });
        }
        break;
    case 2:
        onCheck(O::Check3, 0, { Control(O::Combo4, 0), Control(O::Check3, 4) });
        onCheck(O::Check3, 1, { Control(O::Combo4, 1) });
        onCheck(O::Check3, 2, { Control(O::Combo4, 2) });
        // Check3(3) governs both lists of its sentence, the cell and the data column.
        onCheck(O::Check3, 3, { Control(O::Combo4, 3), Control(O::Combo4, 4) });
        for (int i = 0; i < 3; ++i)
            onClick(O::Command8, i, [this, i] { GetBtnColor(Settings::Command8[static_cast<size_t>(i)]); });
        break;
    case 3:
        for (int i = 0; i < 2; ++i)
            onClick(O::Command9, i, [this, i] { GetBtnColor(Settings::Command9[static_cast<size_t>(i)]); });
        break;
    case 4:
        for (int i = 0; i < 2; ++i)
            connect(Get<QPushButton>(O::Option5, i), &QPushButton::toggled, this, [this, i](bool on) {
                if (on)
                    Option5Click(i);
            });
        // Page 4 has no sound entry 2, so there is no button to connect for it.
        for (int n = 0; n <= 10; ++n)
            if (n != 2)
                onClick(O::cmdSelectSound, n, [this, n] { cmdSelectSoundClick(n); });
        break;
    case 5: {
        // The plug-in and date frames only with the preview in use.
        auto* preview = Get<QCheckBox>(O::chkUseSeiriPrev);
        connect(preview, &QCheckBox::stateChanged, this, [this, preview] {
            const bool on = preview->checkState() == Qt::Checked;
            for (OptionControl name : { O::Frame10, O::Frame7 }) {
                Control(name)->setEnabled(on);
                Control(name)->setVisible(on);
            }
        });
        onClick(O::Command7, -1, [this] { Command7Click(); });
        break;
    }
    default:
        break;
    }
}

void frmOption::SetPreviewColours()
{
    if (!preview_)
        return; // shown when its page is built
    preview_->SetBackColor(static_cast<quint32>(settings_.Int(Setting::CellBackColour)));
    preview_->SetBaseForeColor(static_cast<quint32>(settings_.Int(Setting::SegmentOffColour)));
    preview_->SetDegitForeColor(static_cast<quint32>(settings_.Int(Setting::SegmentOnColour)));
}

void frmOption::Option1Click(int i)
{
    if (i < 0 || i > 5)
        return;
    frontPage_ = i;
    // Built before it is shown: children made in a hidden frame appear with it, while Qt keeps
    // children added to a visible one hidden until they are shown themselves.
    BuildPage(i);
    // Only the page in front is shown, so the others take no keyboard focus.
    for (int k = 0; k < 6; ++k)
        Control(O::Frame1, k)->setVisible(k == i);
    Control(O::Frame1, i)->raise();
}

void frmOption::Option5Click(int i)
{
    if (i < 0 || i > 1)
        return;
    frontSoundFrame_ = i;
    for (int k = 0; k < 2; ++k)
        Control(O::Frame2, k)->setVisible(k == i);
    Control(O::Frame2, i)->raise();
}

bool frmOption::Acceptable(const QString& path)
{
    if (Cp932::CanEncode(path))
        return true;
    Refuse(path);
    return false;
}

void frmOption::Refuse(const QString& path)
{
    MessageBox::Show(
        this, QMessageBox::Warning, MessageBox::AppTitle(), Cp932::RefusedPathText(path), QMessageBox::Ok);
}

QString frmOption::GetPathString(const QString&)
{
    return pickers_.folder ? pickers_.folder(this, u"フォルダーを選択してください"_s) : QString();
}

// An empty path means nothing was chosen and leaves the setting alone. Writing the store is enough
// to fill the box, as StoreBinding shows the change.
void frmOption::Command3Click(int i)
{
    if (i < 0 || i > 1)
        return;
    const QString path = GetPathString(settings_.Text(Settings::Text2[static_cast<size_t>(i)]));
    if (!path.isEmpty() && Acceptable(path))
        settings_.SetText(Settings::Text2[static_cast<size_t>(i)], path);
}

void frmOption::Command10Click(int i)
{
    if (i < 0 || i > 1 || !pickers_.openFolder)
        return;
    const QString folder = settings_.Text(Settings::Text2[static_cast<size_t>(i)]);
    const QString why = pickers_.openFolder(folder);
    // The reason is added after arg has run, so a percent sign in it is not taken for a place
    // marker.
    if (!why.isEmpty())
        MessageBox::Show(this, QMessageBox::Warning, MessageBox::AppTitle(),
            u"フォルダー「%1」を開けませんでした。\n"_s.arg(QDir::toNativeSeparators(folder)) + why,
            QMessageBox::Ok);
}

void frmOption::cmdSelectSoundClick(int i)
{
    if (i < 0 || i > 10 || i == 2)
        return;
    const QString path = PickFile(SoundFilter(), u"サウンドの選択"_s);
    if (!path.isEmpty())
        settings_.SetText(Settings::txtSelectSound[static_cast<size_t>(i)], path);
}

void frmOption::Command6Click(int i)
{
    if (i < 0 || i > 2)
        return;
    const QString path = PickFile(PanelFilter(), u"パネル画像の選択"_s);
    if (!path.isEmpty())
        settings_.SetText(Settings::txtSelectPanel[static_cast<size_t>(i)], path);
}

// Cancel, a missing picker and a refused path all come back as an empty string, so callers need
// one test and no check of their own.
QString frmOption::PickFile(const QString& filter, const QString& title)
{
    const QString path = pickers_.file ? pickers_.file(this, filter, title) : QString();
    return !path.isEmpty() && Acceptable(path) ? path : QString();
}

void frmOption::GetBtnColor(Setting key)
{
    if (!pickers_.colour)
        return;
    quint32 colour = static_cast<quint32>(settings_.Int(key));
    // The mask keeps the 24 colour bits: 0x01C0C0C0 would be stored as 0x00C0C0C0.
    if (pickers_.colour(this, colour, settings_.CustColors()))
        settings_.SetInt(key, static_cast<int>(colour & 0xFFFFFF));
}

void frmOption::Command7Click()
{
    if (!pickers_.date)
        return;
    // A stored text that is empty or not in this form gives an invalid date, and the picker then
    // starts at today.
    QDate date = QDate::fromString(settings_.Text(Setting::FixedPrintDate), u"yyyy/MM/dd"_s);
    if (!date.isValid())
        date = QDate::currentDate();
    // Month and day are padded to two digits, 3 as 03, because the pattern above expects two when
    // the text is read again.
    if (pickers_.date(this, date))
        settings_.SetText(Setting::FixedPrintDate,
            u"%1/%2/%3"_s.arg(date.year())
                .arg(date.month(), 2, 10, QChar(u'0'))
                .arg(date.day(), 2, 10, QChar(u'0')));
}

// The leading colons reach the free function, which this member of the same name would otherwise
// hide.
void frmOption::SetProp()
{
    ::SetProp(settings_, board_, panel_);
}

// The store already holds the edits, so only applying them is left. That comes before accept, so
// whoever waits for the dialog finds the board and the panel already updated.
void frmOption::Command4Click()
{
    SetProp();
    accept();
}

// accept hides the dialog without coming through here, so OK still works.
void frmOption::closeEvent(QCloseEvent* event)
{
    // Only OK closes the dialog; the window system's request is refused.
    event->ignore();
}

// QDialog's own reject would hide the dialog while the edits are in the store but not yet applied
// by SetProp.
void frmOption::reject()
{
    // Esc closes nothing: there is no cancel.
}
