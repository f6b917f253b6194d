#pragma once

// Path conversion shared by the file and module code. Not part of the public headers.

#include "qvplatform/types.h"

#include <string>

// The UTF-8 path the system sees: '\\' becomes '/'. NULL gives an empty string.
std::string qvOsPath(LPCWSTR path);
