/*
 * Keeps one process-wide registry of modules and answers the Win32-style module calls from it. The
 * registry holds the host executable, libraries that register themselves with a resource pack, and
 * pack files loaded from disk. A handle is the address of a QVModuleObject, so resolving one scans
 * the registry, and a null handle means the executable. Names match by stem, and registering or
 * loading appends an entry only after its pack parses. Unregistering or freeing removes the entry,
 * and if the current resource module was that entry, current falls back to the executable.
 */
#include "qvplatform/module.h"

#include "file_internal.h"
#include "module_internal.h"
#include "qvplatform/file.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

// Reduces a name or path to its matching key: drop everything up to the last slash or backslash,
// lower-case it, strip a leading "lib", then cut at the first dot. Example: "/usr/lib/libFoo.so.1"
// becomes "libfoo.so.1", then "foo.so.1", then "foo". A null name gives an empty stem.
CString ModuleStem(LPCWSTR name) {
    std::wstring s = name ? name : L"";
    size_t slash = s.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        s.erase(0, slash + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return (wchar_t)towlower(c); });
    // The size check keeps a bare "lib" whole; "lib.so" still loses the prefix and ends up as an
    // empty stem.
    if (s.size() > 3 && s.compare(0, 3, L"lib") == 0)
        s.erase(0, 3);
    // Cutting at the first dot, not the last, also removes version suffixes such as ".so.1".
    size_t dot = s.find(L'.');
    if (dot != std::wstring::npos)
        s.resize(dot);
    return CString(s);
}

CString RealPath(const std::string& osPath) {
    // With a null buffer, realpath allocates the result with malloc, hence the free below; on
    // failure the path is kept as given.
    char* real = realpath(osPath.c_str(), nullptr);
    if (!real)
        return CString::FromUtf8(osPath);
    CString result = CString::FromUtf8(real);
    free(real);
    return result;
}

CString ExecutablePath() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return CString();
        // readlink neither terminates nor reports truncation, so a result that fills the buffer
        // may be cut. Example: a 256-byte link in a 256-byte buffer is retried with 512 bytes.
        if ((size_t)n < buf.size()) {
            buf.resize((size_t)n);
            return CString::FromUtf8(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

// The file of the shared object holding the address; the host executable for its own code.
CString LibraryPath(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    // dladdr1 with RTLD_DL_LINKMAP yields the link map of the object holding the address; the main
    // program's map has an empty name, so that case falls back to the executable path.
    if (!address || !dladdr1(address, &info, (void**)&map, RTLD_DL_LINKMAP) || !map ||
        !map->l_name || !map->l_name[0])
        return ExecutablePath();
    return RealPath(map->l_name);
}

bool ParsePack(const uint8_t* pack, size_t size, QVResourcePack& out) {
    // Null with zero size counts as an empty pack; any other input must parse.
    if (!pack && size == 0) {
        out = QVResourcePack();
        return true;
    }
    return qvParseResourcePack(pack, size, out);
}

void Forget(QVModuleRegistry& r, HMODULE module) {
    // Current is reset before the entry is destroyed, so it never names a freed object.
    if (r.current == module)
        r.current = r.executable.get();
    std::erase_if(r.modules, [&](const auto& m) { return m.get() == module; });
}

} // namespace

QVModuleRegistry& qvModules() {
    // Runs once and makes the executable the current resource module, with its stem taken from the
    // resolved /proc path.
    static QVModuleRegistry* registry = [] {
        auto* r = new QVModuleRegistry;
        r->executable = std::make_unique<QVModuleObject>();
        r->executable->kind = QVModuleObject::Kind::executable;
        r->executable->path = ExecutablePath();
        r->executable->stem = ModuleStem(r->executable->path);
        r->current = r->executable.get();
        return r;
    }();
    return *registry;
}

QVModuleObject* qvResolveModule(HMODULE module) {
    QVModuleRegistry& r = qvModules();
    if (!module || module == r.executable.get())
        return r.executable.get();
    for (const auto& m : r.modules) {
        if (m.get() == module)
            return m.get();
    }
    return nullptr;
}

// Rejects an empty stem and a second library with the same stem; pack files with that stem do not
// block it.
HMODULE qvRegisterModule(LPCWSTR name, const uint8_t* pack, size_t size,
                         const void* addressInModule, bool extension) {
    QVModuleRegistry& r = qvModules();
    CString stem = ModuleStem(name);
    if (stem.IsEmpty())
        return nullptr;
    for (const auto& m : r.modules) {
        if (m->kind == QVModuleObject::Kind::library && m->stem == stem)
            return nullptr;
    }
    auto module = std::make_unique<QVModuleObject>();
    // The pack parses before anything is appended, so a bad pack leaves the registry unchanged.
    if (!ParsePack(pack, size, module->resources))
        return nullptr;
    module->kind = QVModuleObject::Kind::library;
    module->stem = stem;
    module->path = LibraryPath(addressInModule);
    module->extension = extension;
    r.modules.push_back(std::move(module));
    return r.modules.back().get();
}

BOOL qvUnregisterModule(HMODULE module) {
    // Only library entries can be unregistered; the executable and pack files give FALSE.
    QVModuleObject* m = module ? qvResolveModule(module) : nullptr;
    if (!m || m->kind != QVModuleObject::Kind::library)
        return FALSE;
    Forget(qvModules(), module);
    return TRUE;
}

BOOL qvSetExecutablePack(const uint8_t* pack, size_t size) {
    // The parser assigns only on success, so a bad pack keeps the executable's previous resources.
    return ParsePack(pack, size, qvModules().executable->resources);
}

// Reads the whole file as a resource pack and checks its length against QV_RESPACK_MAX_FILE before
// allocating. Unlike registration, repeated loads of the same stem each get their own entry.
HMODULE LoadLibraryW(LPCWSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return nullptr;
    std::vector<uint8_t> bytes;
    try {
        ULONGLONG length = file.GetLength();
        if (length > QV_RESPACK_MAX_FILE)
            return nullptr;
        bytes.resize((size_t)length);
        if (file.Read(bytes.data(), (UINT)length) != length)
            return nullptr;
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        return nullptr;
    }
    auto module = std::make_unique<QVModuleObject>();
    if (!qvParseResourcePack(bytes.data(), bytes.size(), module->resources))
        return nullptr;
    module->kind = QVModuleObject::Kind::packFile;
    module->path = RealPath(qvOsPath(path));
    // The stem comes from the resolved path, so lookups match the target file's name.
    module->stem = ModuleStem(module->path);
    QVModuleRegistry& r = qvModules();
    r.modules.push_back(std::move(module));
    return r.modules.back().get();
}

BOOL FreeLibrary(HMODULE module) {
    QVModuleObject* m = module ? qvResolveModule(module) : nullptr;
    if (!m || m->kind != QVModuleObject::Kind::packFile)
        return FALSE;
    Forget(qvModules(), module);
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    QVModuleRegistry& r = qvModules();
    if (!name)
        return r.executable.get();
    CString stem = ModuleStem(name);
    if (stem.IsEmpty())
        return nullptr;
    // Libraries are searched before pack files, each in registration order, and the executable's
    // stem is tried last.
    for (auto kind : {QVModuleObject::Kind::library, QVModuleObject::Kind::packFile}) {
        for (const auto& m : r.modules) {
            if (m->kind == kind && m->stem == stem)
                return m.get();
        }
    }
    return r.executable->stem == stem ? r.executable.get() : nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size) {
    QVModuleObject* m = qvResolveModule(module);
    if (!m || !buf || size == 0)
        return 0;
    DWORD length = (DWORD)m->path.GetLength();
    DWORD n = std::min(length, size - 1);
    wmemcpy(buf, m->path.GetString(), n);
    buf[n] = 0;
    // Example: with a 10-character path and size 5, four characters and a terminator are copied
    // and 5 is returned; with size 11, 10 is returned.
    return length < size ? length : size;
}
