#include "QVTMFrame.h"

#include "tracks/QVTMOSMotionClip.h"

// Editing commands arrive with the clipboard; until then every command is unavailable.
int CQVTMFrame::CanDoAdd(UINT) {
    return 0;
}
int CQVTMFrame::CanDoCut() {
    return 0;
}
int CQVTMFrame::CanDoCopy() {
    return 0;
}
int CQVTMFrame::CanDoPaste() {
    return 0;
}
int CQVTMFrame::CanDoDelete() {
    return 0;
}
int CQVTMFrame::CutTrack(UINT) {
    return 0;
}
int CQVTMFrame::CopyTrack(UINT, BOOL) {
    return 0;
}
int CQVTMFrame::PasteTrack(UINT) {
    return 0;
}
