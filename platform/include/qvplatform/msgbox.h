#pragma once

// Message boxes. The backend shows them (the headless one records them and answers as its
// driver scripted, else with the first button).

#include "types.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Returns the button chosen.
QVP_API int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
QVP_API int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
