/*
 * Turns a table of rows into Qt widgets under a window and records them for look-up by name and
 * index, or by number. Rows are handled in order: the parent is looked up among the widgets
 * recorded so far, the widget is created for its kind, then its geometry, font, colours, names and
 * state are applied and it is recorded. A container's row must therefore stand before the rows
 * placed inside it. The colour and naming helpers take any finished widget, so they also serve
 * after the table is built.
 */
#include "platform/widgets/ControlTable.h"

#include "platform/Colour.h"
#include "platform/Twips.h"
#include "platform/Typefaces.h"
#include "platform/widgets/ControlWidgets.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

QString ControlRow::FullName() const
{
    return ControlBuilder::FullName(name, index);
}

// A name that was not built gives null, so callers must test the result unless the table is sure
// to hold it.
QWidget* ControlSet::operator()(const QString& name, int index) const
{
    return byName_.value(ControlBuilder::FullName(name, index), nullptr);
}

// A later row with the same name and index takes over the entry. A negative id means the row has
// no number, and it is then found by name only.
void ControlSet::Add(const ControlRow& row, QWidget* w)
{
    byName_.insert(row.FullName(), w);
    if (row.id >= 0)
        byId_.insert(IdKey(row.id, row.index), w);
}

namespace ControlBuilder {

// The one spelling used for look-up keys and object names: "txt" with index 2 gives "txt(2)", with
// index 0 "txt(0)", and with a negative index plain "txt".
QString FullName(const QString& name, int index)
{
    return index < 0 ? name : name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Labels, buttons and edit fields draw their text with different palette roles, so all three are
// set. The disabled group gets a fixed grey, or a disabled control would look the same as an
// enabled one.
void SetForeColor(QWidget* w, quint32 bgr)
{
    QPalette pal = w->palette();
    const QColor c = ColorFromBgr(bgr);
    const QColor dead(128, 128, 128);
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text }) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
        pal.setColor(QPalette::Disabled, role, dead);
    }
    w->setPalette(pal);
}

void SetBackColor(QWidget* w, quint32 bgr)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(bgr));
    pal.setColor(QPalette::Button, ColorFromBgr(bgr));
    w->setPalette(pal);
    // A child widget does not paint its own background by default, so without this the new Window
    // colour would not show on a label.
    w->setAutoFillBackground(true);
}

// Sets each role explicitly from the application's palette, because roles left unset would go on
// following the parent's colours. NoRole lies within the counted range but is no colour, so it is
// passed over.
void UseSystemLook(QWidget* w)
{
    const QPalette app = QGuiApplication::palette();
    QPalette pal = w->palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role != QPalette::NoRole)
                pal.setColor(group, role, app.color(group, role));
        }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

namespace {

const char* const kNameProperty = "n47AccessibleName";

// Creates the bare widget for a row's kind. Null, from a custom row without a factory or from the
// factory itself, tells BuildInto to skip the row.
QWidget* Make(const ControlRow& row, QWidget* parent, const Factory& custom)
{
    switch (row.kind) {
    case ControlKind::Label: {
        auto* l = new QLabel(row.caption, parent);
        l->setWordWrap(row.wrap);
        l->setTextFormat(Qt::PlainText);
        if (row.border)
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
        if (row.align)
            l->setAlignment(row.align);
        return l;
    }
    case ControlKind::TextBox: {
        auto* t = new QLineEdit(row.caption, parent);
        return t;
    }
    case ControlKind::MemoBox: {
        auto* m = new QPlainTextEdit(row.caption, parent);
        m->setReadOnly(true);
        return m;
    }
    case ControlKind::Button:
        return row.wrap ? new WrapPushButton(row.caption, parent) : new QPushButton(row.caption, parent);
    case ControlKind::ToggleButton:
    case ControlKind::PushRadio: {
        auto* b = row.wrap ? new WrapPushButton(row.caption, parent) : new QPushButton(row.caption, parent);
        b->setCheckable(true);
        // Exclusive buttons under one parent release each other, so each radio group needs its own
        // container; a toggle button stays independent.
        b->setAutoExclusive(row.kind == ControlKind::PushRadio);
        return b;
    }
    case ControlKind::CheckBox:
        return row.wrap ? new WrapCheckBox(row.caption, parent) : new QCheckBox(row.caption, parent);
    case ControlKind::Radio:
        return row.wrap ? new WrapRadioButton(row.caption, parent) : new QRadioButton(row.caption, parent);
    case ControlKind::ComboBox: {
        auto* c = new QComboBox(parent);
        c->addItems(row.items);
        // Qt selects the first item while filling the box; this returns it to no selection.
        c->setCurrentIndex(-1);
        return c;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        // Items of one length (the digit lists) are sized from the first
        // alone instead of each being measured.
        const qsizetype length = row.items.isEmpty() ? -1 : row.items.front().size();
        // Lengths 2, 2, 2 allow the shortcut; "9" and "10" do not. An empty list passes as
        // uniform.
        l->setUniformItemSizes(std::all_of(row.items.begin(), row.items.end(),
            [length](const QString& item) { return item.size() == length; }));
        l->addItems(row.items);
        return l;
    }
    case ControlKind::Frame:
        return new QGroupBox(parent); // titled once its font is set
    case ControlKind::PlainFrame: {
        auto* f = new QFrame(parent);
        if (row.border)
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
        return f;
    }
    case ControlKind::ColourButton: {
        auto* b = new ColourButton(row.caption, parent);
        if (row.back >= 0)
            b->SetColour(static_cast<quint32>(row.back));
        return b;
    }
    case ControlKind::Picture:
        return new QWidget(parent);
    case ControlKind::ScrollBar:
        return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::Custom:
        return custom ? custom(row, parent) : nullptr;
    }
    return nullptr;
}

} // namespace

// Fills the value into the pattern stored by BuildInto: "Fare %1" with 200 reads "Fare 200", and
// with an empty value "Fare", the trailing blank being trimmed. The stored pattern is unchanged,
// so this can be repeated for each new value. A widget without a pattern keeps its name.
void SetNamedValue(QWidget* w, const QString& value)
{
    const QString pattern = w->property(kNameProperty).toString();
    if (!pattern.isEmpty())
        w->setAccessibleName(QString(pattern).replace(QStringLiteral("%1"), value).trimmed());
}

ControlSet Build(QWidget* window, const ControlTable& table, const Factory& custom)
{
    ControlSet set;
    BuildInto(set, window, table, custom);
    return set;
}

// Adds to whatever the set already holds, so a second table can place its rows inside containers
// built by an earlier one.
void BuildInto(ControlSet& set, QWidget* window, const ControlTable& table, const Factory& custom)
{
    for (const ControlRow& row : table) {
        QWidget* parent = row.parent.isEmpty() ? window : set(row.parent);
        if (!parent) {
            qWarning("control table: %s has no parent %s", qUtf8Printable(row.FullName()),
                qUtf8Printable(row.parent));
            // Rows inside the skipped one then find no parent either, so the whole branch is left
            // out with a warning for each.
            continue;
        }
        QWidget* w = Make(row, parent, custom);
        if (!w)
            continue;
        w->setObjectName(row.FullName());
        w->setGeometry(Twips::Rect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        // A row that names no family, size or bold keeps the font it inherits. Sizes are set in
        // pixels: 9 points give 9 * 96 / 72 = 12.
        if (!row.font.family.isEmpty() || row.font.points > 0 || row.font.bold) {
            QFont f = w->font();
            if (!row.font.family.isEmpty())
                f.setFamily(Typefaces::Face(row.font.family));
            if (row.font.points > 0)
                f.setPixelSize(Twips::PointsToPx(row.font.points));
            f.setBold(row.font.bold);
            w->setFont(f);
        }
        // A title measured before the frame's own font would load the
        // default font for nothing.
        if (row.kind == ControlKind::Frame)
            static_cast<QGroupBox*>(w)->setTitle(row.caption);
        // The system look comes first because it overwrites the whole palette; the row's own
        // colours must go on top. A colour button is left out below since its back value was
        // already given to it as the colour it shows.
        if (row.systemLook)
            UseSystemLook(w);
        if (row.fore >= 0)
            SetForeColor(w, static_cast<quint32>(row.fore));
        if (row.back >= 0 && row.kind != ControlKind::ColourButton)
            SetBackColor(w, static_cast<quint32>(row.back));
        if (!row.tooltip.isEmpty())
            w->setToolTip(row.tooltip);
        if (!row.accessibleName.isEmpty()) {
            if (row.accessibleName.contains(QStringLiteral("%1")))
                w->setProperty(kNameProperty, row.accessibleName);
            // Does nothing unless a pattern was stored just above; a name without "%1" is set as
            // it stands by the next step.
            SetNamedValue(w, row.caption);
            if (!w->property(kNameProperty).isValid())
                w->setAccessibleName(row.accessibleName);
            // The drop-down list is a separate widget and does not take the name from its box. It
            // gets the name as it is now, with the caption filled in.
            if (auto* combo = qobject_cast<QComboBox*>(w)) // its drop-down list too
                combo->view()->setAccessibleName(combo->accessibleName());
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) { // and the bars of a list or box
                area->verticalScrollBar()->setAccessibleName(
                    row.accessibleName + QStringLiteral("の縦スクロール"));
                area->horizontalScrollBar()->setAccessibleName(
                    row.accessibleName + QStringLiteral("の横スクロール"));
            }
        }
        w->setEnabled(row.enabled);
        // Qt leaves a child hidden when it is added to a window already on screen, so showing it
        // has to be asked for. A row marked not visible stays hidden when the window is shown.
        w->setVisible(row.visible);
        set.Add(row, w);
    }
}

} // namespace ControlBuilder
