/*
 * Serves string loads and resource-handle queries from the module registry. AfxFindResourceHandle
 * searches the current module first, then extension libraries in registration order, then the
 * executable.
 */
#include "module_internal.h"

#include <algorithm>
#include <cwchar>

namespace {

// Only string and bitmap kinds are ever reported as held.
bool Holds(HMODULE module, UINT id, int kind) {
    const QVModuleObject* m = qvResolveModule(module);
    if (!m)
        return false;
    if (kind == RT_STRING)
        return m->resources.strings.count(id) != 0;
    if (kind == RT_BITMAP)
        return m->resources.pictures.count(id) != 0;
    return false;
}

} // namespace

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buf, int bufLen) {
    if (!buf || bufLen < 1)
        return 0;
    // The buffer is emptied first, so every later failure leaves an empty string.
    buf[0] = 0;
    const QVModuleObject* m = qvResolveModule(module);
    if (!m)
        return 0;
    auto it = m->resources.strings.find(id);
    if (it == m->resources.strings.end())
        return 0;
    // Example: a 20-character string with bufLen 8 copies 7 characters and returns 7.
    int n = std::min(it->second.GetLength(), bufLen - 1);
    wmemcpy(buf, it->second.GetString(), (size_t)n);
    buf[n] = 0;
    return n;
}

HINSTANCE AfxGetInstanceHandle() {
    return qvModules().executable.get();
}

HINSTANCE AfxGetResourceHandle() {
    return qvModules().current;
}

void AfxSetResourceHandle(HINSTANCE module) {
    // Unknown handles are ignored, so current always names a registered module or the executable.
    if (module && qvResolveModule(module))
        qvModules().current = module;
}

HINSTANCE AfxFindResourceHandle(UINT id, int kind) {
    QVModuleRegistry& r = qvModules();
    if (Holds(r.current, id, kind))
        return r.current;
    for (const auto& m : r.modules) {
        if (m->kind == QVModuleObject::Kind::library && m->extension && Holds(m.get(), id, kind))
            return m.get();
    }
    if (Holds(r.executable.get(), id, kind))
        return r.executable.get();
    // When nothing holds the id, current is returned and the load then fails there.
    return r.current;
}

int AfxLoadString(UINT id, LPWSTR buf, int bufLen) {
    return LoadStringW(AfxFindResourceHandle(id, RT_STRING), id, buf, bufLen);
}
