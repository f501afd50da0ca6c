/*
 * Writes each appearance setter call as one line of text, name first and then arguments, in call
 * order across both interfaces, so a test can compare the whole sequence with a string list.
 * Colours go through Hex. BacklightIndex only answers from `selected` and leaves no line.
 */
#pragma once
// A board and a panel that write every appearance call into one log.
#include "settings/AppearancePorts.h"

#include <QString>
#include <QStringList>

// Pads to six lower-case digits: 0xFF becomes "0000ff".
inline QString Hex(quint32 c)
{
    return QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0'));
}

struct Recorder : IBoardAppearance, IPanelBacklight {
    QStringList log;
    int selected = 0; // the panel's backlight button, -1 none

    void SetLabelsVisible(bool visible) override { log << QStringLiteral("labels %1").arg(visible); }
    void SetHeaderScheme(short scheme, short zero) override
    {
        log << QStringLiteral("header %1 %2").arg(scheme).arg(zero);
    }
    void SetLabelColor(quint32 c) override { log << QStringLiteral("labelColor ") + Hex(c); }
    void SetCellColors(quint32 b, quint32 base, quint32 fore) override
    {
        log << QStringLiteral("cells %1 %2 %3").arg(Hex(b), Hex(base), Hex(fore));
    }
    void SetClockColors(quint32 b, quint32 base, quint32 fore) override
    {
        log << QStringLiteral("clock %1 %2 %3").arg(Hex(b), Hex(base), Hex(fore));
    }
    void SetScrollerLook(quint32 b, quint32 f, qint16 mode, bool bold) override
    {
        log << QStringLiteral("scroller %1 %2 %3 %4").arg(Hex(b), Hex(f)).arg(mode).arg(bold);
    }
    int BacklightIndex() const override { return selected; }
    // Leaves `selected` as it was; a test sets that itself.
    void Option4_Click(int index) override { log << QStringLiteral("backlight %1").arg(index); }
};
