#pragma once

// A fresh folder under the system's temporary folder for one test, removed with its contents.

#include "qvplatform/cstring.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        // Restore write access to anything a test locked down, so the folder can go.
        for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(
                e.path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
        std::filesystem::remove_all(m_path, ec);
    }

    const std::filesystem::path& Path() const { return m_path; }
    // The path of a name inside the folder, as the layer takes it.
    CString Wide(const std::string& name = "") const {
        return CString::FromUtf8(name.empty() ? m_path.string() : (m_path / name).string());
    }
    std::string Os(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
