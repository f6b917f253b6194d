#pragma once

// The frame's file drop target.

#include "qvplatform/oledrop.h"

class CQVTMFrame;

class COleDropWndTarget : public COleDropTarget {
public:
    CQVTMFrame* m_pFrame = nullptr;
};
