#pragma once

// The reference host's answers to the control's events: each edits the clip, is recorded for
// undo, and is followed by the refresh the control expects. Drag steps edit the clip as the
// pointer moves so the rows follow it; a whole drag is one undo step.

#include "HostClipboard.h"
#include "UndoHistory.h"

#include "frame/QVTMFrame.h"
#include "host/document/ClipEdits.h"

#include <functional>
#include <string>

class CTimelineController : public CQVTMEventInterface {
public:
    CTimelineController(CProjectClip& clip, CUndoHistory& history)
        : m_clip(clip), m_history(history) {}

    // The control showing the clip; NULL for none. Does not bind.
    void Attach(CQVTMFrame* frame) { m_frame = frame; }
    CQVTMFrame* Frame() const { return m_frame; }

    int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override;
    BOOL CanApplyClip() override;
    void GetClipNameList(CStringArray* pList) override;

    bool Undo();
    bool Redo();
    // Ends an open drag as an undo step; before saving or undoing.
    void CommitDrag();
    bool IsModified() const { return m_drag.active || m_history.IsModified(); }
    // After the clip was replaced: forget the history, the clipboard and the drag, and bind.
    void ResetDocument();

    // Where playback starts, as the wave marker left it.
    int PlayPositionMs() const { return m_playMs; }
    // The last edit, for a status line.
    const std::string& LastAction() const { return m_lastAction; }
    // The clip of the library that Apply Clip and adds on the motion clip row use, and the comic
    // template of adds on the comic rows.
    int m_nCurrentClip = 0;
    int m_nCurrentTemplate = 0;
    // Told of requests the host refuses (a dropped file it cannot use ...).
    std::function<void(const std::string&)> onNotice;
    // Shows the header column's menu at a screen point.
    std::function<void(CPoint)> onContextMenu;
    // Told after every event, undo and redo, for a title or status line.
    std::function<void()> onChanged;
    // Text becomes the last action, and onNotice hears it.
    void Notice(const std::string& text);

    const HostClipboard& Clipboard() const { return m_clipboard; }

private:
    struct Drag {
        bool active = false;
        UINT dropCode = 0;
        ClipState before;
        std::string label;
    };

    // Runs an edit as one undo step; nothing is recorded when the clip did not change.
    void Edit(const std::string& label, const std::function<void()>& fn);
    // One step of a drag family named by its drop code.
    void DragStep(UINT dropCode, bool drop, const std::string& label,
                  const std::function<void()>& fn);
    void Answer(UINT nCode, long lArg1, DWORD dwArg2, long lArg3);
    void Changed();
    // Undo (back) or redo: the clip as the history held it.
    bool Travel(bool back);
    void Update(UINT code, int track);
    void Rebind();
    void Refresh();

    // Handles of the selected keys of a row from an event's packed item range; with the row's
    // items at hand, only those in the selected state.
    std::vector<int> SelectedHandles(int track, DWORD packed);
    std::vector<int> FrameSelection(int track);
    void KeepSelected(int track, const std::vector<int>& handles);
    int HandleAt(KeyList list, long index);

    void Move(UINT code, long deltaMs, DWORD packed);
    void Level(UINT code, long level, DWORD packed);
    void Loops(UINT code, long loops, DWORD index);
    void Scale(UINT code, long value, DWORD index);
    void Add(UINT code, DWORD lo, DWORD hi);
    void CutOrDeleteWave(UINT code, DWORD lo, DWORD hi);
    void CutOrDeleteItems(UINT code, long kind, DWORD packed);
    void Copy(int track);
    void CopyWave(DWORD lo, DWORD hi);
    void CopyItems(int track, const std::vector<int>& handles);
    void Paste(UINT code, DWORD lo, DWORD hi);
    void Group(DWORD lo, DWORD hi);
    void UnGroup(long first, DWORD last);
    void AddClip(DWORD index);
    void ApplyClip(DWORD pos);
    void DropMotionClip(DWORD pos, long pathArg);
    void DropQvs(long pathArg);
    void SwitchComicRow(long source, DWORD packed);

    _QVDOMEMFloatKeyEdit LibraryKey(int entry, DWORD timeMs, DWORD spanMs);

    CProjectClip& m_clip;
    CUndoHistory& m_history;
    CQVTMFrame* m_frame = nullptr;
    HostClipboard m_clipboard;
    Drag m_drag;
    int m_playMs = 0;
    std::string m_lastAction;
};
