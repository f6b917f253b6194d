#pragma once

// Records the data library exchanges with the timeline control. Their sizes and field offsets are
// a binary contract: the control reads them by position, so every one is checked at compile time.

#include <qvplatform/types.h>

#include <cstddef>

class CQVDOMemKey;
class CQVDOMemComic;

// One key of a key list.
struct _QVDOMEMFloatKeyEdit {
    DWORD dwMask;
    DWORD dwTime; // ms from the clip start
    float fValue[10];
    DWORD dwLength; // motion clip keys: one cycle in ms
    DWORD dwFlags;
};
static_assert(sizeof(_QVDOMEMFloatKeyEdit) == 56);
static_assert(offsetof(_QVDOMEMFloatKeyEdit, dwMask) == 0);
static_assert(offsetof(_QVDOMEMFloatKeyEdit, dwTime) == 4);
static_assert(offsetof(_QVDOMEMFloatKeyEdit, fValue) == 8);
static_assert(offsetof(_QVDOMEMFloatKeyEdit, dwLength) == 48);
static_assert(offsetof(_QVDOMEMFloatKeyEdit, dwFlags) == 52);

// Key flag: a range selection never marks the key as selected.
constexpr DWORD QVDOMEM_KEY_NO_RANGE_SELECT = 0x04;

// A comic effect template. The control reads only wDuration; the body belongs to the host.
struct _QVDOMemComicTemplate {
    DWORD dwID;
    BYTE byReserved[18];
    WORD wDuration; // ms
    BYTE byBody[7244];
};
static_assert(sizeof(_QVDOMemComicTemplate) == 7268);
static_assert(offsetof(_QVDOMemComicTemplate, wDuration) == 22);

// Extra information of a comic effect template.
struct _QVDOMemComicExtInfo {
    short nSpeed; // 256 = normal speed
    WORD wReserved;
    BYTE byBody[164];
};
static_assert(sizeof(_QVDOMemComicExtInfo) == 168);
static_assert(offsetof(_QVDOMemComicExtInfo, nSpeed) == 0);

constexpr short QVDOMEM_SPEED_NORMAL = 256;

// The clip's audio. The lock, conversion and duration operations on it are the control's own.
struct _QVDOMemWave {
    DWORD dwID;
    DWORD dwReserved;
    WAVEFORMATEX* pFormat;
    DWORD dwDataBytes;
    BYTE* pData;      // the PCM data when it lies in memory
    void* pStoreLock; // owned by the control's lock operations; NULL when nothing is locked
    int nStorage;     // 1: the PCM data lies in the temporary file store
    DWORD hStore;     // block handle in that store; valid from 0x10001 up
};
static_assert(offsetof(_QVDOMemWave, pFormat) < offsetof(_QVDOMemWave, dwDataBytes));
static_assert(offsetof(_QVDOMemWave, dwDataBytes) < offsetof(_QVDOMemWave, pData));
static_assert(offsetof(_QVDOMemWave, pData) < offsetof(_QVDOMemWave, pStoreLock));
static_assert(offsetof(_QVDOMemWave, pStoreLock) < offsetof(_QVDOMemWave, nStorage));
static_assert(offsetof(_QVDOMemWave, nStorage) < offsetof(_QVDOMemWave, hStore));

constexpr int QVDOMEM_STORAGE_STORE = 1;
constexpr DWORD QVDOMEM_FIRST_STORE_HANDLE = 0x10001;

// A project clip: thirteen pointer words in a fixed order. Words 1 and 2 are the host's.
struct _QVDOMemClip {
    CQVDOMemComic* pComic;
    void* pReserved1;
    void* pReserved2;
    CQVDOMemKey* pExpressionKeys;
    CQVDOMemKey* pComicKeys;
    CQVDOMemKey* pHeadKeys;
    CQVDOMemKey* pShoulderKeys;
    CQVDOMemKey* pEyesKeys;
    CQVDOMemKey* pVisemeKeys;
    CQVDOMemKey* pComicExKeys;
    CQVDOMemKey* pMotionClipKeys;
    CQVDOMemKey* pCameraKeys;
    _QVDOMemWave* pWave;
};
static_assert(sizeof(_QVDOMemClip) == 13 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pComic) == 0 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pExpressionKeys) == 3 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pComicKeys) == 4 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pHeadKeys) == 5 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pShoulderKeys) == 6 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pEyesKeys) == 7 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pVisemeKeys) == 8 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pComicExKeys) == 9 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pMotionClipKeys) == 10 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pCameraKeys) == 11 * sizeof(void*));
static_assert(offsetof(_QVDOMemClip, pWave) == 12 * sizeof(void*));
