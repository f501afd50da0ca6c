#pragma once
// Ticket plug-ins on the system side: choosing and describing a plug-in on the
// options page "整理券プレビュー" (SetPlgin and the page's handlers), and the
// drawing step of every board composition. Windows are reached through the two
// small interfaces below, the resource library through ISeirikenCalls.
#include "fare/Ports.h"
#include "settings/AppearancePorts.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <limits>

class SettingsStore;

// The four plug-in calls of the resource library.
class ISeirikenCalls {
public:
    virtual ~ISeirikenCalls() = default;
    virtual int GetPlgInfo(const QString& path, Vor4PlgInfo& info) = 0;
    virtual void SetPlgComment(const QString& path, Vor4Hwnd textBox) = 0;
    virtual void SetCorpAddList(const QString& path, Vor4Hwnd comboBox) = 0;
    virtual void DrawSeiriken(const QString& path, intptr_t surface, const QString& stopName,
        const QString& date, const QString& time, qint32 route, qint16 ticketNo, qint16 stopSeq,
        qint16 corpIndex)
        = 0;
    // Draws a ticket of the plug-in once on a throwaway picture of its size,
    // so that the drawing's one-time costs (fonts and their sizes, the
    // barcode library) are paid before the first real drawing.
    virtual void WarmUp(const QString& path, int width, int height) = 0;
};

// The calls of the real library, texts in code page 932.
class Vor4SeirikenCalls : public ISeirikenCalls {
public:
    int GetPlgInfo(const QString& path, Vor4PlgInfo& info) override;
    void SetPlgComment(const QString& path, Vor4Hwnd textBox) override;
    void SetCorpAddList(const QString& path, Vor4Hwnd comboBox) override;
    void DrawSeiriken(const QString& path, intptr_t surface, const QString& stopName, const QString& date,
        const QString& time, qint32 route, qint16 ticketNo, qint16 stopSeq, qint16 corpIndex) override;
    void WarmUp(const QString& path, int width, int height) override;
};

// The controls of the options page "整理券プレビュー".
class IPreviewPage {
public:
    virtual ~IPreviewPage() = default;
    virtual QString PlgPath() const = 0; // txtSeiriPlgDir
    virtual void SetPlgPath(const QString& path) = 0;
    virtual void SetList1(const QStringList& lines) = 0; // List1 emptied, then these lines
    virtual Vor4Hwnd CommentBox() = 0; // txtPlginComment, for the plug-in
    virtual void ClearComment() = 0;
    // The file dialog of the resource library; empty when cancelled.
    virtual QString PickFile(const QString& filterName, const QString& pattern, const QString& title) = 0;
    virtual void ShowError(const QString& title, const QString& text) = 0;
};

// The preview area of the operation panel.
class IPreviewPanel {
public:
    virtual ~IPreviewPanel() = default;
    virtual void ClearCompanies() = 0; // Combo1 emptied
    virtual Vor4Hwnd CompanyList() = 0; // Combo1, for the plug-in
    virtual int CompanyIndex() const = 0; // Combo1's selection, -1 for none
    virtual void SetPreviewSize(int width, int height) = 0; // picSeirikenPrev, pixels
    virtual void ClearPreview() = 0;
    virtual intptr_t PreviewSurface() = 0; // what the plug-in draws on
    virtual void RefreshPreview() = 0;
};

// The date and time of the drawing.
class IPreviewClock {
public:
    virtual ~IPreviewClock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemPreviewClock : public IPreviewClock {
public:
    QDateTime Now() const override;

private:
    // The local time's offset from UTC, read again at each new minute: zone
    // rules change the offset only on whole minutes, and a zone the system
    // changed to shows from the next minute on. Reading it costs a look at
    // the zone file on every call.
    mutable qint64 minute_ = std::numeric_limits<qint64>::min();
    mutable int offset_ = 0;
};

class mdlSeiriken : public ITicketPreview, public IStoredPlugin {
public:
    static const QString kLoadErrorTitle;
    static const QString kLoadErrorText;
    static const QString kPickerFilterName;
    static const QString kPickerPattern;
    static const QString kPickerTitle;
    // How long after a plug-in is adopted (at start-up: after the windows
    // are shown) or the preview is switched on its drawing is warmed up.
    static constexpr int kWarmUpDelayMs = 200;

    mdlSeiriken(
        SettingsStore& settings, ISeirikenCalls& calls, IPreviewPanel& panel, const IPreviewClock& clock);

    // The options page, once it exists; without it SetPlgin still sizes the
    // preview and fills the company list.
    void SetPage(IPreviewPage* page) { page_ = page; }

    // Examines and adopts a plug-in: 0 for an empty path or an invalid file, 2 when adopted.
    // An adopted plug-in is warmed up a moment later, in idle time.
    int SetPlgin(const QString& path);
    // SetPlgin on the stored path, after a settings file is loaded.
    void AdoptStoredPlugin() override;
    // Fills the options page for the plug-in at `path` without touching the
    // panel: for a page made after the plug-in was adopted.
    void FillPage(const QString& path);

    // Handlers of the options page (the dialog itself shows and hides the
    // frames with the preview switch and runs the date picker on the store).
    void Command1Click(); // "..." plug-in selection
    void Command11Click(); // clearing

    // The drawing step of the board composition for stop n.
    void DrawPreview(
        int stopNo, const FareRecord& record, const QString& routeText, const QString& ticketDate) override;

    // The lines of List1 for a record.
    static QStringList List1Lines(const Vor4PlgInfo& info);
    // The date text handed to the plug-in under the current date choice.
    QString PrintDate(const QDateTime& now, const QString& ticketDate) const;

    // Draws the adopted plug-in once off screen, unless the preview is off or
    // that plug-in has drawn already; never touches the panel.
    void WarmUp();

private:
    void FillPage(const QString& path, const Vor4PlgInfo& info);
    SettingsStore& settings_;
    ISeirikenCalls& calls_;
    IPreviewPanel& panel_;
    const IPreviewClock& clock_;
    IPreviewPage* page_ = nullptr;
    // The plug-in last adopted, and whether its drawing is warm.
    QString adopted_;
    QSize adoptedSize_;
    bool warm_ = true;
    QTimer warmUpTimer_;
};
