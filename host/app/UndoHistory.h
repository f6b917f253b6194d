#pragma once

// Undo and redo as whole clip states, and whether the clip differs from its saved state.

#include "host/document/ProjectClip.h"

#include <cstdint>
#include <string>
#include <vector>

class CUndoHistory {
public:
    // An edit from before to the clip's current state.
    void Push(ClipState before, std::string label);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    const std::string& UndoLabel() const;
    const std::string& RedoLabel() const;
    // Given the current state, the state to go back (forward) to; false when there is none.
    bool Undo(ClipState current, ClipState& restore);
    bool Redo(ClipState current, ClipState& restore);

    bool IsModified() const { return m_state != m_saved; }
    void MarkSaved() { m_saved = m_state; }
    // A new document: nothing to undo, nothing modified.
    void Clear();

    static constexpr size_t MAX_STEPS = 200;

private:
    struct Step {
        ClipState state;
        std::string label;
        uint64_t id; // the state's identity, for the modified flag
    };
    std::vector<Step> m_undo, m_redo;
    uint64_t m_state = 0;
    uint64_t m_saved = 0;
    uint64_t m_next = 1;
};
