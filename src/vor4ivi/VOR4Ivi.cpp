// Resource library: the C entry points. Each decodes its code page 932
// arguments, calls the C++ behind it (Vor4Dialogs, Vor4Plugins, Cp932) and
// encodes what it returns.
#include "vor4ivi/VOR4Ivi.h"

#include "platform/Cp932.h"
#include "vor4ivi/Vor4Dialogs.h"
#include "vor4ivi/Vor4Plugins.h"

#include <QApplication>
#include <QSysInfo>

#include <cstring>
#include <string>

namespace {

QWidget* Owner(Vor4Hwnd h)
{
    return reinterpret_cast<QWidget*>(h);
}

// A null pointer becomes an empty text, so optional arguments need no check by the callers.
QString FromCp(const char* s)
{
    return s ? Cp932::Decode(s, static_cast<qsizetype>(std::strlen(s))) : QString();
}

// Returned texts live here until the next call on this thread.
const char* Keep(const QByteArray& bytes)
{
    // The bytes are copied, so a temporary may be passed in. Each thread has its own buffer, and a
    // second call on the same thread overwrites the first result.
    thread_local std::string buffer;
    buffer.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer.c_str();
}

// Description/pattern pairs, each NUL-terminated, within the given size;
// an empty description or pattern, or a missing NUL, ends the list.
QStringList FilterList(const char* filter, int32_t filterSize)
{
    QStringList filters;
    if (!filter || filterSize <= 0)
        return filters;
    const char* p = filter;
    const char* const end = filter + filterSize;
    // Copies the bytes up to the next NUL and moves p just past it. Without a NUL before end it
    // returns false and leaves p where it was.
    const auto next = [&p, end](QByteArray* out) {
        const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
        if (!nul)
            return false;
        *out = QByteArray(p, static_cast<const char*>(nul) - p);
        p = static_cast<const char*>(nul) + 1;
        return true;
    };
    QByteArray desc, pattern;
    // With "Wave", NUL, "*.wav;*.mp3", NUL, NUL and a size of 18, the first round yields "Wave
    // (*.wav *.mp3)"; the second reads an empty description and stops. A description without its
    // pattern adds nothing.
    while (p < end && next(&desc) && !desc.isEmpty() && p < end && next(&pattern) && !pattern.isEmpty()) {
        // Qt expects the patterns inside the parentheses to be separated by spaces, not
        // semicolons.
        const QString patterns = FromCp(pattern.constData()).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << FromCp(desc.constData()) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace

extern "C" {

int32_t Call_dlg100(Vor4Hwnd owner, int16_t keta, int16_t* zeroMode, int16_t* shift, int16_t* fillZero)
{
    // The three values are dereferenced below, so none may be null. A refusal returns 0, just like
    // a dialog that was not confirmed.
    if (!qApp || !zeroMode || !shift || !fillZero)
        return 0;
    return Vor4Dialogs::CellSettings(Owner(owner), keta, *zeroMode, *shift, *fillZero) ? 1 : 0;
}

int32_t Call_dlg110(Vor4Hwnd owner, int32_t /*kind*/, const char* text)
{
    if (!qApp)
        return 0;
    Vor4Dialogs::Message(Owner(owner), FromCp(text));
    return 1;
}

int32_t Call_dlg111(Vor4Hwnd owner, Vor4Date* date)
{
    if (!qApp || !date)
        return 0;
    // The record supplies the date first selected, if it is valid, and is left alone on cancel. On
    // acceptance it is overwritten whole: the time fields become 0 and the day of the week runs
    // from 0 for Sunday to 6 for Saturday.
    return Vor4Dialogs::PickDate(Owner(owner), *date) ? 1 : 0;
}

const char* Lm3FileDlg(Vor4Hwnd owner, int32_t /*flags*/, const char* filter, int32_t filterSize,
    const char* initial, const char* title)
{
    // An empty text rather than null, so the caller can read the result in the same way as after a
    // cancel.
    if (!qApp)
        return Keep({});
    return Keep(Cp932::Encode(
        Vor4Dialogs::OpenFile(Owner(owner), FromCp(title), FromCp(initial), FilterList(filter, filterSize))));
}

const char* Lm3FolderDlg(Vor4Hwnd owner, const char* prompt)
{
    if (!qApp)
        return Keep({});
    return Keep(Cp932::Encode(Vor4Dialogs::PickFolder(Owner(owner), FromCp(prompt))));
}

int32_t Lm3ChooseColor(Vor4Hwnd owner, int32_t* color, int32_t* custColors)
{
    if (!qApp || !color)
        return 0;
    // custColors may be null. Otherwise its first 16 entries are written back even when the picker
    // is cancelled, while color changes only on acceptance.
    return Vor4Dialogs::ChooseColor(Owner(owner), *color, custColors) ? 1 : 0;
}

const char* GetOsInfo(void)
{
    return Keep(Cp932::Encode(QSysInfo::prettyProductName()));
}

int32_t LenB_ASCII(const char* text)
{
    // Counts bytes, not characters: "整理券" gives 6, as each of its characters takes two bytes in
    // code page 932.
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

const char* MidB_ASCII(const char* text, int32_t start, int32_t count)
{
    if (!text)
        return Keep({});
    // The text stays undecoded because start and count are byte positions; start 3 and count 2 on
    // "ABCD" give "CD".
    return Keep(Cp932::MidBBytes(QByteArray(text), start, count));
}

int32_t LM4_GetPlgInfo(const char* path, Vor4PlgInfo* info)
{
    return Vor4Plugins::Info(FromCp(path), info) ? 1 : 0;
}

int32_t LM4_SetPlgComment(const char* path, Vor4Hwnd textBox)
{
    return Vor4Plugins::ShowComment(FromCp(path), Owner(textBox)) ? 1 : 0;
}

int32_t LM4_SetCorpAddList(const char* path, Vor4Hwnd comboBox)
{
    // Unlike the neighbouring calls, this passes the library's number on unchanged instead of
    // reducing it to 1 or 0.
    return Vor4Plugins::AddCompanies(FromCp(path), Owner(comboBox));
}

int32_t LM4_DrawSeiriken(const char* path, intptr_t surface, const char* stopName, const char* date,
    const char* time, int32_t route, int16_t ticketNo, int16_t stopSeq, int16_t corpIndex)
{
    auto* device = reinterpret_cast<QPaintDevice*>(surface);
    // The surface must be the address of the QPaintDevice part of the object, as no type check is
    // possible here; 0 is refused before the texts are decoded.
    if (!device)
        return 0;
    TicketPlugin::Fields fields;
    fields.stopName = FromCp(stopName);
    fields.date = FromCp(date);
    fields.time = FromCp(time);
    fields.route = route;
    fields.ticketNo = ticketNo;
    fields.stopSeq = stopSeq;
    fields.corpIndex = corpIndex;
    return Vor4Plugins::Draw(FromCp(path), device, fields) ? 1 : 0;
}

} // extern "C"
