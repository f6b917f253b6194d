#pragma once

// The timeline control: a child window with a scroll strip over ten rows on one time axis and a
// header column at their left. The host drives it through these operations and receives every
// gesture as an event.

#include "OleDropWndTarget.h"
#include "QVTMEventInterface.h"
#include "QVTMFrameEventInterface.h"
#include "scrollbar/QVTMScrollEventInterface.h"
#include "support/ResourceDLL.h"

#include "qvdatalib/QVDOMemRecords.h"
#include "qvplatform/gdi.h"
#include "qvplatform/wnd.h"

class CQVTMScroll;
class CQVTMTrackBase;
class CQVTMOSWave;
class CQVTMOSExpression;
class CQVTMOSMotionClip;

// Host ids of SetTrackVisible.
enum : int {
    TRACKID_VISEME = 1,
    TRACKID_MOTION_CLIP = 2,
    TRACKID_CAMERA = 3,
    TRACKID_EXPRESSION = 4,
    TRACKID_EXPRESSION_LEVELS = 5,
    TRACKID_HEAD = 6,
    TRACKID_EYES = 7,
    TRACKID_SHOULDER = 8,
    TRACKID_COMIC = 9,
    TRACKID_COMIC_EX = 10,
};

// One clipboard record per row: what the host's clipboard may paste there.
struct _QVTMCLIPBOARD {
    BOOL bHasCopy;
    DWORD dwPastePos;   // lower end of the last paste target
    DWORD dwCopyLength; // wave row: samples of the copied range
};
static_assert(sizeof(_QVTMCLIPBOARD) == 12);

class QV_EXPORT CQVTMFrame : public CWnd,
                             public CQVTMScrollEventInterface,
                             public CQVTMFrameEventInterface {
public:
    static constexpr int HEADER_WIDTH = 120;
    static constexpr int SCROLL_HEIGHT = 9;

    CQVTMFrame();
    ~CQVTMFrame() override;

    // Window and layout.
    BOOL ApplyWindow(CWnd* pParent, CRect* pRect);
    void AddTrack(int nTrack, int nPos);
    void OnResize(CRect& rc);
    BOOL Show(BOOL bShow);
    void SetTrackVisible(int nId, BOOL bVisible);
    void SetMinWndHeight(int nHeight);
    void UpdateTrack();
    void GetVisbleWndRect(CRect& rc);
    void SetWndFocus();
    void WaitForUpdate(BOOL bPlaying);
    void Refresh(int);

    // Binding and time model.
    BOOL BindData(_QVDOMemClip* pClip, BOOL bKeepView);
    void UpdateTimeLine(UINT nCode, UINT nTrack, LONG lParam);
    DWORD GetStartSample() override;
    DWORD GetEndSample() override;
    BOOL GetPageRange(int& nStartMs, int& nEndMs);
    int GetActiveTrack();
    int GetActiveAnimationTrack();

    // Zoom and scroll.
    void ZoomIn();
    void ZoomOut();
    void UnZoom();
    void ZoomSel();
    void ZoomSel(int nStartMs, int nEndMs);
    BOOL CanDoZoomSel();
    BOOL CanDoZoomIn();
    BOOL CanDoZoomOut();
    BOOL CanDoUnZoom();
    void OnScroll(DWORD dwStart, DWORD dwEnd) override;
    void OnResetScroll(DWORD dwStart, DWORD dwLength) override;

    // Selection, play and overlap position.
    void OnSelectStart(int nTrack, DWORD dwSample, BOOL bSilent) override;
    void OnSelectEnd(int nTrack, DWORD dwSample, BOOL bSilent) override;
    void OnSelectRelease(int nTrack, BOOL bKeep) override;
    void OnSelectTrackItems(int nTrack, int nFirst, int nLast) override;
    void OnTrackPosition(int nTrack, DWORD dwSample) override;
    void OnRelease(int nTrack) override;
    void GetPlayPosition(DWORD& dwPos);
    BOOL SetPlayPosition(int nMs);
    BOOL SetOverlapPosition(int nMs);
    void CopyGraph(UINT nMode);
    BOOL GetOSSelection(int& nStartMs, int& nEndMs);
    BOOL SetOSSelection(int nStartMs, int nEndMs);
    BOOL GetTrackSelection(UINT nTrack, int& nStartMs, int& nEndMs);
    void GetFirstAndLastSelectedItemID(UINT nTrack, int& nFirst, int& nLast,
                                       CArray<int, int>* pStates);

    // Header column and its z-order button.
    void SetZOrderBtn(int nFront);
    BOOL ZOrderBtnHitTest(CPoint& pt);

    // Host events.
    void RegistInterface(CQVTMEventInterface* pInterface);
    int OnEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override;
    void GetClipNameList(CStringArray* pList) override;

    // Editing and motion clip queries the rows ask for.
    int CanDoAdd(UINT nTrack) override;
    int CanDoCut() override;
    int CanDoCopy() override;
    int CanDoPaste() override;
    int CanDoDelete() override;
    int CutTrack(UINT nTrack) override;
    int CopyTrack(UINT nTrack, BOOL bNotify) override;
    int PasteTrack(UINT nTrack) override;
    int IsOnMotionClip(DWORD dwStart, DWORD dwEnd) override;
    void* GetMotionClipItem() override;
    void UpdateKeyStatebyClip(UINT nTrack) override;

    // Editing commands; callers ask the matching query first.
    void ResetClipboard();
    void DeleteTrack(UINT nTrack);
    void AddItem(UINT nTrack);
    void GroupTrack();
    void UnGroupTrack();
    void AddMotionClip();
    void ApplyMotionClip();
    BOOL CanDoGroup();
    BOOL CanDoUnGroup();
    BOOL CanDoAddClip();
    BOOL CanDoApplyClip();
    BOOL CanDoProperty();
    BOOL CanDoProfile();

    // The context menu of the active row, at a screen point.
    void EditMenu(CPoint ptScreen) override;

    // Clip files dragged onto the frame. nX is an x in the motion clip row.
    int LoadDragFile(const wchar_t* pszPath, _QVDOMEMFloatKeyEdit& key, int& nType);
    void AddDragClipKey(int nX, _QVDOMEMFloatKeyEdit& key);
    DWORD MoveDragClipKey(int nX);
    void DeleteDragClipKey();
    void DropMotionClip(DWORD dwPos, long lParam);
    void DropQVS(long lParam);
    void GetDragFileInfo(int& bLoaded, int& nType) override;
    // Takes the temporary key out of the data without touching the rows, for a drag that ends
    // with the frame.
    void DiscardDragKey();

    // For tests and tools: the rows and the scroll bar.
    CQVTMTrackBase* GetTrack(int nTrack) const {
        return nTrack >= 0 && nTrack < 10 ? m_pTrack[nTrack] : nullptr;
    }
    CQVTMScroll* GetScroll() const { return m_pScroll; }

    CQVTMScroll* m_pScroll = nullptr;
    CQVTMTrackBase* m_pTrack[10] = {};
    _QVDOMemClip* m_pClip = nullptr;
    int m_nHeaderWidth = HEADER_WIDTH;
    CString m_strMenuText[11];
    int m_nDisplayOrder[10] = {};
    CRect m_rcLayout;
    COleDropWndTarget m_DropTarget;
    CQVTMEventInterface* m_pEventInterface = nullptr;
    CResourceDLL m_ResourceDLL;
    DWORD m_dwSampleCount = 0;
    CBitmap* m_pHeaderBitmap[11] = {};
    BOOL m_bDblClk = FALSE;
    int m_nDragKey = -1;
    int m_nDragKeyIndex = -1;
    _QVTMCLIPBOARD m_Clipboard[10] = {};
    int m_nZOrderBtn = 3;
    CImageList m_ImageList;
    int m_nMinWndHeight = 240;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

private:
    CQVTMOSWave* Wave() const;
    CQVTMOSExpression* Expression() const;
    CQVTMOSMotionClip* MotionClip() const;
    // The rows and the scroll bar exist: ApplyWindow has run. Every operation that reaches them
    // is refused before.
    bool IsApplied() const { return m_pScroll != nullptr; }
    // A clip with audio is bound.
    bool HasAudio() const { return m_pClip && m_pClip->pWave; }
    // A clip with at least 10 ms of audio is bound: the gate of every event and query.
    bool IsEditable() const;
    void MarkLastVisible();
    int ComputeMinThumbWidth(bool capToBar) const;
    void PushWindow(DWORD dwStart, DWORD dwEnd);
    // UpdateItems(nMode) on every row, the motion clip row last.
    void RefreshItems(int nMode);
    void ClearSelections();
    // Clears every range and makes nTrack the only active row; its item states survive the
    // rebuild, the others follow the (empty) selection.
    void ActivateOnly(int nTrack);
    void RefreshItemsFocused(int nTrack);
    // After a clip was applied or dropped: select it and put the caret after it.
    void SelectAfterNewClip();
    void EdgeDrag(int nMode, int nFrom, int nTo);
    void EndZoom();
    // Bar pixels of the wave row's selection ends; false for an empty range.
    bool WaveSelectionPixels(int& ps, int& pe);
    CRect ZOrderButtonRect();
    // Ends the hover look of the z-order button.
    void EndHover();
    bool HasSelectedItem(int nTrack) const;
    // Sample under an x of the motion clip row, in the row's visible window.
    int64_t DragSample(int nX);
    DWORD DragKeyTime(int64_t nSample) const;
    // Both ends cleared and no row active, the motion clip row rebuilt last.
    void DeactivateAll();

    // The key list that holds the temporary key of a dragged clip file.
    CQVDOMemKey* m_pDragKeys = nullptr;
};
