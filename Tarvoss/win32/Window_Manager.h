// Whether an X window manager draws the frames: Wine in its managed mode
// (its default). There the manager minimizes and fills the screen by itself,
// whatever the window's style, and decides what is active.
#ifndef TARVOSS_WIN32_WINDOW_MANAGER_H
#define TARVOSS_WIN32_WINDOW_MANAGER_H

bool Window_Manager_Draws_The_Frame();

#endif
