/*
 * Turns the timeline control's event codes into edits of the clip, with undo. OnTimelineEvent
 * passes each code through Answer to one handler and then calls Changed, so the host can refresh.
 * Single edits go through Edit, which takes a snapshot of the clip state, runs the change and
 * pushes the snapshot to history only when the state differs. Drag codes go through DragStep,
 * which keeps one snapshot across every step of a drag. That snapshot is committed on the drop, on
 * a step of another drag, or before any other edit, copy or undo. After an edit, the handler has
 * the frame redraw the row, and it rebinds the frame when the audio length changed.
 */
#include "TimelineController.h"

#include "host/document/ClipFile.h"
#include "tracks/QVTMTrackBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr int NO_TRACK = -1;
// A comic or motion clip scale stays between 1/16 and 16 times normal.
constexpr float MIN_SCALE = 16.0f, MAX_SCALE = 4096.0f, NORMAL_SCALE = 256.0f;
// The upper bound for every loop count written into a key, whether from a drag, an add or a
// dropped file.
constexpr long MAX_LOOPS = 65535;
// Silence added to the wave at a caret.
constexpr DWORD ADDED_SILENCE_MS = 500;

// The key list each row shows, by track index; the wave has none.
constexpr KeyList TRACK_LIST[TRACK_COUNT] = {
    KeyList::Head,     KeyList::Expression, KeyList::Comic,   KeyList::Head,   KeyList::Eyes,
    KeyList::Shoulder, KeyList::Viseme,     KeyList::ComicEx, KeyList::Motion, KeyList::Camera};

// Track index of each item kind of the cut and delete events.
constexpr int KIND_TRACK[] = {TRACK_EXPRESSION, TRACK_COMIC,       TRACK_HEAD,
                              TRACK_SHOULDER,   TRACK_EYES,        TRACK_VISEME,
                              TRACK_COMIC_EX,   TRACK_MOTION_CLIP, TRACK_CAMERA};

// The two codes of one drag on one row: each step, and the release that ends it.
struct DragCodes {
    // A drag sends drag on each step and drop on release; either code finds the entry.
    UINT drag, drop;
    int track;
};
// One move entry per keyed row; the wave row has none.
constexpr DragCodes MOVES[] = {
    {TMEV_EXPRESSION_MOVE_DRAG, TMEV_EXPRESSION_MOVE_DROP, TRACK_EXPRESSION},
    {TMEV_COMIC_MOVE_DRAG, TMEV_COMIC_MOVE_DROP, TRACK_COMIC},
    {TMEV_HEAD_MOVE_DRAG, TMEV_HEAD_MOVE_DROP, TRACK_HEAD},
    {TMEV_SHOULDER_MOVE_DRAG, TMEV_SHOULDER_MOVE_DROP, TRACK_SHOULDER},
    {TMEV_EYES_MOVE_DRAG, TMEV_EYES_MOVE_DROP, TRACK_EYES},
    {TMEV_VISEME_MOVE_DRAG, TMEV_VISEME_MOVE_DROP, TRACK_VISEME},
    {TMEV_COMIC_EX_MOVE_DRAG, TMEV_COMIC_EX_MOVE_DROP, TRACK_COMIC_EX},
    {TMEV_MOTION_CLIP_MOVE_DRAG, TMEV_MOTION_CLIP_MOVE_DROP, TRACK_MOTION_CLIP},
    {TMEV_CAMERA_MOVE_DRAG, TMEV_CAMERA_MOVE_DROP, TRACK_CAMERA},
};

// Only the motion clip row and the two comic rows carry loop counts and scales.
constexpr DragCodes LOOPS[] = {
    {TMEV_MOTION_CLIP_LOOP_DRAG, TMEV_MOTION_CLIP_LOOP_DROP, TRACK_MOTION_CLIP},
    {TMEV_COMIC_LOOP_DRAG, TMEV_COMIC_LOOP_DROP, TRACK_COMIC},
    {TMEV_COMIC_EX_LOOP_DRAG, TMEV_COMIC_EX_LOOP_DROP, TRACK_COMIC_EX},
};
constexpr DragCodes SCALES[] = {
    {TMEV_MOTION_CLIP_SCALE_DRAG, TMEV_MOTION_CLIP_SCALE_DROP, TRACK_MOTION_CLIP},
    {TMEV_COMIC_SCALE_DRAG, TMEV_COMIC_SCALE_DROP, TRACK_COMIC},
    {TMEV_COMIC_EX_SCALE_DRAG, TMEV_COMIC_EX_SCALE_DROP, TRACK_COMIC_EX},
};

// Matches either code of an entry. Answer treats null as not this table, and the handlers
// dereference the result because Answer has already found it.
template <size_t N> const DragCodes* FindDrag(const DragCodes (&table)[N], UINT code) {
    for (const DragCodes& m : table)
        if (m.drag == code || m.drop == code)
            return &m;
    return nullptr;
}

// Track index of an add code.
int AddTrack(UINT code) {
    // The camera code is tested on its own. Codes from TMEV_ADD_WAVE through TMEV_ADD_MOTION_CLIP
    // map to a track index by their distance from TMEV_ADD_WAVE, so TMEV_ADD_WAVE itself gives the
    // wave row.
    if (code == TMEV_ADD_CAMERA)
        return TRACK_CAMERA;
    if (code >= TMEV_ADD_WAVE && code <= TMEV_ADD_MOTION_CLIP)
        return (int)(code - TMEV_ADD_WAVE);
    return NO_TRACK;
}

// Row wording for undo labels and notices. Both comic rows read "comic effect", and a track out of
// range reads "row".
const char* RowName(int track) {
    static const char* const names[TRACK_COUNT] = {
        "wave",     "expression", "comic effect", "head",        "eyes",
        "shoulder", "viseme",     "comic effect", "motion clip", "camera"};
    return track >= 0 && track < TRACK_COUNT ? names[track] : "row";
}

// Forms the plural by appending an s: Count(1, "key") is "1 key" and Count(3, "motion clip") is "3
// motion clips".
std::string Count(size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Decides whether an edit changed anything. The format is compared byte for byte, the clip names
// one by one and each key list through SameKeys.
bool SameState(const ClipState& a, const ClipState& b) {
    if (a.audio != b.audio || std::memcmp(&a.format, &b.format, sizeof a.format) != 0 ||
        a.templates != b.templates || a.clipNames.size() != b.clipNames.size() ||
        a.clipInfo != b.clipInfo || a.comicExFront != b.comicExFront)
        return false;
    for (size_t i = 0; i < a.clipNames.size(); ++i)
        if (a.clipNames[i] != b.clipNames[i])
            return false;
    for (size_t l = 0; l < a.keys.size(); ++l)
        if (!SameKeys(a.keys[l], b.keys[l]))
            return false;
    return true;
}

// NaN and the infinities take the fallback, because std::clamp would pass a NaN straight through.
float Clamped(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// The control can report a range from either end; this puts the lower end first.
std::pair<DWORD, DWORD> Ordered(DWORD a, DWORD b) {
    return {std::min(a, b), std::max(a, b)};
}

// The argument carries a pointer to a wide string from the control. Zero means no path and yields
// an empty string.
std::string PathOf(long arg) {
    return arg ? CString(reinterpret_cast<LPCWSTR>(arg)).Utf8() : std::string();
}

} // namespace

// Every event, handled or not, ends with Changed so the host's title and status follow. The result
// is always 0.
int CTimelineController::OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) {
    Answer(nCode, lArg1, dwArg2, lArg3);
    Changed();
    return 0;
}

// The drag tables are checked first, so every code of a row's drag reaches one handler. The add
// range comes next, then the single codes.
void CTimelineController::Answer(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) {
    if (FindDrag(MOVES, nCode)) {
        Move(nCode, lArg1, dwArg2);
        return;
    }
    if (FindDrag(LOOPS, nCode)) {
        Loops(nCode, lArg1, dwArg2);
        return;
    }
    if (FindDrag(SCALES, nCode)) {
        Scale(nCode, lArg1, dwArg2);
        return;
    }
    if (const int t = AddTrack(nCode); t != NO_TRACK) {
        const auto [lo, hi] = Ordered((DWORD)lArg1, dwArg2);
        Add(nCode, lo, hi);
        return;
    }
    switch (nCode) {
    case TMEV_EXPRESSION_LEVEL_DRAG:
    case TMEV_EXPRESSION_LEVEL_DROP:
        Level(nCode, lArg1, dwArg2);
        break;
    case TMEV_WAVE_MARKER_DRAG:
    case TMEV_WAVE_MARKER_DROP:
        // Clamps the marker time to 0..0x7FFFFFFF, so a negative value or one too large for an int
        // is not stored as is.
        m_playMs = (int)std::max(0L, std::min(lArg1, 0x7FFFFFFFL));
        break;
    case TMEV_CUT_WAVE:
    case TMEV_DELETE_WAVE: {
        const auto [lo, hi] = Ordered((DWORD)lArg1, dwArg2);
        CutOrDeleteWave(nCode, lo, hi);
        break;
    }
    case TMEV_CUT_ITEMS:
    case TMEV_DELETE_ITEMS:
        CutOrDeleteItems(nCode, lArg1, dwArg2);
        break;
    case TMEV_COPY:
        // Closes any open drag into its own undo step before the clipboard is filled.
        CommitDrag();
        Copy((int)lArg1);
        break;
    case TMEV_PASTE_AT:
    case TMEV_PASTE_OVER: {
        const auto [lo, hi] = Ordered((DWORD)lArg1, dwArg2);
        Paste(nCode, lo, hi);
        break;
    }
    case TMEV_GROUP: {
        const auto [lo, hi] = Ordered((DWORD)lArg1, dwArg2);
        Group(lo, hi);
        break;
    }
    case TMEV_UNGROUP:
        UnGroup(lArg1, dwArg2);
        break;
    case TMEV_ADD_CLIP:
        AddClip(dwArg2);
        break;
    case TMEV_APPLY_CLIP:
        ApplyClip(dwArg2);
        break;
    case TMEV_DROP_MOTION_CLIP:
        DropMotionClip(dwArg2, lArg3);
        break;
    case TMEV_DROP_QVS:
        DropQvs(lArg3);
        break;
    case TMEV_ZORDER:
        // A nonzero dwArg2 puts the comic effect row in front. When the flag already has that
        // value, Edit records nothing.
        Edit(dwArg2 ? "Comic effect row to the front" : "Comic effect row to the back",
             [&] { m_clip.SetComicExFront(dwArg2 ? 1 : 0); });
        break;
    case TMEV_CLIPBOARD_RESET:
        // Not an edit of the clip, so no undo step is made.
        m_clipboard.Clear();
        break;
    case TMEV_COMIC_SWITCH_TRACK:
        SwitchComicRow(lArg1, dwArg2);
        break;
    case TMEV_INTERACTION_BEGIN:
        // A drag the control ended without a drop (focus lost) is complete by now.
        CommitDrag();
        break;
    case TMEV_CONTEXT_MENU:
        // The host may leave this callback unset; the point is the control's lArg1 and dwArg2.
        if (onContextMenu)
            onContextMenu(CPoint((int)lArg1, (int)dwArg2));
        break;
    default:
        break;
    }
}

BOOL CTimelineController::CanApplyClip() {
    return m_clip.ClipNames().GetSize() > 0;
}

void CTimelineController::GetClipNameList(CStringArray* pList) {
    // A null list is ignored.
    if (pList)
        pList->Copy(m_clip.ClipNames());
}

// --- undo and refresh -------------------------------------------------------------------------

void CTimelineController::Edit(const std::string& label, const std::function<void()>& fn) {
    // Committing an open drag first keeps the drag and this edit as separate undo steps. Without
    // it, the drag's older snapshot would later be pushed over both.
    CommitDrag();
    ClipState before = m_clip.State();
    fn();
    // An edit that changes nothing, such as a paste whose keys were all skipped, leaves the
    // history and the last action as they were.
    if (SameState(before, m_clip.State()))
        return;
    m_history.Push(std::move(before), label);
    m_lastAction = label;
}

void CTimelineController::DragStep(UINT dropCode, bool drop, const std::string& label,
                                   const std::function<void()>& fn) {
    // A step of another drag closes the current one, so two drags never share a snapshot.
    if (m_drag.active && m_drag.dropCode != dropCode)
        CommitDrag();
    // The snapshot is taken on the first step only, so undo returns to the state before the whole
    // drag, not just before its last step.
    if (!m_drag.active)
        m_drag = Drag{true, dropCode, m_clip.State(), label};
    // The undo entry is named by the latest step's label.
    m_drag.label = label;
    fn();
    if (drop)
        CommitDrag();
}

void CTimelineController::CommitDrag() {
    if (!m_drag.active)
        return;
    // m_drag is moved out and reset first, so it is inactive even when the check below returns
    // early.
    Drag drag = std::move(m_drag);
    m_drag = Drag{};
    if (SameState(drag.before, m_clip.State()))
        return;
    m_history.Push(std::move(drag.before), drag.label);
    m_lastAction = drag.label;
}

bool CTimelineController::Undo() {
    return Travel(true);
}

bool CTimelineController::Redo() {
    return Travel(false);
}

bool CTimelineController::Travel(bool back) {
    CommitDrag();
    // The label is read before the move, because the move changes which entry each label
    // describes.
    const std::string label = back ? m_history.UndoLabel() : m_history.RedoLabel();
    ClipState restore;
    if (!(back ? m_history.Undo(m_clip.State(), restore) : m_history.Redo(m_clip.State(), restore)))
        return false;
    // Refresh rebinds the frame, because the edit being undone or redone may have changed the
    // audio length.
    m_clip.Restore(restore);
    Refresh();
    m_lastAction = (back ? "Undo " : "Redo ") + label;
    Changed();
    return true;
}

// For a freshly loaded clip: drops the open drag, the history, the clipboard, the play mark and
// the last action. Then it binds the control to the new record and rebuilds the rows from the
// wave.
void CTimelineController::ResetDocument() {
    m_drag = Drag{};
    m_history.Clear();
    m_clipboard.Clear();
    m_playMs = 0;
    m_lastAction.clear();
    if (m_frame) {
        m_frame->BindData(m_clip.Record(), FALSE);
        m_frame->SetZOrderBtn(m_clip.ComicExFront());
        m_frame->UpdateTimeLine(TMUPDATE_REBUILD, TRACK_WAVE, 0);
    }
    Changed();
}

// Puts the text in the status through m_lastAction, and passes it to the host when a callback is
// set.
void CTimelineController::Notice(const std::string& text) {
    m_lastAction = text;
    if (onNotice)
        onNotice(text);
    Changed();
}

void CTimelineController::Changed() {
    if (onChanged)
        onChanged();
}

void CTimelineController::Update(UINT code, int track) {
    if (m_frame)
        m_frame->UpdateTimeLine(code, (UINT)track, 0);
}

// A new length resets the control's view; a zoomed view is brought back over the same times.
void CTimelineController::Rebind() {
    if (!m_frame)
        return;
    int startMs = 0, endMs = 0;
    // The visible page is read before BindData resets the view.
    const bool paged = m_frame->GetPageRange(startMs, endMs);
    const bool whole = m_frame->CanDoUnZoom() == FALSE;
    m_frame->BindData(m_clip.Record(), TRUE);
    const int duration = (int)DurationMs(m_clip);
    // The zoom comes back only if the view was zoomed and its start is still inside the audio, and
    // its end is cut to the new length. A 2000..6000 ms view after the audio shrank to 5000 ms
    // comes back as 2000..5000.
    if (paged && !whole && startMs < duration)
        m_frame->ZoomSel(startMs, std::min(endMs, duration));
}

void CTimelineController::Refresh() {
    Rebind();
    if (m_frame)
        m_frame->SetZOrderBtn(m_clip.ComicExFront());
    Update(TMUPDATE_REBUILD, TRACK_WAVE);
}

// --- selections -------------------------------------------------------------------------------

std::vector<int> CTimelineController::SelectedHandles(int track, DWORD packed) {
    if (track <= TRACK_WAVE || track >= TRACK_COUNT)
        return {};
    const std::vector<int> handles = KeyHandles(m_clip.Keys(TRACK_LIST[track]));
    const long first = (long)(packed >> 16), last = (long)(packed & 0xFFFF);
    CQVTMTrackBase* row = m_frame ? m_frame->GetTrack(track) : nullptr;
    const bool states = row && (size_t)row->m_arrItems.GetSize() == handles.size();
    std::vector<int> out;
    // Indices past the key count are ignored.
    for (long i = first; i <= last && i < (long)handles.size(); ++i)
        if (!states || row->m_arrItems[(int)i].nState == ITEM_SELECTED)
            out.push_back(handles[(size_t)i]);
    return out;
}

std::vector<int> CTimelineController::FrameSelection(int track) {
    if (!m_frame)
        return {};
    int first = -1, last = -1;
    m_frame->GetFirstAndLastSelectedItemID((UINT)track, first, last, nullptr);
    // A row with no selection reports a negative first index and yields no handles.
    if (first < 0 || last < first)
        return {};
    // The same packing that SelectedHandles unpacks.
    return SelectedHandles(track, (DWORD)first << 16 | (DWORD)last);
}

// After keys moved, the row shows the same keys selected even where they passed other keys.
void CTimelineController::KeepSelected(int track, const std::vector<int>& handles) {
    if (track <= TRACK_WAVE || track >= TRACK_COUNT)
        return;
    CQVTMTrackBase* row = m_frame ? m_frame->GetTrack(track) : nullptr;
    CQVDOMemKey& keys = m_clip.Keys(TRACK_LIST[track]);
    // Works only while the control's row still matches the key list item for item.
    if (!row || handles.empty() || row->m_arrItems.GetSize() != keys.GetKeyCount())
        return;
    // lo and hi become the smallest and largest current index among the moved keys.
    int lo = keys.GetKeyCount(), hi = -1;
    for (int h : handles) {
        const int i = keys.GetIndexBynID((DWORD)h);
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
    int first = -1, last = -1;
    m_frame->GetFirstAndLastSelectedItemID((UINT)track, first, last, nullptr);
    // The selection is set only when its span differs, so a drag step with no reordering leaves it
    // untouched.
    if (hi >= 0 && (first != lo || last != hi))
        m_frame->OnSelectTrackItems(track, lo, hi);
}

// Turns an item index on a row into that key's handle, or -1 when the index is out of range.
int CTimelineController::HandleAt(KeyList list, long index) {
    const std::vector<int> handles = KeyHandles(m_clip.Keys(list));
    return index >= 0 && index < (long)handles.size() ? handles[(size_t)index] : -1;
}

// --- drags ------------------------------------------------------------------------------------

void CTimelineController::Move(UINT code, long deltaMs, DWORD packed) {
    // Answer has already matched code in MOVES, so the lookup cannot fail here. lArg1 is the time
    // offset in ms.
    const DragCodes& m = *FindDrag(MOVES, code);
    const KeyList list = TRACK_LIST[m.track];
    const std::vector<int> handles = SelectedHandles(m.track, packed);
    if (handles.empty())
        return;
    const std::string label =
        "Move " + Count(handles.size(), m.track == TRACK_MOTION_CLIP ? "motion clip" : "key") +
        " on the " + RowName(m.track) + " row";
    // code == m.drop marks the release, which commits the drag's single undo step.
    DragStep(m.drop, code == m.drop, label, [&] {
        std::vector<KeyRef> keys;
        for (int h : handles) {
            keys.push_back({list, h});
            // A motion clip carries the keys grouped into it.
            if (list == KeyList::Motion)
                for (const KeyRef& r : ClipMembers(m_clip, h))
                    keys.push_back(r);
        }
        MoveKeys(m_clip, keys, deltaMs, DurationMs(m_clip));
        Update(code, m.track);
        KeepSelected(m.track, handles);
    });
}

void CTimelineController::Level(UINT code, long level, DWORD packed) {
    const std::vector<int> handles = SelectedHandles(TRACK_EXPRESSION, packed);
    if (handles.empty())
        return;
    // The level is clamped to 0..255 and written to value slot 3 of each selected key; Add gives a
    // new expression key 255.
    const float value = (float)std::clamp(level, 0L, 255L);
    DragStep(TMEV_EXPRESSION_LEVEL_DROP, code == TMEV_EXPRESSION_LEVEL_DROP,
             "Level of " + Count(handles.size(), "expression key"), [&] {
                 CQVDOMemKey& keys = m_clip.Keys(KeyList::Expression);
                 for (int h : handles) {
                     _QVDOMEMFloatKeyEdit k = GetKeyRecord(keys, h);
                     k.fValue[3] = value;
                     keys.SetKey(h, &k);
                 }
                 Update(code, TRACK_EXPRESSION);
             });
}

void CTimelineController::Loops(UINT code, long loops, DWORD index) {
    const DragCodes& d = *FindDrag(LOOPS, code);
    const int track = d.track;
    const bool motion = track == TRACK_MOTION_CLIP;
    const KeyList list = TRACK_LIST[track];
    // Here dwArg2 names a single item, not a packed range.
    const int h = HandleAt(list, (long)index);
    if (h < 0)
        return;
    DragStep(d.drop, code == d.drop, std::string("Loops of a ") + RowName(track), [&] {
        _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(list), h);
        // Motion clips keep their loop count in value slot 2 and comic effects in slot 3, clamped
        // to 1..MAX_LOOPS.
        k.fValue[motion ? 2 : 3] = (float)std::clamp(loops, 1L, MAX_LOOPS);
        m_clip.Keys(list).SetKey(h, &k);
        Update(code, track);
    });
}

// The motion clip row reports the change of scale that brings the block's end to the pointer,
// against the block as drawn, which follows each step; the comic rows draw their blocks at the
// template's length whatever the scale, so their value is the scale itself, relative to normal.
// A drop of 0 (Ctrl released) keeps what the drag reached.
void CTimelineController::Scale(UINT code, long value, DWORD index) {
    const DragCodes& d = *FindDrag(SCALES, code);
    const int track = d.track;
    const bool motion = track == TRACK_MOTION_CLIP;
    const KeyList list = TRACK_LIST[track];
    const int h = HandleAt(list, (long)index);
    if (h < 0)
        return;
    const bool isDrop = code == d.drop;
    DragStep(d.drop, isDrop, std::string("Scale of a ") + RowName(track), [&] {
        if (isDrop && value == 0) {
            Update(code, track);
            return;
        }
        _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(list), h);
        // The long is clamped to plus or minus 65536 before the float conversion.
        const float delta = (float)std::clamp(value, -65536L, 65536L);
        if (motion) {
            // A motion clip at 256 that receives +64 becomes 320. A key with no positive scale
            // stored counts as 256.
            const float now = k.fValue[3] > 0 ? k.fValue[3] : NORMAL_SCALE;
            k.fValue[3] = Clamped(now + delta, MIN_SCALE, MAX_SCALE, NORMAL_SCALE);
        } else {
            // A comic key keeps its scale in slot 4: a value of -128 gives 128, half of normal,
            // and -300 is held at MIN_SCALE.
            k.fValue[4] = Clamped(NORMAL_SCALE + delta, MIN_SCALE, MAX_SCALE, NORMAL_SCALE);
        }
        m_clip.Keys(list).SetKey(h, &k);
        Update(code, track);
    });
}

// --- adds -------------------------------------------------------------------------------------

_QVDOMEMFloatKeyEdit CTimelineController::LibraryKey(int entry, DWORD timeMs, DWORD spanMs) {
    // A cycle of at least 1 ms keeps the division below from being by zero.
    const DWORD cycle = std::max<DWORD>(1, m_clip.ClipInfo(entry).cycleMs);
    _QVDOMEMFloatKeyEdit k{};
    k.dwMask = 255;
    k.dwTime = timeMs;
    // Enough whole cycles to cover spanMs, rounded up and at least one: 2500 ms over a 1000 ms
    // cycle is 3 loops, and a span of 0 is 1.
    k.fValue[2] = (float)std::clamp<DWORD>((spanMs + cycle - 1) / cycle, 1, MAX_LOOPS);
    k.fValue[3] = NORMAL_SCALE;
    k.fValue[5] = (float)entry;
    k.dwLength = cycle;
    return k;
}

void CTimelineController::Add(UINT code, DWORD lo, DWORD hi) {
    const int track = AddTrack(code);
    // There is nothing to add to until a sample position is set and the clip has audio frames.
    if (lo == QV_NO_SAMPLE || FrameCount(m_clip) == 0)
        return;
    // A caret with no end becomes a zero-length range.
    hi = hi == QV_NO_SAMPLE ? lo : hi;
    const DWORD loMs = SamplesToMsAt(m_clip, lo), hiMs = SamplesToMsAt(m_clip, hi);
    if (track == TRACK_WAVE) {
        // A selection inserts silence of its own length; a bare caret inserts ADDED_SILENCE_MS
        // worth.
        const DWORD frames = hi > lo ? hi - lo : MsToSamplesAt(m_clip, ADDED_SILENCE_MS);
        const WAVEFORMATEX& f = m_clip.Format();
        // Silence is 128 for unsigned 8-bit samples and 0 for signed 16-bit samples.
        const std::vector<BYTE> silence((size_t)frames * (f.wBitsPerSample / 8) * f.nChannels,
                                        f.wBitsPerSample == 8 ? 128 : 0);
        // Replacing lo..lo inserts at lo without taking anything out.
        Edit("Insert silence", [&] { SpliceAudio(m_clip, lo, lo, silence); });
        // The audio grew, so the frame is rebound before the wave row is redrawn.
        Rebind();
        Update(code, TRACK_WAVE);
        return;
    }
    const KeyList list = TRACK_LIST[track];
    _QVDOMEMFloatKeyEdit k{};
    k.dwMask = 255;
    k.dwTime = loMs;
    if (list == KeyList::Motion) {
        const int clips = m_clip.ClipNames().GetSize();
        if (clips == 0) {
            Notice("No motion clip in the library to add");
            return;
        }
        // The current library choice is clamped into range, and its loops cover the selected span.
        k = LibraryKey(std::clamp(m_nCurrentClip, 0, clips - 1), loMs, hiMs - loMs);
    } else if (list == KeyList::Comic || list == KeyList::ComicEx) {
        const std::vector<ComicTemplate> templates = m_clip.Templates();
        if (templates.empty()) {
            Notice("No comic template to add");
            return;
        }
        const int t = std::clamp(m_nCurrentTemplate, 0, (int)templates.size() - 1);
        // The loops cover the span in whole plays of the template, rounded up: 1800 ms over a 500
        // ms template is 4 loops.
        const DWORD play = std::max<DWORD>(1, templates[(size_t)t].durationMs);
        k.fValue[2] = (float)t;
        k.fValue[3] = (float)std::clamp<DWORD>((hiMs - loMs + play - 1) / play, 1, MAX_LOOPS);
    } else if (list == KeyList::Expression) {
        // A new expression key starts at full level.
        k.fValue[3] = 255.0f;
    }
    Edit(std::string("Add a key on the ") + RowName(track) + " row",
         [&] { m_clip.Keys(list).AddKey(&k); });
    // The new key becomes the row's selection.
    Update(TMUPDATE_SELECT_NEW, track);
}

// --- cut, copy, paste, delete -----------------------------------------------------------------

void CTimelineController::CutOrDeleteWave(UINT code, DWORD lo, DWORD hi) {
    const DWORD n = FrameCount(m_clip);
    if (lo == QV_NO_SAMPLE || lo >= n)
        return;
    // The control names the last sample rather than the end when the range reaches it.
    const DWORD end = hi + 1 >= n ? n : hi;
    if (code == TMEV_CUT_WAVE) {
        // The open drag is committed before the copy, so it stays its own undo step.
        CommitDrag();
        CopyWave(lo, end);
    }
    // The label gives seconds: 22050 frames at 44100 Hz reads "Cut 0.50 s of audio".
    const double seconds = (double)(end - lo) / std::max<DWORD>(1, m_clip.Format().nSamplesPerSec);
    char label[64];
    std::snprintf(label, sizeof label, "%s %.2f s of audio",
                  code == TMEV_CUT_WAVE ? "Cut" : "Delete", seconds);
    // An empty replacement removes lo..end.
    Edit(label, [&] { SpliceAudio(m_clip, lo, end, {}); });
    Rebind();
    // The caret goes where the audio was taken out; the refresh spreads it to every row.
    if (m_frame)
        m_frame->SetOSSelection((int)SamplesToMsAt(m_clip, lo), (int)SamplesToMsAt(m_clip, lo));
    Update(code, TRACK_WAVE);
}

void CTimelineController::CutOrDeleteItems(UINT code, long kind, DWORD packed) {
    // kind indexes KIND_TRACK; any other value is ignored.
    if (kind < 0 || kind >= (long)std::size(KIND_TRACK))
        return;
    const int track = KIND_TRACK[kind];
    const std::vector<int> handles = SelectedHandles(track, packed);
    if (handles.empty())
        return;
    if (code == TMEV_CUT_ITEMS) {
        CommitDrag();
        // The copy is made outside Edit. The clipboard lives apart from the clip state, so undoing
        // the cut does not empty it.
        CopyItems(track, handles);
    }
    const KeyList list = TRACK_LIST[track];
    Edit(std::string(code == TMEV_CUT_ITEMS ? "Cut " : "Delete ") +
             Count(handles.size(), list == KeyList::Motion ? "motion clip" : "key") + " on the " +
             RowName(track) + " row",
         [&] {
             std::vector<KeyRef> keys;
             for (int h : handles) {
                 keys.push_back({list, h});
                 // Deleting a motion clip also deletes the keys grouped into it.
                 if (list == KeyList::Motion)
                     for (const KeyRef& r : ClipMembers(m_clip, h))
                         keys.push_back(r);
             }
             DeleteKeys(m_clip, keys);
         });
    Update(code, track);
}

void CTimelineController::Copy(int track) {
    if (track == TRACK_WAVE) {
        CQVTMTrackBase* wave = m_frame ? m_frame->GetTrack(TRACK_WAVE) : nullptr;
        // With no wave selection, or an empty one, nothing is copied.
        if (!wave || wave->m_nSelStart == QV_NO_SAMPLE || wave->m_nSelEnd == QV_NO_SAMPLE ||
            wave->m_nSelStart == wave->m_nSelEnd)
            return;
        const auto [lo, hi] = Ordered(wave->m_nSelStart, wave->m_nSelEnd);
        CopyWave(lo, hi);
    } else if (track > TRACK_WAVE && track < TRACK_COUNT) {
        // A keyed row copies what the control shows selected on it.
        CopyItems(track, FrameSelection(track));
    }
}

void CTimelineController::CopyWave(DWORD lo, DWORD hi) {
    // Takes the sample range and each key within its time span on every list. Key times are made
    // relative to the range start, so a paste elsewhere shifts them together.
    m_clipboard.Clear();
    m_clipboard.sourceTrack = TRACK_WAVE;
    m_clipboard.hasAudio = true;
    m_clipboard.format = m_clip.Format();
    m_clipboard.audio = AudioRange(m_clip, lo, hi);
    const DWORD loMs = SamplesToMsAt(m_clip, lo), hiMs = SamplesToMsAt(m_clip, hi);
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        for (const auto& [list, h] : KeysIn(m_clip, (KeyList)l, loMs, hiMs)) {
            _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(list), h);
            k.dwTime -= loMs;
            m_clipboard.keys[(size_t)l].push_back(k);
        }
    }
    m_lastAction = "Copied " + std::to_string(hiMs - loMs) + " ms of audio";
}

void CTimelineController::CopyItems(int track, const std::vector<int>& handles) {
    if (handles.empty())
        return;
    const KeyList list = TRACK_LIST[track];
    std::vector<KeyRef> keys;
    for (int h : handles) {
        keys.push_back({list, h});
        if (list == KeyList::Motion)
            for (const KeyRef& r : ClipMembers(m_clip, h))
                keys.push_back(r);
    }
    // origin is the earliest time among the items and their members: keys at 1200 and 1500 are
    // stored at 0 and 300.
    DWORD origin = 0xFFFFFFFF;
    for (const auto& [l, h] : keys)
        origin = std::min(origin, GetKeyRecord(m_clip.Keys(l), h).dwTime);
    m_clipboard.Clear();
    m_clipboard.sourceTrack = track;
    for (const auto& [l, h] : keys) {
        _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(l), h);
        k.dwTime -= origin;
        m_clipboard.keys[(size_t)l].push_back(k);
    }
    m_lastAction = "Copied " + Count(handles.size(), "item");
}

void CTimelineController::Paste(UINT code, DWORD lo, DWORD hi) {
    // The paste goes to the control's active row, not to the row the copy came from.
    const int target = m_frame ? m_frame->GetActiveTrack() : NO_TRACK;
    if (target < 0 || m_clipboard.Empty() || lo == QV_NO_SAMPLE)
        return;
    // A paste over replaces only when a real range is given; otherwise it inserts at lo.
    const bool over = code == TMEV_PASTE_OVER && hi != QV_NO_SAMPLE && hi > lo;
    const HostClipboard& c = m_clipboard;

    // Which clipboard lists go to which list of the clip.
    std::vector<std::pair<KeyList, KeyList>> lists;
    // The wave row, and a motion clip row taking its own copy, get every list back into the same
    // list. A comic row gets both comic lists into its own. Any other row gets only its own list,
    // so a copy taken from another row adds nothing there.
    if (target == TRACK_WAVE || (target == TRACK_MOTION_CLIP && c.sourceTrack == target)) {
        for (int l = 0; l < KEY_LIST_COUNT; ++l)
            lists.push_back({(KeyList)l, (KeyList)l});
    } else if (target == TRACK_COMIC || target == TRACK_COMIC_EX) {
        lists = {{KeyList::Comic, TRACK_LIST[target]}, {KeyList::ComicEx, TRACK_LIST[target]}};
    } else {
        lists = {{TRACK_LIST[target], TRACK_LIST[target]}};
    }
    if (target == TRACK_WAVE) {
        const WAVEFORMATEX& f = m_clip.Format();
        // Audio pastes only into a clip with the same channel count, rate and sample width.
        if (!c.hasAudio || c.format.nChannels != f.nChannels ||
            c.format.nSamplesPerSec != f.nSamplesPerSec ||
            c.format.wBitsPerSample != f.wBitsPerSample) {
            Notice("The copied audio has another format than this clip's");
            return;
        }
    }
    const size_t templates = m_clip.Templates().size();
    const size_t clips = (size_t)m_clip.ClipNames().GetSize();
    // Keys that name a template or clip the clip no longer has (after an undo) are left out.
    auto usable = [&](KeyList list, const _QVDOMEMFloatKeyEdit& k) {
        if (list == KeyList::Motion)
            return k.fValue[5] >= 0 && k.fValue[5] < (float)clips;
        if (list == KeyList::Comic || list == KeyList::ComicEx)
            return k.fValue[2] >= 0 && k.fValue[2] < (float)templates;
        return true;
    };
    const DWORD at = SamplesToMsAt(m_clip, lo);
    Edit(std::string("Paste on the ") + RowName(target) + " row", [&] {
        if (target == TRACK_WAVE) {
            // The audio replaces lo..hi when pasting over, or is inserted at lo.
            SpliceAudio(m_clip, lo, over ? hi : lo, c.audio);
        } else if (over) {
            std::vector<KeyRef> covered;
            for (const auto& [from, to] : lists)
                for (const KeyRef& r : KeysIn(m_clip, to, at, SamplesToMsAt(m_clip, hi) + 1))
                    covered.push_back(r);
            DeleteKeys(m_clip, covered);
        }
        for (const auto& [from, to] : lists) {
            for (_QVDOMEMFloatKeyEdit k : c.keys[(size_t)from]) {
                if (!usable(to, k))
                    continue;
                // The shift is done in 64 bits and held at 0xFFFFFFFF, so a time never wraps.
                k.dwTime = (DWORD)std::min<uint64_t>((uint64_t)k.dwTime + at, 0xFFFFFFFFu);
                m_clip.Keys(to).AddKey(&k);
            }
        }
    });
    // Only an audio paste changes the length that the frame is bound to.
    if (target == TRACK_WAVE)
        Rebind();
    Update(code, target);
}

// --- motion clips -----------------------------------------------------------------------------

void CTimelineController::Group(DWORD lo, DWORD hi) {
    // Each key in the span on a list that can join a clip gets QVDOMEM_KEY_NO_RANGE_SELECT. A
    // library entry is then added, named one past the current count ("Group 3" when two names
    // exist), with the span as its cycle, so its new key covers the span in exactly one loop.
    if (lo == QV_NO_SAMPLE || hi == QV_NO_SAMPLE)
        return;
    const DWORD loMs = SamplesToMsAt(m_clip, lo), hiMs = SamplesToMsAt(m_clip, hi);
    if (hiMs <= loMs)
        return;
    Edit("Group into a motion clip", [&] {
        for (int l = 0; l < KEY_LIST_COUNT; ++l) {
            const KeyList list = (KeyList)l;
            if (!CanJoinClip(list))
                continue;
            for (const auto& [ignored, h] : KeysIn(m_clip, list, loMs, hiMs)) {
                _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(list), h);
                k.dwFlags |= QVDOMEM_KEY_NO_RANGE_SELECT;
                m_clip.Keys(list).SetKey(h, &k);
            }
        }
        const int entry = m_clip.AddLibraryClip(
            CString::FromUtf8("Group " + std::to_string(m_clip.ClipNames().GetSize() + 1)),
            MotionClipInfo{hiMs - loMs, {}});
        const _QVDOMEMFloatKeyEdit k = LibraryKey(entry, loMs, hiMs - loMs);
        m_clip.Keys(KeyList::Motion).AddKey(&k);
    });
    Update(TMEV_GROUP, TRACK_MOTION_CLIP);
}

void CTimelineController::UnGroup(long first, DWORD last) {
    if (first < 0 || (long)last < first)
        return;
    const std::vector<int> handles =
        SelectedHandles(TRACK_MOTION_CLIP, (DWORD)first << 16 | (last & 0xFFFF));
    if (handles.empty())
        return;
    Edit("Ungroup " + Count(handles.size(), "motion clip"), [&] {
        // Members are unflagged before their motion clip keys are deleted, while ClipMembers can
        // still find them from those keys.
        for (int h : handles) {
            for (const auto& [list, key] : ClipMembers(m_clip, h)) {
                _QVDOMEMFloatKeyEdit k = GetKeyRecord(m_clip.Keys(list), key);
                k.dwFlags &= ~QVDOMEM_KEY_NO_RANGE_SELECT;
                m_clip.Keys(list).SetKey(key, &k);
            }
        }
        for (int h : handles)
            m_clip.Keys(KeyList::Motion).DeleteKey(h);
    });
    Update(TMEV_UNGROUP, TRACK_MOTION_CLIP);
}

// Adds the clip as it now plays (its scale folded into the cycle) to the library as a new
// entry, which the clip then names.
void CTimelineController::AddClip(DWORD index) {
    const int h = HandleAt(KeyList::Motion, (long)index);
    if (h < 0)
        return;
    CQVDOMemKey& clips = m_clip.Keys(KeyList::Motion);
    Edit("Add a motion clip to the library", [&] {
        _QVDOMEMFloatKeyEdit k = GetKeyRecord(clips, h);
        const int names = m_clip.ClipNames().GetSize();
        // A name index that is out of range or NaN gives -1, and the name then starts from "Clip".
        const int from = (int)Clamped(k.fValue[5], -1, (float)names - 1, -1);
        const std::string base = from >= 0 ? m_clip.ClipNames()[from].Utf8() : "Clip";
        const float scale = k.fValue[3] > 0
                                ? Clamped(k.fValue[3], MIN_SCALE, MAX_SCALE, NORMAL_SCALE)
                                : NORMAL_SCALE;
        // A 1000 ms cycle at scale 384 folds to 1500 ms. The key is then reset to normal scale, so
        // it plays at the same length.
        const DWORD cycle = (DWORD)std::max(1.0, std::round(k.dwLength * (double)scale / 256.0));
        const int entry = m_clip.AddLibraryClip(
            CString::FromUtf8(base + " " + std::to_string(names + 1)), MotionClipInfo{cycle, {}});
        k.fValue[5] = (float)entry;
        k.fValue[3] = NORMAL_SCALE;
        k.dwLength = cycle;
        clips.SetKey(h, &k);
    });
    Update(TMEV_ADD_CLIP, TRACK_MOTION_CLIP);
}

void CTimelineController::ApplyClip(DWORD pos) {
    const int clips = m_clip.ClipNames().GetSize();
    if (clips == 0 || pos == QV_NO_SAMPLE)
        return;
    // The current library choice is clamped into range. A span of 0 gives the new key a single
    // loop at pos.
    const int entry = std::clamp(m_nCurrentClip, 0, clips - 1);
    Edit("Apply the motion clip " + m_clip.ClipNames()[entry].Utf8(), [&] {
        const _QVDOMEMFloatKeyEdit k = LibraryKey(entry, SamplesToMsAt(m_clip, pos), 0);
        m_clip.Keys(KeyList::Motion).AddKey(&k);
    });
    Update(TMEV_APPLY_CLIP, TRACK_MOTION_CLIP);
}

void CTimelineController::DropMotionClip(DWORD pos, long pathArg) {
    const std::string path = PathOf(pathArg);
    if (path.empty() || pos == QV_NO_SAMPLE)
        return;
    ClipFileKind kind;
    _QVDOMEMFloatKeyEdit record{};
    std::string error;
    if (!ReadClipFile(path, kind, record, error)) {
        Notice("Cannot use the dropped file: " + error);
        return;
    }
    if (kind != ClipFileKind::MotionClip) {
        Notice("The dropped file " + path + " is not a motion clip file");
        return;
    }
    // Values from outside: loops and scale kept in range, everything else as stored.
    for (float& v : record.fValue)
        v = std::isfinite(v) ? v : 0.0f;
    // Loops are held within 1..MAX_LOOPS, and a scale that is not positive becomes normal before
    // it is clamped.
    record.fValue[2] = Clamped(record.fValue[2], 1, (float)MAX_LOOPS, 1);
    if (!(record.fValue[3] > 0))
        record.fValue[3] = NORMAL_SCALE;
    record.fValue[3] = Clamped(record.fValue[3], MIN_SCALE, MAX_SCALE, NORMAL_SCALE);
    record.dwMask = 255;
    record.dwTime = SamplesToMsAt(m_clip, pos);
    const std::string name = std::filesystem::path(path).stem().string();
    Edit("Drop the motion clip " + name, [&] {
        int entry = -1;
        // A file already in the library is found by its path and reused. Any new entry is added
        // inside Edit, so an undo removes it with the key.
        for (int i = 0; i < m_clip.ClipNames().GetSize() && entry < 0; ++i)
            if (m_clip.ClipInfo(i).file == path)
                entry = i;
        if (entry < 0)
            entry = m_clip.AddLibraryClip(CString::FromUtf8(name),
                                          MotionClipInfo{record.dwLength, path});
        record.fValue[5] = (float)entry;
        m_clip.Keys(KeyList::Motion).AddKey(&record);
    });
    Update(TMEV_DROP_MOTION_CLIP, TRACK_MOTION_CLIP);
}

void CTimelineController::DropQvs(long pathArg) {
    const std::string path = PathOf(pathArg);
    if (path.empty())
        return;
    ClipFileKind kind;
    _QVDOMEMFloatKeyEdit record{};
    std::string error;
    // Only reports what happened; the clip and its history stay as they were.
    if (!ReadClipFile(path, kind, record, error))
        Notice("Cannot use the dropped file: " + error);
    else
        Notice("The dropped QVS file " + path +
               " holds nothing this host can place on the timeline");
}

void CTimelineController::SwitchComicRow(long source, DWORD packed) {
    if (source != TRACK_COMIC && source != TRACK_COMIC_EX)
        return;
    // The selection moves to the other of the two comic rows.
    const int dest = source == TRACK_COMIC ? TRACK_COMIC_EX : TRACK_COMIC;
    const std::vector<int> handles = SelectedHandles((int)source, packed);
    if (handles.empty())
        return;
    Edit("Move " + Count(handles.size(), "comic effect") + " to the other comic row", [&] {
        CQVDOMemKey& from = m_clip.Keys(TRACK_LIST[source]);
        CQVDOMemKey& to = m_clip.Keys(TRACK_LIST[dest]);
        for (int h : handles) {
            const _QVDOMEMFloatKeyEdit k = GetKeyRecord(from, h);
            // Each key is read, deleted from its row and added to the other with its values
            // unchanged.
            from.DeleteKey(h);
            to.AddKey(&k);
        }
    });
    // The effects arrive selected in their new row.
    Update(TMUPDATE_SELECT_NEW, dest);
}
