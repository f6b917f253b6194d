#pragma once

// Pointer, keyboard and cursor state as the window system sees it.

#include "types.h"

typedef short SHORT;

// Mouse message flags: buttons and modifiers held when the message was generated.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Virtual keys. Letters and digits are their upper-case ASCII codes ('A', '0').
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// F1 to F12 are VK_F1 + 0 to 11.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F12 = 0x7B;
// The keypad's + and -, and the main keyboard's =+ and -_ keys.
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_MINUS = 0xBD;

// High bit set (a negative value) while the key or button is down.
QVP_API SHORT GetKeyState(int vk);
// Pointer position in screen coordinates.
QVP_API BOOL GetCursorPos(LPPOINT pt);

// Standard cursors, loaded with LoadCursor(NULL, id).
inline constexpr LPCWSTR IDC_ARROW = L"arrow";
inline constexpr LPCWSTR IDC_SIZEWE = L"sizewe";
inline constexpr LPCWSTR IDC_SIZENS = L"sizens";

// Only the standard cursors exist: a module handle or an unknown id gives NULL.
QVP_API HCURSOR LoadCursor(HINSTANCE module, LPCWSTR id);
// Returns the cursor shown before; NULL hides the cursor.
QVP_API HCURSOR SetCursor(HCURSOR cursor);
QVP_API HCURSOR GetCursor();
