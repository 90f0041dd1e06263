/*
 * Keeps a top-level window out of the task bar and pager by setting the desktop states
 * _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER over the xcb connection that Qt's X11
 * native interface exposes. The three atoms are interned by name first, and the function gives up
 * if any of them is missing. A hidden window gets both states merged into its _NET_WM_STATE
 * property. A shown window instead gets a client message to the root window, asking the window
 * manager to add both. Without xcb support the function does nothing.
 */
#include "platform/TaskBar.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(TAVREL_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb hands out replies allocated with malloc, so Reply frees them with std::free when it goes out
// of scope.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists at 0 the server creates the atom if needed; a failed request gives
    // XCB_ATOM_NONE, which the caller treats as reason to stop.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window not yet mapped: the state is a property the window manager reads when
// it maps the window. Qt merges its own states into what is there when it shows it.
void addToStateProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmState,
                        const std::vector<xcb_atom_t> &states)
{
    std::vector<xcb_atom_t> atoms;
    // Asks for up to 1024 32-bit units from offset 0, which is more than any state list holds.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    // The existing states are kept only if they really are a 32-bit atom list; otherwise the
    // replace below writes just the new states.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(data, data + reply->value_len);
    }
    // States already present are not added again, so repeated calls do not grow the property.
    for (const xcb_atom_t state : states) {
        if (std::find(atoms.begin(), atoms.end(), state) == atoms.end())
            atoms.push_back(state);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
}

// A mapped window: the window manager is asked with a client message to the root window.
void askWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t netWmState,
                      xcb_atom_t first, xcb_atom_t second)
{
    // By the desktop state protocol, action 1 means add and source 1 means a normal application.
    constexpr uint32_t add = 1;
    constexpr uint32_t fromApplication = 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netWmState;
    event.data.data32[0] = add;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = fromApplication;
    // The window manager selects substructure redirect on the root window, so these masks are what
    // make it receive the message.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

void keepOutOfTaskBar(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    // Off X11 the native interface is null and the window is left as it is.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // winId() makes the native window if there is none yet, so a window not yet shown still has an
    // id to write to.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t netWmState = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atomNamed(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (netWmState == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;
    if (window->isVisible()) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (screen)
            askWindowManager(connection, screen->root, id, netWmState, skipTaskBar, skipPager);
    } else {
        addToStateProperty(connection, id, netWmState, {skipTaskBar, skipPager});
    }
    // Sends the queued requests now rather than at Qt's next flush.
    xcb_flush(connection);
}

#else

void keepOutOfTaskBar(QWidget *)
{
    // Without X11 support the tool-window flag the caller gives is all there is.
}

#endif
