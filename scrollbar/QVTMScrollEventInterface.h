#pragma once

#include "qvplatform/types.h"

// Receiver of the scroll bar's window changes (the frame).
class CQVTMScrollEventInterface {
public:
    virtual void OnScroll(DWORD dwStart, DWORD dwEnd) {
        (void)dwStart;
        (void)dwEnd;
    }
    virtual ~CQVTMScrollEventInterface() = default;
};
