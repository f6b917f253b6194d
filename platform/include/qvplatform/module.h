#pragma once

// Modules and their resources.
//
// A module is the host executable, a shared library that registered itself with its embedded
// resource pack, or a resource pack file loaded with LoadLibraryW (which reads data and runs no
// code). Handles name modules the layer knows; NULL stands for the host executable and any other
// unknown handle is refused with the failure value.
//
// Module names: GetModuleHandleW compares stems, ignoring case: the part after the last folder
// separator, without a leading "lib" and without everything from the first '.' on. So
// "QVTimelineU.dll", "QVTimelineU" and "/opt/x/libQVTimelineU.so" name the same module.
//
// The resource chain, searched by AfxFindResourceHandle: the current resource handle, then the
// extension modules in the order they registered, then the host executable.

#include "cstring.h"
#include "types.h"

#include <cstddef>
#include <cstdint>

// Resource kinds for AfxFindResourceHandle.
constexpr int RT_STRING = 1;
constexpr int RT_BITMAP = 2;

// Registers a shared library and its resource pack (NULL and 0 for none); addressInModule is any
// address inside the library and tells its file. An extension joins the resource chain. NULL for
// a malformed pack, a missing name or a stem another registered library already uses.
QVP_API HMODULE qvRegisterModule(LPCWSTR name, const uint8_t* pack, size_t size,
                                 const void* addressInModule, bool extension);
// Removes a registered library. When it was the current resource handle, the host executable
// becomes the current one.
QVP_API BOOL qvUnregisterModule(HMODULE module);
// Gives the host executable its resource pack (NULL and 0 to remove it); FALSE for a malformed
// pack.
QVP_API BOOL qvSetExecutablePack(const uint8_t* pack, size_t size);

// Registration of a library for the library's lifetime; place one at namespace scope in one of
// its source files:
//     static QVModuleRegistration s_module(L"QVTimelineU", kPack, sizeof kPack, true);
class QVModuleRegistration {
public:
    QVModuleRegistration(LPCWSTR name, const uint8_t* pack, size_t size, bool extension)
        : m_hModule(qvRegisterModule(name, pack, size, this, extension)) {}
    QVModuleRegistration(const QVModuleRegistration&) = delete;
    QVModuleRegistration& operator=(const QVModuleRegistration&) = delete;
    ~QVModuleRegistration() { qvUnregisterModule(m_hModule); }

    HMODULE m_hModule;
};

// Loads a resource pack file; NULL for a missing, unreadable or malformed file, a folder, a pipe,
// or a file larger than QV_RESPACK_MAX_FILE. Every load gives a new module.
constexpr size_t QV_RESPACK_MAX_FILE = 256u << 20;
QVP_API HMODULE LoadLibraryW(LPCWSTR path);
// Frees a module from LoadLibraryW (others are refused). When it was the current resource
// handle, the host executable becomes the current one.
QVP_API BOOL FreeLibrary(HMODULE module);
// A registered library, else a loaded pack, else the host executable, by name; NULL names the
// host executable.
QVP_API HMODULE GetModuleHandleW(LPCWSTR name);
// The module's file: the host executable's real path, a library's shared object, a pack's file.
// Returns the path's length without the NUL when it fits; a path that does not fit is cut to
// size - 1 characters, terminated, and the result is size, so a caller can tell. 0 (nothing
// written) for a NULL buffer, a size of 0 or an unknown module.
QVP_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size);

// The string of that id copied into buf, cut to bufLen - 1 characters and terminated; returns
// the characters copied. A missing string gives 0 and an empty buf; a NULL buf or a bufLen below
// 1 gives 0 and writes nothing.
QVP_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buf, int bufLen);
// A new 24-bit bitmap of the picture of that id, owned by the caller; NULL when missing.
QVP_API HBITMAP LoadBitmap(HINSTANCE module, UINT id);

QVP_API HINSTANCE AfxGetInstanceHandle();
QVP_API HINSTANCE AfxGetResourceHandle();
// An unknown or NULL handle leaves the current one unchanged.
QVP_API void AfxSetResourceHandle(HINSTANCE module);
// The first module along the resource chain holding the resource, else the current handle.
QVP_API HINSTANCE AfxFindResourceHandle(UINT id, int kind);
// LoadStringW from the module AfxFindResourceHandle names.
QVP_API int AfxLoadString(UINT id, LPWSTR buf, int bufLen);
