#pragma once

// X errors are recorded, never fatal: a request on a window another client has destroyed, or a
// shared-memory attach the server refuses, must not end the program.

#include <X11/Xlib.h>

void qvX11InstallErrorHandler();
void qvX11RestoreErrorHandler();
// How many errors have arrived so far; compare around a request (after XSync) to see its fate.
unsigned long qvX11ErrorCount();
