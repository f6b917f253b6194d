#pragma once

// Asking the user for a file path. The backend shows the prompt (the headless one records it and
// answers with what the driver scripted).

#include "cstring.h"
#include "types.h"

// path: where the prompt starts (a file, or a folder; empty for the working folder), and the
// chosen path when the prompt is accepted (untouched otherwise). extension (without the dot, may
// be NULL) picks the files listed beside the folders. For saving, a name chosen without any
// extension gets it, and a path that exists already is only taken once the user agrees to
// replace it. FALSE when cancelled.
QVP_API BOOL PromptForFile(HWND owner, LPCWSTR title, BOOL forSaving, LPCWSTR extension,
                           CString& path);
