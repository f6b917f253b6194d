#pragma once

// The application's event loop on a desktop display. Until Start succeeds the layer runs on
// its headless backend, as tests and picture rendering do.
//
// Once started, every top-level window (CWnd::Create without WS_CHILD) is a desktop window: its
// window text is the title (SetWindowText changes it), its rectangle the screen position and
// size asked for; the window manager may place it elsewhere, and a move or resize from the
// desktop reaches the window as a new rectangle and OnSize. Closing it from the desktop sends it
// WM_CLOSE (OnClose), whose default destroys it. Files dragged onto it reach its drop targets.

#include "types.h"

namespace qvapp {

// Connects to the display DISPLAY names and puts it in use; FALSE leaves the headless backend in
// use (no DISPLAY, no server there, or windows already exist).
QVP_API BOOL Start();
QVP_API BOOL IsStarted();
// Runs the loop until no top-level window is left or Quit is called. Returns Quit's code (0 when
// the last window closed), or -1 at once when not started.
QVP_API int Run();
// Run returns once the message being handled is done.
QVP_API void Quit(int code = 0);
// Destroys every window left and closes the display; the headless backend is in use again.
QVP_API void Stop();

} // namespace qvapp
