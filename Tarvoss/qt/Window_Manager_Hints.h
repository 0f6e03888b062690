// What our windows ask of the window manager on X11, beyond what Qt's
// window flags say.
#ifndef TARVOSS_QT_WINDOW_MANAGER_HINTS_H
#define TARVOSS_QT_WINDOW_MANAGER_HINTS_H

class QWidget;

// Keeps a top-level window out of the taskbar through the
// _NET_WM_STATE_SKIP_TASKBAR state, which Qt has no public call for; Qt::Tool
// would do it too, but it changes the window's type, and closing a tool
// window does not end the program. Before the window is first shown: Qt
// merges its own states into the property when it maps the window. False
// off X11, where nothing is done.
bool Keep_Off_Taskbar(QWidget& window);

// Minimized or maximized, the window goes back to its normal state at once.
// Qt's window flags already leave both out of the Motif hints, which most
// window managers honour; openbox offers them whatever a window asks, and a
// minimized window that is off the taskbar could not be brought back.
void Keep_Normal_State(QWidget& window);

#endif
