/*
 * Builds the right-click popup for the active row. Cut, copy, paste and delete come first, each
 * enabled by its CanDo check, followed by the commands that fit the row. The chosen command is
 * then dispatched to the same frame methods the host can call. Command numbers double as indexes
 * into the labels loaded by the constructor. OnRButtonUp does not open the menu itself; it reports
 * the click to the host as a bracketed series of events in screen coordinates.
 */
#include "QVTMFrame.h"
#include "QVTMPopupMenu.h"

#include "tracks/QVTMTrackBase.h"

namespace {
// Menu commands; each is also the index of its label in m_strMenuText.
enum : UINT {
    // Values start at 1 so that 0, which ShowMenu yields when nothing is chosen, matches no
    // command.
    CMD_CUT = 1,
    CMD_COPY,
    CMD_PASTE,
    CMD_DELETE,
    CMD_GROUP,
    CMD_UNGROUP,
    CMD_ADD_CLIP,
    CMD_APPLY_CLIP,
    CMD_PROPERTY,
    CMD_PROFILE,
};
} // namespace

void CQVTMFrame::EditMenu(CPoint ptScreen) {
    if (!IsApplied())
        return;
    CQVTMPopupMenu menu;
    for (UINT id = CMD_CUT; id <= CMD_DELETE; ++id)
        menu.AddSubMenu(id, m_strMenuText[id]);
    menu.SetItemEnable(CMD_CUT, CanDoCut());
    menu.SetItemEnable(CMD_COPY, CanDoCopy());
    menu.SetItemEnable(CMD_PASTE, CanDoPaste());
    menu.SetItemEnable(CMD_DELETE, CanDoDelete());

    const int t = GetActiveTrack();
    // With no active row the menu is built but never shown.
    if (t < 0)
        return;
    auto add = [&](UINT id, BOOL enabled) {
        menu.AddSubMenu(id, m_strMenuText[id]);
        menu.SetItemEnable(id, enabled);
    };
    menu.AddSeparater();
    // The expression row gets profile and property, the head, eyes, shoulder and camera rows get
    // profile only, the motion clip row gets its grouping and clip commands, and any other row
    // gets property.
    switch (t) {
    case TRACK_EXPRESSION:
        add(CMD_PROFILE, CanDoProperty());
        menu.AddSeparater();
        add(CMD_PROPERTY, CanDoProperty());
        break;
    case TRACK_HEAD:
    case TRACK_EYES:
    case TRACK_SHOULDER:
    case TRACK_CAMERA:
        add(CMD_PROFILE, CanDoProperty());
        break;
    case TRACK_MOTION_CLIP:
        add(CMD_GROUP, CanDoGroup());
        add(CMD_UNGROUP, CanDoUnGroup());
        add(CMD_ADD_CLIP, CanDoAddClip());
        add(CMD_APPLY_CLIP, CanDoApplyClip());
        menu.AddSeparater();
        add(CMD_PROPERTY, CanDoProperty());
        break;
    default:
        add(CMD_PROPERTY, CanDoProperty());
        break;
    }

    // Any result that is not a command number falls to the default case and does nothing.
    const int chosen = menu.ShowMenu(ptScreen.x, ptScreen.y, this);
    switch (chosen) {
    case CMD_CUT:
        CutTrack((UINT)t);
        break;
    case CMD_COPY:
        CopyTrack((UINT)t, TRUE);
        break;
    case CMD_PASTE:
        PasteTrack((UINT)t);
        break;
    case CMD_DELETE:
        DeleteTrack((UINT)t);
        break;
    case CMD_GROUP:
        GroupTrack();
        break;
    case CMD_UNGROUP:
        UnGroupTrack();
        break;
    case CMD_ADD_CLIP:
        AddMotionClip();
        break;
    case CMD_APPLY_CLIP:
        ApplyMotionClip();
        break;
    case CMD_PROPERTY:
    case CMD_PROFILE:
        // Property and profile are handled by the row itself, which receives the command number.
        m_pTrack[t]->OnMenuCommand((UINT)chosen);
        break;
    default:
        break;
    }
}

void CQVTMFrame::OnRButtonUp(UINT nFlags, CPoint point) {
    OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    CPoint screen = point;
    ClientToScreen(&screen);
    // The position is sent in screen coordinates, between TMEV_INTERACTION_BEGIN and
    // TMEV_CONTEXT_MENU_DONE.
    OnEvent(TMEV_CONTEXT_MENU, screen.x, (DWORD)screen.y, 0);
    OnEvent(TMEV_CONTEXT_MENU_DONE, 0, 0, 0);
    CWnd::OnRButtonUp(nFlags, point);
}
