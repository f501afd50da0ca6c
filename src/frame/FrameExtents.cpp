#include "frame/FrameExtents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FrameAtoms {
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
};

// Looked up once: asked for at the first call, the answers taken when first
// needed, so that work between the two hides the round trip.
class AtomLookup {
public:
    explicit AtomLookup(xcb_connection_t* c)
        : c_(c)
        , extents_(Intern("_NET_FRAME_EXTENTS"))
        , request_(Intern("_NET_REQUEST_FRAME_EXTENTS"))
    {
    }
    bool For(const xcb_connection_t* c) const { return c == c_; }
    const FrameAtoms& Get()
    {
        if (!taken_) {
            taken_ = true;
            atoms_ = { Take(extents_), Take(request_) };
        }
        return atoms_;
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

    xcb_connection_t* c_;
    xcb_intern_atom_cookie_t extents_, request_;
    bool taken_ = false;
    FrameAtoms atoms_;
};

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
    xcb_send_event(c, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

QMargins KnownFrameExtents(const QWidget* window)
{
    xcb_connection_t* c = X11Connection();
    const WId id = window->internalWinId();
    if (!c || id == 0 || Atoms(c).extents == XCB_ATOM_NONE)
        return {};
    QMargins margins;
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(c, 0, static_cast<xcb_window_t>(id), Atoms(c).extents, XCB_ATOM_CARDINAL, 0, 4);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // left, right, top, bottom; a frame wider than a screen is no frame
            if (v[0] < 4096 && v[1] < 4096 && v[2] < 4096 && v[3] < 4096)
                margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
        std::free(reply);
    }
    return margins;
}

FrameExtentsWatch::FrameExtentsWatch(const QWidget* window, std::function<void()> changed)
    : window_(window)
    , changed_(std::move(changed))
{
    if (xcb_connection_t* c = X11Connection()) {
        atom_ = Atoms(c).extents;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

FrameExtentsWatch::~FrameExtentsWatch()
{
    if (atom_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (atom_ == XCB_ATOM_NONE || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    const WId window = window_->internalWinId();
    if (window != 0 && property->window == window && property->atom == atom_)
        changed_();
    return false; // the toolkit handles the event as ever
}
