#pragma once
// What applying the appearance settings needs from the board and the panel.
// Plain interfaces, so SetProp is tested against recording fakes.
#include <QtGlobal>

// The board's ticket-number labels, digit cells, clock cells and scroller.
class IBoardAppearance {
public:
    virtual ~IBoardAppearance() = default;
    // Labels 1..126 shown or hidden.
    virtual void SetLabelsVisible(bool visible) = 0;
    // Ticket-number header: labelling scheme 0..11, zero prefix 0 or 1.
    virtual void SetHeaderScheme(short scheme, short zeroPrefix) = 0;
    // Fore colour of labels 1..126 (0x00BBGGRR).
    virtual void SetLabelColor(quint32 color) = 0;
    // BackColor, BaseForeColor and DegitForeColor of the cells 1..126 ...
    virtual void SetCellColors(quint32 back, quint32 baseFore, quint32 degitFore) = 0;
    // ... and of the two clock cells.
    virtual void SetClockColors(quint32 back, quint32 baseFore, quint32 degitFore) = 0;
    // The stop-name scroller's BackColor, ForeColor, FontMode and FontBold.
    virtual void SetScrollerLook(quint32 back, quint32 fore, qint16 fontMode, bool bold) = 0;
};

// The panel's backlight buttons OFF, ON1, ON2.
class IPanelBacklight {
public:
    virtual ~IPanelBacklight() = default;
    // The lit button 0..2, -1 when none is.
    virtual int BacklightIndex() const = 0;
    // Puts the state's panel picture on the board and colours the labels.
    virtual void Option4_Click(int index) = 0;
};

// The ticket side's part in applying a loaded settings file: the stored
// plug-in adopted again (a refused one gives no message).
class IStoredPlugin {
public:
    virtual ~IStoredPlugin() = default;
    virtual void AdoptStoredPlugin() = 0;
};
