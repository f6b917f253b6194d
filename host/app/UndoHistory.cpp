/*
 * Holds whole clip states on undo and redo stacks, each tagged with the identity number of the
 * state it restores, so IsModified only compares the current identity with the saved one.
 */
#include "UndoHistory.h"

void CUndoHistory::Push(ClipState before, std::string label) {
    // The before state keeps the current identity; the edited clip gets a fresh one below, and any
    // redo is dropped.
    m_undo.push_back({std::move(before), std::move(label), m_state});
    if (m_undo.size() > MAX_STEPS)
        m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_state = m_next++;
}

const std::string& CUndoHistory::UndoLabel() const {
    static const std::string none;
    return m_undo.empty() ? none : m_undo.back().label;
}

const std::string& CUndoHistory::RedoLabel() const {
    static const std::string none;
    return m_redo.empty() ? none : m_redo.back().label;
}

bool CUndoHistory::Undo(ClipState current, ClipState& restore) {
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // The current clip moves to the opposite stack under its own identity, so returning to the
    // saved state clears the modified flag.
    m_redo.push_back({std::move(current), step.label, m_state});
    m_state = step.id;
    restore = std::move(step.state);
    return true;
}

bool CUndoHistory::Redo(ClipState current, ClipState& restore) {
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back({std::move(current), step.label, m_state});
    m_state = step.id;
    restore = std::move(step.state);
    return true;
}

void CUndoHistory::Clear() {
    m_undo.clear();
    m_redo.clear();
    m_state = m_saved = 0;
    m_next = 1;
}
