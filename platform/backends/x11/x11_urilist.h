#pragma once

// The local files named by a dropped text/uri-list.

#include "qvplatform/cstring.h"

#include <string_view>
#include <vector>

// file URIs whose host is empty, "localhost" or hostName, percent-decoded, in list order.
// Comments, other schemes, other hosts, bad or NUL escapes, relative paths and names that are
// not UTF-8 are left out.
QVP_API std::vector<CString> qvLocalFilesOfUriList(std::string_view list,
                                                   std::string_view hostName);
