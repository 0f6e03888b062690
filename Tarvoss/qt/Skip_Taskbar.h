// Keeps a top-level window out of the taskbar on X11 through the
// _NET_WM_STATE_SKIP_TASKBAR state, which Qt has no public call for.
// Qt::Tool would do it too, but it changes the window's type, and closing a
// tool window does not end the program.
#ifndef TARVOSS_QT_SKIP_TASKBAR_H
#define TARVOSS_QT_SKIP_TASKBAR_H

class QWidget;

// Before the window is first shown: Qt merges its own states into the
// property when it maps the window. False off X11, where nothing is done.
bool Keep_Off_Taskbar(QWidget& window);

#endif
