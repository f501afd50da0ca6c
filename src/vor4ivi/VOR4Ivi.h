#pragma once
// C interface of the resource library: dialogs, byte-string helpers, the
// operating-system name and the ticket plug-in calls. Texts cross as
// NUL-terminated code page 932 strings; a returned text stays valid until the
// next call on the same thread and is copied by the caller. A window handle is
// the address of the owning QWidget (0 for none).
#include <stdint.h>

#if defined(VOR4IVI_BUILD)
#define VOR4IVI_API __attribute__((visibility("default")))
#else
#define VOR4IVI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t Vor4Hwnd;

// Per-cell settings of a digit cell; 1 when confirmed. The three values are in/out.
VOR4IVI_API int32_t Call_dlg100(
    Vor4Hwnd owner, int16_t keta, int16_t* zeroMode, int16_t* shift, int16_t* fillZero);
// Modal message box with the given text; the result carries no meaning.
VOR4IVI_API int32_t Call_dlg110(Vor4Hwnd owner, int32_t kind, const char* text);

// Date record: year, month, day of week, day, hour, minute, second, millisecond.
typedef struct Vor4Date {
    int16_t year, month, dayOfWeek, day, hour, minute, second, millisecond;
} Vor4Date;
// Date picker; nonzero when a date was chosen.
VOR4IVI_API int32_t Call_dlg111(Vor4Hwnd owner, Vor4Date* date);

// Open-file dialog; filter holds filterSize bytes of description/pattern
// pairs, each ended by NUL (a second NUL may end the list); nothing past
// filterSize is read; patterns match without regard to case. Returns the
// path, empty when cancelled. A path code page 932 cannot carry is refused
// with a message and returns empty (also for the folder picker).
VOR4IVI_API const char* Lm3FileDlg(Vor4Hwnd owner, int32_t flags, const char* filter, int32_t filterSize,
    const char* initial, const char* title);
// Folder picker; empty when cancelled.
VOR4IVI_API const char* Lm3FolderDlg(Vor4Hwnd owner, const char* prompt);
// Colour picker on 0x00BBGGRR colours; custColors points at the 17-entry user
// colour table, whose first 16 entries the picker shows and updates in place.
// Nonzero when chosen.
VOR4IVI_API int32_t Lm3ChooseColor(Vor4Hwnd owner, int32_t* color, int32_t* custColors);

// Name of the operating system.
VOR4IVI_API const char* GetOsInfo(void);
// Byte length of a code page 932 text.
VOR4IVI_API int32_t LenB_ASCII(const char* text);
// `count` bytes from the 1-based byte `start`; empty past the end.
VOR4IVI_API const char* MidB_ASCII(const char* text, int32_t start, int32_t count);

// Capabilities of a ticket plug-in: fourteen 32-bit fields.
typedef struct Vor4PlgInfo {
    int32_t reserved, prevWidth, prevHeight, canDate, canTime, canRoute, canStopName, canBarcode,
        barcodeCount, routeMax, barcodeMode, stopFrom, stopTo, corpSwitch;
} Vor4PlgInfo;
// Ticket plug-in calls. GetPlgInfo is nonzero for a valid plug-in and fills
// the record; the text box takes QPlainTextEdit, QTextEdit or QLineEdit, the
// list a QComboBox; `surface` is the address of the QPaintDevice drawn on.
VOR4IVI_API int32_t LM4_GetPlgInfo(const char* path, Vor4PlgInfo* info);
VOR4IVI_API int32_t LM4_SetPlgComment(const char* path, Vor4Hwnd textBox);
VOR4IVI_API int32_t LM4_SetCorpAddList(const char* path, Vor4Hwnd comboBox);
VOR4IVI_API int32_t LM4_DrawSeiriken(const char* path, intptr_t surface, const char* stopName,
    const char* date, const char* time, int32_t route, int16_t ticketNo, int16_t stopSeq, int16_t corpIndex);

#ifdef __cplusplus
}
#endif
