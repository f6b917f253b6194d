#pragma once

// Export macro of the data library; everything else stays hidden.

#include <qvplatform/export.h>

#define QVDO_API QV_EXPORT
