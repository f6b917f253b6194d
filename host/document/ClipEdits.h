#pragma once

// Edits of a clip in its own terms (key handles, milliseconds, sample frames), shared by the
// host's answers to the control's events.

#include "ProjectClip.h"

#include <utility>
#include <vector>

using KeyRef = std::pair<KeyList, int>; // a key list and a handle in it

// Handles of a list in time order.
std::vector<int> KeyHandles(CQVDOMemKey& keys);
_QVDOMEMFloatKeyEdit GetKeyRecord(CQVDOMemKey& keys, int handle);

// The lists whose keys can belong to a motion clip (flag QVDOMEM_KEY_NO_RANGE_SELECT).
bool CanJoinClip(KeyList list);
// Milliseconds a motion clip key covers: its cycles at its scale, cut where the next clip begins.
std::pair<DWORD, DWORD> ClipSpanMs(CProjectClip& clip, int handle);
// The member keys of a motion clip: keys with the clip flag inside its span.
std::vector<KeyRef> ClipMembers(CProjectClip& clip, int handle);

// Moves keys by deltaMs, limited so that none leaves 0 .. limitMs; gives the delta applied.
long MoveKeys(CProjectClip& clip, const std::vector<KeyRef>& keys, long deltaMs, DWORD limitMs);
void DeleteKeys(CProjectClip& clip, std::vector<KeyRef> keys);
// Every key of the list with loMs <= time < hiMs.
std::vector<KeyRef> KeysIn(CProjectClip& clip, KeyList list, DWORD loMs, DWORD hiMs);

// Sample frames of the clip's audio and conversions at its rate.
DWORD FrameCount(const CProjectClip& clip);
DWORD SamplesToMsAt(const CProjectClip& clip, DWORD samples);
DWORD MsToSamplesAt(const CProjectClip& clip, DWORD ms);
DWORD DurationMs(const CProjectClip& clip);

// Audio sample frames lo .. hi (exclusive), clamped to the audio.
std::vector<BYTE> AudioRange(const CProjectClip& clip, DWORD lo, DWORD hi);
// Replaces frames lo .. hi (exclusive) with the given PCM of the clip's format, and moves the
// keys after hi with the audio; keys inside lo .. hi are deleted.
void SpliceAudio(CProjectClip& clip, DWORD lo, DWORD hi, const std::vector<BYTE>& insert);
