#include "WaveData.h"

#include "TempFileStore.h"

namespace {

bool UsesStore(const _QVDOMemWave* pWave) {
    return pWave->nStorage == QVDOMEM_STORAGE_STORE && pWave->hStore >= QVDOMEM_FIRST_STORE_HANDLE;
}

// The format and data the conversions need, or false when there is no data. The data is locked
// and given back at once, as every conversion does.
bool HasData(_QVDOMemWave* pWave) {
    if (!pWave)
        return false;
    void* p = LockData(pWave);
    UnlockData(pWave, p);
    return p && pWave->pFormat && pWave->dwDataBytes != 0;
}

} // namespace

void* LockData(_QVDOMemWave* pWave) {
    if (!pWave || pWave->pStoreLock)
        return nullptr;
    if (UsesStore(pWave)) {
        auto* lock = new CZWStoreLock(pWave->hStore, pWave->dwDataBytes);
        pWave->pStoreLock = lock;
        return lock->GetAddress(pWave->pData);
    }
    return pWave->pData;
}

void UnlockData(_QVDOMemWave* pWave, const void* pAddress) {
    if (!pWave || !pWave->pStoreLock || !UsesStore(pWave))
        return;
    auto* lock = static_cast<CZWStoreLock*>(pWave->pStoreLock);
    if (lock->GetAddress(pWave->pData) != pAddress)
        return;
    delete lock;
    pWave->pStoreLock = nullptr;
}

DWORD SamplesToMs(_QVDOMemWave* pWave, DWORD dwSamples) {
    // A rate of 0 has no duration to convert to: answered as audio without data.
    if (!HasData(pWave) || pWave->pFormat->nSamplesPerSec == 0)
        return 0xFFFFFFFF;
    return (DWORD)((uint64_t)dwSamples * 1000 / pWave->pFormat->nSamplesPerSec);
}

DWORD MsToSamples(_QVDOMemWave* pWave, int nMs) {
    if (!HasData(pWave))
        return 0;
    double v = (double)((int64_t)pWave->pFormat->nSamplesPerSec * nMs) / 1000.0;
    return (DWORD)(int64_t)v;
}

float GetDurationMs(_QVDOMemWave* pWave) {
    if (!HasData(pWave) || pWave->pFormat->nAvgBytesPerSec == 0)
        return 0.0f;
    float seconds = (float)((double)pWave->dwDataBytes / (double)pWave->pFormat->nAvgBytesPerSec);
    return (float)(seconds * 1000.0);
}

DWORD BytesPerSampleFrame(const _QVDOMemWave* pWave) {
    if (!pWave || !pWave->pFormat)
        return 0;
    return (DWORD)(pWave->pFormat->wBitsPerSample / 8) * pWave->pFormat->nChannels;
}
