#pragma once

// The module registry shared by the module and resource code. Not part of the public headers.

#include "qvplatform/module.h"
#include "qvplatform/respack.h"

#include <memory>
#include <vector>

struct QVModuleObject {
    enum class Kind { executable, library, packFile };

    Kind kind;
    CString stem; // lower case, as the name matching compares it
    CString path;
    QVResourcePack resources;
    bool extension = false;
};

struct QVModuleRegistry {
    std::unique_ptr<QVModuleObject> executable;
    // Libraries and pack files in the order they arrived.
    std::vector<std::unique_ptr<QVModuleObject>> modules;
    HMODULE current = nullptr;
};

// Built on first use and never destroyed, so libraries may register and unregister from their
// static constructors and destructors in any order.
QVModuleRegistry& qvModules();
// The module a handle names: NULL is the host executable, an unknown handle gives NULL.
QVModuleObject* qvResolveModule(HMODULE module);
