#include "settings/widgets/StoreBinding.h"

#include "platform/Cp932.h"
#include "platform/widgets/ControlWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

namespace {

// What an edit of `before` put into `now`: the part between their common
// start (returned in `start`) and their common end.
QString Inserted(const QString& before, const QString& now, qsizetype& start)
{
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    start = head;
    return now.mid(head, now.size() - head - tail);
}

} // namespace

StoreBinding::StoreBinding(SettingsStore& store, Refused refused, QObject* parent)
    : QObject(parent)
    , store_(store)
    , refused_(std::move(refused))
{
    connect(&store_, &SettingsStore::Changed, this, &StoreBinding::Show);
}

void StoreBinding::Bind(const ControlSet& controls)
{
    for (const SettingDef& def : SettingsStore::Definitions()) {
        QWidget* w = controls(def.name);
        if (!w)
            continue;
        const Setting key = def.key;
        controls_[static_cast<size_t>(key)] = w;
        // Only a user's action writes the store; a value shown from the store
        // never writes back (a list shorter than a loaded position keeps it).
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textEdited, this, [this, key] { Take(key); });
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // The store keeps each group exclusive, so the toolkit must not.
            radio->setAutoExclusive(false);
            connect(radio, &QRadioButton::clicked, this, [this, key] { Take(key); });
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            connect(check, &QCheckBox::clicked, this, [this, key] { Take(key); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            connect(combo, &QComboBox::activated, this, [this, key] { Take(key); });
        }
        Show(key);
    }
}

void StoreBinding::Take(Setting key)
{
    QWidget* w = Control(key);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The box showed the stored text until this edit. Only what the edit
        // put in is checked, so a text read from a damaged file (U+FFFD) can
        // still be mended by typing.
        const QString now = edit->text();
        qsizetype start = 0;
        if (!Cp932::CanEncode(Inserted(store_.Text(key), now, start))) {
            Show(key);
            edit->setCursorPosition(static_cast<int>(start));
            if (refused_)
                refused_(key, now);
            return;
        }
        store_.SetText(key, now);
    } else if (qobject_cast<QRadioButton*>(w)) {
        // A click selects; clicking the selected member leaves it selected.
        store_.SetInt(key, -1);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        // A click leaves the greyed state for good.
        const int value = check->checkState() == Qt::Checked ? 1 : 0;
        check->setTristate(false);
        store_.SetInt(key, value);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        store_.SetInt(key, combo->currentIndex());
    }
    Show(key);
}

void StoreBinding::Show(Setting key)
{
    QWidget* w = Control(key);
    if (!w)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString text = store_.Text(key);
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(store_.Text(key));
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->setChecked(store_.Selected(key));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        const int v = store_.Int(key);
        check->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int v = store_.Int(key);
        combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : -1);
    } else if (auto* colour = qobject_cast<ColourButton*>(w)) {
        colour->SetColour(static_cast<quint32>(store_.Int(key)));
    }
}
