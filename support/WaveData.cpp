#include "WaveData.h"

namespace {

// The lock of a block mapped from the temporary file store.
struct StoreLock {
    DWORD hStore;
    void* pAddress;
};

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
        auto* lock = new StoreLock{pWave->hStore, nullptr};
        pWave->pStoreLock = lock;
        return lock->pAddress ? lock->pAddress : pWave->pData;
    }
    return pWave->pData;
}

void UnlockData(_QVDOMemWave* pWave, const void* pAddress) {
    if (!pWave || !pWave->pStoreLock || !UsesStore(pWave))
        return;
    auto* lock = static_cast<StoreLock*>(pWave->pStoreLock);
    const void* locked = lock->pAddress ? lock->pAddress : pWave->pData;
    if (locked != pAddress)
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
