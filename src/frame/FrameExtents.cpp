/*
 * Asks the X11 window manager how wide a frame it puts round a window, reads the answer from a
 * window property and reports later changes to it. RequestFrameExtents comes first: it sends the
 * request together with the query that tells AwaitFrameExtents whether waiting is worthwhile.
 * KnownFrameExtents reads the property once without waiting, and FrameExtentsWatch calls back when
 * it changes. They share one cached atom lookup, which has no lock, so calls belong on one thread.
 * Without an X11 connection the reads give zero margins and the request does nothing.
 */
#include "frame/FrameExtents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

namespace {

// Null while there is no application object or when it runs on a platform other than X11; callers
// take null as nothing to ask.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FrameAtoms {
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

// What is looked up on the server once, each asked for at its first use and
// taken when first needed, so that work in between hides the round trip: the
// atoms, and whether the window manager answers frame requests.
class AtomLookup {
public:
    explicit AtomLookup(xcb_connection_t* c)
        : c_(c)
        , extents_(Intern("_NET_FRAME_EXTENTS"))
        , request_(Intern("_NET_REQUEST_FRAME_EXTENTS"))
        , supported_(Intern("_NET_SUPPORTED"))
    {
    }
    bool For(const xcb_connection_t* c) const { return c == c_; }
    const FrameAtoms& Get()
    {
        // A cookie's reply can be collected only once, so the flag is set even if an atom fails;
        // that atom then stays XCB_ATOM_NONE.
        if (!taken_) {
            taken_ = true;
            atoms_ = { Take(extents_), Take(request_), Take(supported_) };
        }
        return atoms_;
    }
    // The window manager's list of what it does (the root window's
    // _NET_SUPPORTED), asked for when a frame is requested.
    void AskWhatIsSupported(xcb_window_t root)
    {
        // Sent at most once per connection: the first test covers a query still under way, the
        // second an answer already taken. The length 1024 counts 32-bit units, so up to 1024 atoms
        // are read.
        if (!supportAsked_ && !requestsAnswered_) {
            supportAsked_ = true;
            supportCookie_ = xcb_get_property(c_, 0, root, Get().supported, XCB_ATOM_ATOM, 0, 1024);
        }
    }
    // Whether that list holds frame requests; false when it was not asked for.
    bool RequestsAnswered()
    {
        // The first call after the query blocks for the reply and stores the result; later calls
        // return the stored value. A failed reply leaves it false.
        if (supportAsked_) {
            supportAsked_ = false;
            requestsAnswered_ = false;
            if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, supportCookie_, nullptr)) {
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                // The length is in bytes and an atom takes four, so 240 bytes give 60 atoms. Any
                // other format counts as an empty list.
                const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
                requestsAnswered_ = std::find(atoms, atoms + count, Get().request) != atoms + count;
                std::free(reply);
            }
        }
        return requestsAnswered_.value_or(false);
    }

private:
    xcb_intern_atom_cookie_t Intern(const char* name) const
    {
        return xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name);
    }
    xcb_atom_t Take(xcb_intern_atom_cookie_t cookie) const
    {
        xcb_atom_t atom = XCB_ATOM_NONE;
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
        return atom;
    }

    // Must stay declared ahead of the cookies: members are initialised in declaration order, and
    // Intern sends through c_.
    xcb_connection_t* c_;
    xcb_intern_atom_cookie_t extents_, request_, supported_;
    bool taken_ = false;
    FrameAtoms atoms_;
    bool supportAsked_ = false;
    xcb_get_property_cookie_t supportCookie_ {};
    std::optional<bool> requestsAnswered_;
};

// The reference holds until a call with a different connection, which rebuilds the object in place
// and drops its cached answers.
AtomLookup& Lookup(xcb_connection_t* c)
{
    static std::optional<AtomLookup> lookup;
    if (!lookup || !lookup->For(c))
        lookup.emplace(c); // a new connection: atoms are the server's
    return *lookup;
}

const FrameAtoms& Atoms(xcb_connection_t* c)
{
    return Lookup(c).Get();
}

} // namespace

void RequestFrameExtents(QWidget* window)
{
    xcb_connection_t* c = X11Connection();
    if (!c || !window->isWindow())
        return;
    Lookup(c); // asked while the native window is made
    // winId creates the native window if there is none yet, so the extents can be requested before
    // the window is shown.
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (Atoms(c).request == XCB_ATOM_NONE)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = Atoms(c).request;
    Lookup(c).AskWhatIsSupported(screen->root);
    // Sent to the root window with the substructure masks, which is how a client message reaches
    // the window manager; the window concerned is named inside the message.
    xcb_send_event(c, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    // xcb buffers requests, so without the flush this one could wait in the queue until something
    // else pushed it out.
    xcb_flush(c);
}

namespace {

// The window's frame extents, none while the property is not set.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, const QWidget* window)
{
    // Unlike winId, this does not create a native window; a window without one reads as having no
    // extents yet.
    const WId id = window->internalWinId();
    if (id == 0 || Atoms(c).extents == XCB_ATOM_NONE)
        return std::nullopt;
    std::optional<QMargins> margins;
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(c, 0, static_cast<xcb_window_t>(id), Atoms(c).extents, XCB_ATOM_CARDINAL, 0, 4);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // left, right, top, bottom; a frame wider than a screen is no frame
            const bool sane = v[0] < 4096 && v[1] < 4096 && v[2] < 4096 && v[3] < 4096;
            // The property's order differs from QMargins' left, top, right, bottom: values 4, 5,
            // 28, 6 become QMargins(4, 28, 5, 6). Oversized values give zero margins rather than
            // nullopt, so a waiting caller stops polling.
            margins = sane ? QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])) : QMargins();
        }
        std::free(reply);
    }
    return margins;
}

} // namespace

QMargins KnownFrameExtents(const QWidget* window)
{
    xcb_connection_t* c = X11Connection();
    return c ? ReadFrameExtents(c, window).value_or(QMargins()) : QMargins();
}

// Blocks the calling thread until the property appears or the limit passes. It returns at once if
// the extents are already there, or if the window manager does not list frame requests or was
// never asked.
QMargins AwaitFrameExtents(const QWidget* window, std::chrono::milliseconds limit)
{
    xcb_connection_t* c = X11Connection();
    if (!c)
        return {};
    std::optional<QMargins> margins = ReadFrameExtents(c, window);
    if (margins || !Lookup(c).RequestsAnswered())
        return margins.value_or(QMargins());
    const auto end = std::chrono::steady_clock::now() + limit;
    // The time is checked before each sleep, so the call can overrun the limit by one sleep and
    // one server round trip. A limit of zero skips the loop.
    while (!margins && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        margins = ReadFrameExtents(c, window);
    }
    return margins.value_or(QMargins());
}

// Keeps the bare window pointer and uses it on property events, so the window must outlive the
// watch.
FrameExtentsWatch::FrameExtentsWatch(const QWidget* window, std::function<void()> changed)
    : window_(window)
    , changed_(std::move(changed))
{
    if (xcb_connection_t* c = X11Connection())
        atom_ = Atoms(c).extents;
    // Installed only with the atom, as the destructor removes it only then.
    if (atom_ != XCB_ATOM_NONE)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsWatch::~FrameExtentsWatch()
{
    // The application object may already be gone at shut-down, and then there is nothing to remove
    // the filter from.
    if (atom_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (atom_ == XCB_ATOM_NONE || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it off lets those match as well.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    const WId window = window_->internalWinId();
    // The event says only that the property changed, and deletion counts too, so the callback has
    // to read the new extents itself.
    if (window != 0 && property->window == window && property->atom == atom_)
        changed_();
    return false; // the toolkit handles the event as ever
}
