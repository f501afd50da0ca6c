#pragma once
// Windows described as data: one row per control (kind, name, index, parent,
// twip rectangle, caption, font, colours, tooltip ...) and one builder that
// makes the widgets, addressable afterwards by name and index.
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

enum class ControlKind {
    Label, // QLabel, words wrapped
    TextBox, // QLineEdit
    MemoBox, // QPlainTextEdit, read-only
    Button, // QPushButton
    ToggleButton, // checkable QPushButton
    PushRadio, // checkable QPushButton, exclusive among its siblings
    CheckBox, // QCheckBox
    Radio, // QRadioButton
    ComboBox, // QComboBox, not editable
    ListBox, // QListWidget
    Frame, // QGroupBox with the caption as its title
    PlainFrame, // QFrame without a caption
    ColourButton, // QPushButton showing its back colour
    Picture, // plain QWidget
    ScrollBar, // horizontal QScrollBar
    Custom, // made by the caller's factory
};

struct ControlFont {
    QString family; // empty: the parent's font
    double points = 0;
    bool bold = false;
};

struct ControlRow {
    ControlKind kind = ControlKind::Label;
    QString name;
    int id = -1; // the table's own id of the control (an enum value); -1 none
    int index = -1; // -1: not an array member
    QString parent; // full name of the parent control ("Frame1(0)"); empty: the window
    QRect twips; // left, top, width, height in twips, inside the parent
    QString caption; // text, title or button caption
    ControlFont font;
    qint64 fore = -1; // 0x00BBGGRR; -1 keeps the inherited colour
    qint64 back = -1;
    QString tooltip;
    // What a screen reader calls it; empty: its caption. A "%1" in it stands
    // for the value the control shows (ControlBuilder::SetNamedValue).
    QString accessibleName;
    bool enabled = true;
    bool visible = true;
    QStringList items; // entries of lists
    bool wrap = false; // captions wrapped over several lines
    bool border = false; // a plain box around labels and plain frames
    bool systemLook = false; // the toolkit's own colours, not the window's
    Qt::Alignment align {}; // text placement of labels; none: the label's own

    // "Name(index)" for array members, "Name" otherwise.
    QString FullName() const;

    // Modifiers for writing tables row by row.
    ControlRow& Font(const QString& family, double points, bool bold = false)
    {
        font = { family, points, bold };
        return *this;
    }
    ControlRow& Fore(quint32 bgr)
    {
        fore = bgr;
        return *this;
    }
    ControlRow& Back(quint32 bgr)
    {
        back = bgr;
        return *this;
    }
    ControlRow& Tip(const QString& text)
    {
        tooltip = text;
        return *this;
    }
    ControlRow& Named(const QString& text)
    {
        accessibleName = text;
        return *this;
    }
    ControlRow& Enabled(bool on)
    {
        enabled = on;
        return *this;
    }
    ControlRow& Disabled() { return Enabled(false); }
    ControlRow& Visible(bool on)
    {
        visible = on;
        return *this;
    }
    ControlRow& Hidden() { return Visible(false); }
    ControlRow& Items(const QStringList& list)
    {
        items = list;
        return *this;
    }
    ControlRow& Wrap()
    {
        wrap = true;
        return *this;
    }
    ControlRow& Border()
    {
        border = true;
        return *this;
    }
    ControlRow& SystemLook()
    {
        systemLook = true;
        return *this;
    }
    ControlRow& Bold()
    {
        font.bold = true;
        return *this;
    }
    ControlRow& Align(Qt::Alignment a)
    {
        align = a;
        return *this;
    }
};

using ControlTable = std::vector<ControlRow>;

// The widgets built from one table, by full name, and by the table's ids
// where its rows have them (an enum per table, so a misspelt control does
// not compile).
class ControlSet {
public:
    QWidget* operator()(const QString& name, int index = -1) const;
    template <class T> T* Get(const QString& name, int index = -1) const
    {
        return qobject_cast<T*>((*this)(name, index));
    }
    template <class Id>
    requires std::is_enum_v<Id> QWidget* At(Id id, int index = -1) const
    {
        return byId_.value(IdKey(static_cast<int>(id), index), nullptr);
    }
    template <class T, class Id>
    requires std::is_enum_v<Id> T* Get(Id id, int index = -1) const
    {
        return qobject_cast<T*>(At(id, index));
    }
    int Size() const { return static_cast<int>(byName_.size()); }
    void Add(const ControlRow& row, QWidget* w);

private:
    static qint64 IdKey(int id, int index) { return (static_cast<qint64>(id) << 32) | (index + 1); }

    QHash<QString, QWidget*> byName_;
    QHash<qint64, QWidget*> byId_;
};

namespace ControlBuilder {

// One row: kind, name, index (-1 none), parent's full name (empty: the
// window), twip rectangle and caption; the rest through the modifiers.
inline ControlRow Row(ControlKind kind, const QString& name, int index, const QString& parent,
    const QRect& twips, const QString& caption = QString())
{
    ControlRow r;
    r.kind = kind;
    r.name = name;
    r.index = index;
    r.parent = parent;
    r.twips = twips;
    r.caption = caption;
    return r;
}

// Makes kind Custom; returning nullptr skips the row.
using Factory = std::function<QWidget*(const ControlRow& row, QWidget* parent)>;

// Builds every row in table order under `window`; a parent must come before
// its children. Twips become pixels at 15 per pixel.
ControlSet Build(QWidget* window, const ControlTable& table, const Factory& custom = {});
// The same into `set`, whose controls may be the parents of the rows: a
// window built in parts.
void BuildInto(ControlSet& set, QWidget* window, const ControlTable& table, const Factory& custom = {});

// Colours given to a widget the way the builder gives them: fore colour on
// the text roles (grey when disabled), back colour on the window and button.
void SetForeColor(QWidget* w, quint32 bgr);
void SetBackColor(QWidget* w, quint32 bgr);
// Every colour role from the application's palette, so a control inside a
// coloured window keeps the toolkit's look.
void UseSystemLook(QWidget* w);

QString FullName(const QString& name, int index);

// Fills the "%1" of the row's accessible name with the value the control now
// shows ("ｽｸﾛｰﾙ速度 %1" -> "ｽｸﾛｰﾙ速度 1"); a name without one stays.
void SetNamedValue(QWidget* w, const QString& value);

} // namespace ControlBuilder
