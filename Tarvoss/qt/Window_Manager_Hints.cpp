/*
 * Influences a window's state in two independent ways. Keep_Off_Taskbar writes an X11 property
 * once, using the atoms that Atom looks up. Keep_Normal_State leaves an event filter on the
 * window, which answers a minimized, maximized or full-screen state by setting the normal one
 * again from the event loop.
 */
#include "Window_Manager_Hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class Normal_State_Keeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange) return false;
        // The cast relies on Keep_Normal_State, which installs the filter on a QWidget.
        auto* window = static_cast<QWidget*>(watched);
        constexpr Qt::WindowStates kRefused = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        // The reset raises another state change, but by then no refused bit is set, so it does not
        // loop. The window is the timer's context: if it is destroyed first, the call is dropped.
        if (window->windowState() & kRefused) {
            // Once the window manager has finished with its own change.
            QTimer::singleShot(0, window, [window] {
                window->setWindowState(Qt::WindowNoState);
                window->activateWindow();
            });
        }
        return false;
    }
};

}  // namespace

bool Keep_Off_Taskbar(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip_taskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip_taskbar == XCB_ATOM_NONE) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Append keeps the states already in the property, where replace would wipe them.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip_taskbar);
    xcb_flush(connection);
    return true;
}

// The window is the filter's parent and deletes it.
void Keep_Normal_State(QWidget& window) { window.installEventFilter(new Normal_State_Keeper(&window)); }
