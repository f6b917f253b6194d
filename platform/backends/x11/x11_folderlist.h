#pragma once

// What the file prompt lists of a folder.

#include "qvplatform/cstring.h"

#include <string>
#include <vector>

struct QVFolderEntry {
    CString name;
    bool folder = false;
};

// ".." unless folder is the root, then its folders, then its files whose extension is extension
// (any case; every file when it is empty), each group in name order. Hidden entries and names
// that are not UTF-8 are left out; a folder that cannot be read lists only "..".
QVP_API std::vector<QVFolderEntry> qvListFolder(const std::string& folder,
                                                const CString& extension);
