/*
 * Edits a project clip's key lists and audio in milliseconds, handles and sample frames. Keys are
 * read by copying their record and written by setting a changed copy back under the same handle. A
 * motion clip key spans its loops at its scale up to the next clip, and flagged keys inside that
 * span are its members. Audio splicing rewrites the PCM and deletes or shifts the keys of every
 * list so they stay aligned with the sound.
 */
#include "ClipEdits.h"

#include <algorithm>
#include <cmath>

std::vector<int> KeyHandles(CQVDOMemKey& keys) {
    std::vector<int> out;
    out.reserve((size_t)keys.GetKeyCount());
    for (int h = keys.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = keys.NextKey(h))
        out.push_back(h);
    return out;
}

_QVDOMEMFloatKeyEdit GetKeyRecord(CQVDOMemKey& keys, int handle) {
    _QVDOMEMFloatKeyEdit k{};
    keys.GetKey(handle, &k);
    return k;
}

bool CanJoinClip(KeyList list) {
    return list != KeyList::Viseme && list != KeyList::Motion;
}

std::pair<DWORD, DWORD> ClipSpanMs(CProjectClip& clip, int handle) {
    CQVDOMemKey& clips = clip.Keys(KeyList::Motion);
    const _QVDOMEMFloatKeyEdit k = GetKeyRecord(clips, handle);
    // Non-finite or negative loop counts and scales count as zero, giving an empty span.
    const double loops = std::isfinite(k.fValue[2]) ? std::max(0.0f, k.fValue[2]) : 0.0;
    const double scale = std::isfinite(k.fValue[3]) ? std::max(0.0f, k.fValue[3]) : 0.0;
    // For example, 2 loops of a 1000 ms key at scale 256 cover 2000 ms; the caps keep the end
    // within a DWORD.
    const double length = std::min(loops * k.dwLength * scale / 256.0, 4.0e9);
    DWORD end = (DWORD)std::min<double>(k.dwTime + length, 0xFFFFFFFFu);
    // The first motion key later than this one, in list order, cuts the span short.
    for (int h = clips.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = clips.NextKey(h)) {
        const DWORD t = GetKeyRecord(clips, h).dwTime;
        if (t > k.dwTime) {
            end = std::min(end, t);
            break;
        }
    }
    return {k.dwTime, end};
}

std::vector<KeyRef> ClipMembers(CProjectClip& clip, int handle) {
    const auto [lo, hi] = ClipSpanMs(clip, handle);
    std::vector<KeyRef> out;
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        const KeyList list = (KeyList)l;
        if (!CanJoinClip(list))
            continue;
        for (const KeyRef& r : KeysIn(clip, list, lo, hi))
            if (GetKeyRecord(clip.Keys(list), r.second).dwFlags & QVDOMEM_KEY_NO_RANGE_SELECT)
                out.push_back(r);
    }
    return out;
}

long MoveKeys(CProjectClip& clip, const std::vector<KeyRef>& keys, long deltaMs, DWORD limitMs) {
    if (keys.empty())
        return 0;
    DWORD first = 0xFFFFFFFF, last = 0;
    for (const auto& [list, h] : keys) {
        const DWORD t = GetKeyRecord(clip.Keys(list), h).dwTime;
        first = std::min(first, t);
        last = std::max(last, t);
    }
    // The delta is clamped so the earliest key stops at 0 and, moving forward, the latest stops at
    // limitMs: first 100 with deltaMs -300 gives -100; last 900, limit 1000 and deltaMs 500 give
    // 100.
    int64_t delta = std::max<int64_t>(deltaMs, -(int64_t)first);
    if (delta > 0)
        delta = std::min<int64_t>(delta, std::max<int64_t>(0, (int64_t)limitMs - last));
    if (delta == 0)
        return 0;
    for (const auto& [list, h] : keys) {
        _QVDOMEMFloatKeyEdit k = GetKeyRecord(clip.Keys(list), h);
        k.dwTime = (DWORD)((int64_t)k.dwTime + delta);
        clip.Keys(list).SetKey(h, &k);
    }
    return (long)delta;
}

void DeleteKeys(CProjectClip& clip, std::vector<KeyRef> keys) {
    // Sorting and dropping duplicates keeps a key listed twice from being deleted twice.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const auto& [list, h] : keys)
        clip.Keys(list).DeleteKey(h);
}

std::vector<KeyRef> KeysIn(CProjectClip& clip, KeyList list, DWORD loMs, DWORD hiMs) {
    std::vector<KeyRef> out;
    CQVDOMemKey& keys = clip.Keys(list);
    for (int h : KeyHandles(keys)) {
        const DWORD t = GetKeyRecord(keys, h).dwTime;
        if (t >= loMs && t < hiMs)
            out.push_back({list, h});
    }
    return out;
}

DWORD FrameCount(const CProjectClip& clip) {
    const WAVEFORMATEX& f = clip.Format();
    const DWORD frameBytes = f.wBitsPerSample / 8 * f.nChannels;
    // A format under 8 bits or without channels gives zero frames instead of dividing by zero.
    return frameBytes ? (DWORD)(clip.AudioData().size() / frameBytes) : 0;
}

DWORD SamplesToMsAt(const CProjectClip& clip, DWORD samples) {
    const DWORD rate = clip.Format().nSamplesPerSec;
    // The 64-bit product keeps long audio from overflowing; 44100 samples at 44100 Hz give 1000
    // ms, and a zero rate gives 0.
    return rate ? (DWORD)((uint64_t)samples * 1000 / rate) : 0;
}

DWORD MsToSamplesAt(const CProjectClip& clip, DWORD ms) {
    const uint64_t s = (uint64_t)clip.Format().nSamplesPerSec * ms / 1000;
    return (DWORD)std::min<uint64_t>(s, 0xFFFFFFFFu);
}

DWORD DurationMs(const CProjectClip& clip) {
    return SamplesToMsAt(clip, FrameCount(clip));
}

std::vector<BYTE> AudioRange(const CProjectClip& clip, DWORD lo, DWORD hi) {
    const WAVEFORMATEX& f = clip.Format();
    const size_t frameBytes = (size_t)(f.wBitsPerSample / 8 * f.nChannels);
    const DWORD n = FrameCount(clip);
    lo = std::min(lo, n);
    // A reversed or out-of-range request clamps to an empty or shorter range instead of reading
    // past the audio.
    hi = std::clamp(hi, lo, n);
    const auto& data = clip.AudioData();
    return std::vector<BYTE>(data.begin() + (ptrdiff_t)(lo * frameBytes),
                             data.begin() + (ptrdiff_t)(hi * frameBytes));
}

void SpliceAudio(CProjectClip& clip, DWORD lo, DWORD hi, const std::vector<BYTE>& insert) {
    const WAVEFORMATEX format = clip.Format();
    const size_t frameBytes = (size_t)(format.wBitsPerSample / 8 * format.nChannels);
    if (frameBytes == 0)
        return;
    const DWORD n = FrameCount(clip);
    lo = std::min(lo, n);
    hi = std::clamp(hi, lo, n);
    const DWORD insertFrames = (DWORD)(insert.size() / frameBytes);
    const DWORD loMs = SamplesToMsAt(clip, lo), hiMs = SamplesToMsAt(clip, hi);
    // The shift is inserted time minus removed time: at 1000 Hz, replacing frames 2000 to 3000
    // with 500 frames gives -500, so a key at 4000 ms moves to 3500 ms.
    const int64_t shift = (int64_t)SamplesToMsAt(clip, insertFrames) - (hiMs - loMs);

    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        const KeyList list = (KeyList)l;
        // An empty range deletes nothing.
        if (hiMs > loMs)
            DeleteKeys(clip, KeysIn(clip, list, loMs, hiMs));
        std::vector<KeyRef> later = KeysIn(clip, list, hiMs, 0xFFFFFFFF);
        for (const auto& [ignored, h] : later) {
            _QVDOMEMFloatKeyEdit k = GetKeyRecord(clip.Keys(list), h);
            // No key is moved earlier than loMs.
            k.dwTime = (DWORD)std::max<int64_t>(loMs, (int64_t)k.dwTime + shift);
            clip.Keys(list).SetKey(h, &k);
        }
    }
    const auto& old = clip.AudioData();
    std::vector<BYTE> data;
    data.reserve(old.size() - (hi - lo) * frameBytes + insertFrames * frameBytes);
    data.insert(data.end(), old.begin(), old.begin() + (ptrdiff_t)(lo * frameBytes));
    // Only whole frames of insert are used; a trailing partial frame is dropped.
    data.insert(data.end(), insert.begin(),
                insert.begin() + (ptrdiff_t)(insertFrames * frameBytes));
    data.insert(data.end(), old.begin() + (ptrdiff_t)(hi * frameBytes), old.end());
    clip.SetAudio(format, std::move(data));
}
