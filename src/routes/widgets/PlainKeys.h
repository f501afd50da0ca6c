#pragma once
// The route windows keep the keys typed into them: the panel's keys (digits,
// letters, arrows, Return) act in every window of the program, which would
// take them from the tables and boxes here.
#include <QEvent>
#include <QKeyEvent>

// True, with the event accepted, for a shortcut override of a plain key
// (no Ctrl, Alt or Meta; not a function key nor Esc), so it goes to the focus
// widget as a key press. Called from a window's event().
inline bool KeepPlainKey(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
    if (!plain || function || key->key() == Qt::Key_Escape)
        return false;
    event->accept();
    return true;
}
