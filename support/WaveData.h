#pragma once

// The control's own operations on a clip's audio record: locking its PCM data and converting
// between samples and milliseconds.

#include "qvdatalib/QVDOMemRecords.h"
#include "qvplatform/export.h"

// Address of the PCM data, or NULL (also while a lock is already held: locks do not nest).
QV_EXPORT void* LockData(_QVDOMemWave* pWave);
QV_EXPORT void UnlockData(_QVDOMemWave* pWave, const void* pAddress);
// 0xFFFFFFFF when there is no data.
QV_EXPORT DWORD SamplesToMs(_QVDOMemWave* pWave, DWORD dwSamples);
// 0 when there is no data.
QV_EXPORT DWORD MsToSamples(_QVDOMemWave* pWave, int nMs);
// 0.0 when there is no data.
QV_EXPORT float GetDurationMs(_QVDOMemWave* pWave);
// Bytes of one sample frame (all channels), 0 for a format the control cannot read.
QV_EXPORT DWORD BytesPerSampleFrame(const _QVDOMemWave* pWave);
