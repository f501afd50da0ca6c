/*
 * Connects the numbered-ticket plug-in with the settings page and the preview panel. A stored or
 * picked path goes through SetPlgin, which reads the plug-in's record, fills the page, sizes the
 * preview and remembers the path. DrawPreview draws with the path in the settings, which may
 * differ from the remembered one. A single-shot timer makes one trial drawing early, so that the
 * first real preview is quick; both set warm_, and adopting a plug-in clears it.
 */
#include "ticket/model/mdlSeiriken.h"

#include "fare/DataIo.h"
#include "platform/Cp932.h"
#include "platform/FileLookup.h"
#include "settings/SettingsStore.h"

#include <QImage>
#include <limits>

const QString mdlSeiriken::kLoadErrorTitle = QStringLiteral("プラグインロードエラー");
const QString mdlSeiriken::kLoadErrorText
    = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
const QString mdlSeiriken::kPickerFilterName = QStringLiteral("整理券プラグイン(*.4SP)");
const QString mdlSeiriken::kPickerPattern = QStringLiteral("*.4SP");
const QString mdlSeiriken::kPickerTitle = QStringLiteral("プラグインの選択");

int Vor4SeirikenCalls::GetPlgInfo(const QString& path, Vor4PlgInfo& info)
{
    // The encoded bytes are a temporary that lives until the call returns, so the pointer is good
    // only during the call; the same holds for the calls below.
    return LM4_GetPlgInfo(Cp932::Encode(path).constData(), &info);
}

void Vor4SeirikenCalls::SetPlgComment(const QString& path, Vor4Hwnd textBox)
{
    LM4_SetPlgComment(Cp932::Encode(path).constData(), textBox);
}

void Vor4SeirikenCalls::SetCorpAddList(const QString& path, Vor4Hwnd comboBox)
{
    LM4_SetCorpAddList(Cp932::Encode(path).constData(), comboBox);
}

void Vor4SeirikenCalls::DrawSeiriken(const QString& path, intptr_t surface, const QString& stopName,
    const QString& date, const QString& time, qint32 route, qint16 ticketNo, qint16 stopSeq, qint16 corpIndex)
{
    LM4_DrawSeiriken(Cp932::Encode(path).constData(), surface, Cp932::Encode(stopName).constData(),
        Cp932::Encode(date).constData(), Cp932::Encode(time).constData(), route, ticketNo, stopSeq,
        corpIndex);
}

void Vor4SeirikenCalls::WarmUp(const QString& path, int width, int height)
{
    // A QImage without a positive width and height is null and cannot be painted on.
    if (width < 1 || height < 1)
        return;
    // The panel's picture format, the same call and texts of every kind the
    // plug-in may print (an empty text is skipped, its font not loaded);
    // ticket and route 1 lie in any barcode range.
    QImage scratch(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    scratch.fill(Qt::white);
    const QDateTime now = QDateTime::currentDateTime();
    // The surface travels as a plain integer, so the pointer is turned into a QPaintDevice* first:
    // the address could not be adjusted to the base class afterwards. The class name in front of
    // the call bypasses virtual dispatch.
    Vor4SeirikenCalls::DrawSeiriken(path, reinterpret_cast<intptr_t>(static_cast<QPaintDevice*>(&scratch)),
        QStringLiteral("停留所"), now.date().toString(QStringLiteral("MM-dd-yyyy")),
        now.time().toString(QStringLiteral("HH:mm:ss")), 1, 1, 1, -1);
}

QDateTime SystemPreviewClock::Now() const
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Rounds down for times before 1970 too: -1 ms gives minute -1, where plain division would
    // give 0 and merge it with the minute after.
    const qint64 minute = ms >= 0 ? ms / 60000 : (ms - 59999) / 60000;
    // The local offset from UTC is looked up once per minute and reused within it, so a changed
    // offset shows from the next minute on.
    if (minute != minute_) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
        minute_ = minute;
        offset_ = local.offsetFromUtc();
        return local;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset_);
}

mdlSeiriken::mdlSeiriken(
    SettingsStore& settings, ISeirikenCalls& calls, IPreviewPanel& panel, const IPreviewClock& clock)
    : settings_(settings)
    , calls_(calls)
    , panel_(panel)
    , clock_(clock)
{
    warmUpTimer_.setSingleShot(true);
    warmUpTimer_.setInterval(kWarmUpDelayMs);
    QObject::connect(&warmUpTimer_, &QTimer::timeout, &warmUpTimer_, [this] { WarmUp(); });
    // Switching the preview off starts the timer too, but WarmUp checks the setting again when it
    // fires. The timer is the context of both connections, so they end with it and cannot call
    // into a destroyed object.
    QObject::connect(&settings_, &SettingsStore::Changed, &warmUpTimer_, [this](Setting key) {
        if (key == Setting::UseTicketPreview && !warm_)
            warmUpTimer_.start();
    });
}

QStringList mdlSeiriken::List1Lines(const Vor4PlgInfo& info)
{
    const QString yes = QStringLiteral("---> 可能");
    const QString no = QStringLiteral("---> 不可");
    // Only exactly 1 counts as yes here, while the company switch below accepts any positive
    // value.
    auto yn = [&](qint32 v) { return v == 1 ? yes : no; };
    QStringList lines {
        QStringLiteral("日付の印字 ") + yn(info.canDate),
        QStringLiteral("時刻の印字 ") + yn(info.canTime),
        QStringLiteral("系統番号の印字 ") + yn(info.canRoute),
        QStringLiteral("停名の印字 ") + yn(info.canStopName),
        QStringLiteral("バーコード印字 ") + yn(info.canBarcode),
    };
    // Without barcodes the list has six lines, with them ten.
    if (info.canBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.barcodeCount);
        lines << QStringLiteral("バーコード系統方式 ")
                + (info.barcodeMode == 1 ? QStringLiteral("---> 連番式")
                                         : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.routeMax);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.stopFrom)
                + QStringLiteral(" ～ ") + QString::number(info.stopTo);
    }
    lines << QStringLiteral("社名切り替え:") + (info.corpSwitch > 0 ? yes : no);
    return lines;
}

void mdlSeiriken::FillPage(const QString& path)
{
    Vor4PlgInfo info {};
    // The page is tested first, so that without one the plug-in is not read at all. A record that
    // cannot be read leaves the page as it was.
    if (page_ && !path.isEmpty() && calls_.GetPlgInfo(path, info) != 0)
        FillPage(path, info);
}

void mdlSeiriken::FillPage(const QString& path, const Vor4PlgInfo& info)
{
    if (page_) {
        calls_.SetPlgComment(path, page_->CommentBox());
        page_->SetList1(List1Lines(info));
    }
}

void mdlSeiriken::AdoptStoredPlugin()
{
    SetPlgin(settings_.Text(Setting::TicketPlugin));
}

// Returns 2 when the plug-in is adopted and 0 when it is refused. Both refusals come before the
// first change, so the page, the panel and the adopted plug-in stay as they were. Storing the path
// is left to the caller.
int mdlSeiriken::SetPlgin(const QString& path)
{
    if (path.isEmpty())
        return 0;
    Vor4PlgInfo info {};
    if (calls_.GetPlgInfo(path, info) == 0)
        return 0;
    FillPage(path, info);
    panel_.SetPreviewSize(info.prevWidth, info.prevHeight);
    if (info.corpSwitch > 0)
        calls_.SetCorpAddList(path, panel_.CompanyList());
    adopted_ = path;
    adoptedSize_ = QSize(info.prevWidth, info.prevHeight);
    // The new plug-in has not drawn yet. Starting a running timer begins its wait again, so
    // several adoptions in quick succession warm up only the last.
    warm_ = false;
    warmUpTimer_.start();
    return 2;
}

void mdlSeiriken::WarmUp()
{
    // Things may have changed while the timer ran: a real preview may have been drawn, or the
    // preview switched off.
    if (warm_ || !settings_.Checked(Setting::UseTicketPreview))
        return;
    calls_.WarmUp(adopted_, adoptedSize_.width(), adoptedSize_.height());
    warm_ = true;
}

void mdlSeiriken::Command1Click()
{
    if (!page_)
        return;
    const QString path = page_->PickFile(kPickerFilterName, kPickerPattern, kPickerTitle);
    // Without a path nothing changes, not even the company list.
    if (path.isEmpty())
        return;
    // SetPlgin does not touch the company list for a plug-in without a company switch, so the
    // names of the previous one must go first.
    panel_.ClearCompanies();
    if (SetPlgin(path) == 2)
        page_->SetPlgPath(path);
    else
        page_->ShowError(kLoadErrorTitle, kLoadErrorText);
}

void mdlSeiriken::Command11Click()
{
    if (!page_)
        return;
    // Only the page is emptied here; adopted_, the preview size and the company list are not
    // reset.
    page_->SetPlgPath(QString());
    page_->SetList1({});
    page_->ClearComment();
}

QString mdlSeiriken::PrintDate(const QDateTime& now, const QString& ticketDate) const
{
    // The held date wins over the fixed one. Both go out as they stand, unchecked; otherwise today
    // is printed, 5 March 2024 as 03-05-2024.
    if (settings_.Selected(Setting::PrintDateHeld))
        return ticketDate;
    if (settings_.Selected(Setting::PrintDateFixed))
        return settings_.Text(Setting::FixedPrintDate);
    return now.date().toString(QStringLiteral("MM-dd-yyyy"));
}

void mdlSeiriken::DrawPreview(
    int stopNo, const FareRecord& record, const QString& routeText, const QString& ticketDate)
{
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const QDateTime now = clock_.Now();
    const QString date = PrintDate(now, ticketDate);
    // Cleared before the setting is checked, so that a preview switched off leaves no old ticket
    // behind.
    panel_.ClearPreview();
    if (!settings_.Checked(Setting::UseTicketPreview))
        return;
    const int index = panel_.CompanyIndex();
    // Holds a number to the 16-bit range instead of letting it wrap: 40000 becomes 32767, not
    // -25536.
    const auto to16 = [](int v) {
        return static_cast<qint16>(std::clamp(
            v, int { std::numeric_limits<qint16>::min() }, int { std::numeric_limits<qint16>::max() }));
    };
    calls_.DrawSeiriken(settings_.Text(Setting::TicketPlugin), panel_.PreviewSurface(), record.StopName, date,
        now.time().toString(QStringLiteral("HH:mm:ss")), FileLookup::NumberOf(routeText), record.TicketNo,
        to16(stopNo), to16(index));
    // A drawing by another plug-in than the adopted one says nothing about the adopted one's
    // readiness, so the paths must match.
    if (settings_.Text(Setting::TicketPlugin) == adopted_)
        warm_ = true; // a real drawing has paid the one-time costs
    panel_.RefreshPreview();
}
