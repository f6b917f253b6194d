#pragma once

// A drag as a backend feeds it: the core finds the registered target under the pointer, tells
// the one being left and the one entered, and converts points to the target's client
// coordinates. Points are screen pixels; keys hold MK_ flags.

#include "qvplatform/oledrop.h"

DROPEFFECT qvDragEnter(POINT screen, DWORD keys, COleDataObject* data);
DROPEFFECT qvDragOver(POINT screen, DWORD keys, COleDataObject* data);
void qvDragLeave();
BOOL qvDrop(POINT screen, DWORD keys, COleDataObject* data);
