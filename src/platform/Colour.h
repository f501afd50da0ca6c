#pragma once
// Colours are kept as 32-bit values 0x00BBGGRR everywhere: settings, control
// colours and the settings file.
#include <QColor>

// 0x00BBGGRR to a colour and back.
inline QColor ColorFromBgr(quint32 c)
{
    return QColor(
        static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

inline quint32 BgrFromColor(const QColor& c)
{
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8)
        | (static_cast<quint32>(c.blue()) << 16);
}
