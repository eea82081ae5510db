// OLE drop targets and the data object they are handed.
#include <afxole.h>

/////////////////////////////////////////////////////////////////////////////
// COleDataObject

COleDataObject::COleDataObject() : m_lpDataObject(nullptr), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject()
{
    Release();
}

// Takes no reference of its own. With bAutoRelease TRUE the caller hands one over, and Release
// gives it back later. The previous object is let go first.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Drops the pointer without releasing it, so any reference held here passes to the caller.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT p = m_lpDataObject;
    m_lpDataObject = nullptr;
    return p;
}

void COleDataObject::Release()
{
    // The member is emptied before the COM call, so code that re-enters this object during
    // p->Release() finds nothing to release again.
    LPDATAOBJECT p = Detach();
    if (p != nullptr && m_bAutoRelease)
        p->Release();
}

namespace {

// A format supplied by the caller replaces cfFormat altogether. The default asks for the whole
// content (index -1) in global memory.
FORMATETC HGlobalFormat(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (lpFormatEtc != nullptr)
        return *lpFormatEtc;
    FORMATETC fe = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return fe;
}

} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == nullptr)
        return FALSE;
    FORMATETC fe = HGlobalFormat(cfFormat, lpFormatEtc);
    // QueryGetData asks about the format without transferring any data.
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == nullptr)
        return nullptr;
    FORMATETC fe = HGlobalFormat(cfFormat, lpFormatEtc);
    // Overrides the medium even in a caller's format, because the copy below can handle global
    // memory only.
    fe.tymed = TYMED_HGLOBAL;
    STGMEDIUM stg = {};
    if (FAILED(m_lpDataObject->GetData(&fe, &stg)))
        return nullptr;
    if (stg.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&stg);
        return nullptr;
    }
    // The medium may belong to the data object: the caller gets a copy of its own.
    SIZE_T cb = ::GlobalSize(stg.hGlobal);
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    void* pFrom = ::GlobalLock(stg.hGlobal);
    void* pTo = hCopy != nullptr ? ::GlobalLock(hCopy) : nullptr;
    // Both locks must have succeeded before copying. The unlocks and the release of the medium
    // come ahead of the failure test, so they happen on either outcome.
    if (pFrom != nullptr && pTo != nullptr)
        memcpy(pTo, pFrom, cb);
    if (pTo != nullptr)
        ::GlobalUnlock(hCopy);
    if (pFrom != nullptr)
        ::GlobalUnlock(stg.hGlobal);
    ::ReleaseStgMedium(&stg);
    // The new block is freed only on failure; on success it belongs to the caller.
    if (pFrom == nullptr || pTo == nullptr) {
        if (hCopy != nullptr)
            ::GlobalFree(hCopy);
        return nullptr;
    }
    return hCopy;
}

/////////////////////////////////////////////////////////////////////////////
// COleDropTarget

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::COleDropTarget() : m_hWnd(nullptr), m_xDropTarget(this), m_dropEffectLast(DROPEFFECT_NONE) {}

COleDropTarget::~COleDropTarget()
{
    // The qualified name fixes the call to this class's version. Without a registration it does
    // nothing, so an earlier Revoke does no harm.
    COleDropTarget::Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time: a second Register returns FALSE until Revoke has
    // cleared m_hWnd.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || m_hWnd != nullptr)
        return FALSE;
    // The external lock is taken before the registration and undone if that fails, so the two
    // exist together or not at all.
    if (FAILED(::CoLockObjectExternal(&m_xDropTarget, TRUE, FALSE)))
        return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->GetSafeHwnd(), &m_xDropTarget))) {
        ::CoLockObjectExternal(&m_xDropTarget, FALSE, TRUE);
        return FALSE;
    }
    m_hWnd = pWnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd == nullptr)
        return;
    ::RevokeDragDrop(m_hWnd);
    ::CoLockObjectExternal(&m_xDropTarget, FALSE, TRUE);
    m_hWnd = nullptr;
    m_dataObject.Release();
}

// The default handlers refuse everything, so a derived class must override them to accept a drop.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // This value means "not handled" and makes Drop fall back to OnDrop. DROPEFFECT_NONE would
    // instead count as a final answer.
    return (DROPEFFECT)-1;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

// OLE passes screen coordinates while the handlers expect client ones. Without a registered window
// the point is returned unconverted.
CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    POINT p = {pt.x, pt.y};
    if (m_hWnd != nullptr)
        ::ScreenToClient(m_hWnd, &p);
    return CPoint(p);
}

// Common path of DragEnter and DragOver. On entry *pdwEffect holds the effects the source allows,
// on return the one chosen here.
HRESULT COleDropTarget::AnswerPosition(bool bEnter, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == nullptr)
        return E_INVALIDARG;
    CWnd* pWnd = GetWindow();
    const CPoint point = ClientPoint(pt);
    // Scrolling is asked first. If the answer contains DROPEFFECT_SCROLL, OnDragEnter or
    // OnDragOver is not called for this position.
    DROPEFFECT effect = OnDragScroll(pWnd, grfKeyState, point);
    if ((effect & DROPEFFECT_SCROLL) == 0)
        effect = bEnter ? OnDragEnter(pWnd, &m_dataObject, grfKeyState, point)
                        : OnDragOver(pWnd, &m_dataObject, grfKeyState, point);
    // Only what the source allows, and scrolling.
    effect &= (*pdwEffect | DROPEFFECT_SCROLL);
    // Kept without the scroll bit, since Drop uses it as the default effect. If the source allows
    // only copy (1) and the handler answers copy and move (3), 1 remains.
    m_dropEffectLast = effect & ~DROPEFFECT_SCROLL;
    *pdwEffect = effect;
    return S_OK;
}

STDMETHODIMP COleDropTarget::CDropTargetInterface::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *ppv = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleDropTarget::CDropTargetInterface::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                             DWORD* pdwEffect)
{
    // Attach with TRUE will release the object later, so a reference is added for it here. The
    // object is kept because DragOver does not receive one.
    if (pDataObj != nullptr)
        pDataObj->AddRef();
    m_pOwner->m_dataObject.Attach(pDataObj, TRUE);
    m_pOwner->m_dropEffectLast = DROPEFFECT_NONE;
    return m_pOwner->AnswerPosition(true, grfKeyState, pt, pdwEffect);
}

STDMETHODIMP COleDropTarget::CDropTargetInterface::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    return m_pOwner->AnswerPosition(false, grfKeyState, pt, pdwEffect);
}

STDMETHODIMP COleDropTarget::CDropTargetInterface::DragLeave()
{
    // The handler runs before the release, so m_dataObject still holds the dragged data during
    // OnDragLeave.
    m_pOwner->OnDragLeave(m_pOwner->GetWindow());
    m_pOwner->m_dataObject.Release();
    m_pOwner->m_dropEffectLast = DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP COleDropTarget::CDropTargetInterface::Drop(IDataObject* pDataObj, DWORD, POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == nullptr)
        return E_INVALIDARG;
    COleDropTarget* pOwner = m_pOwner;
    if (pDataObj != nullptr)
        pDataObj->AddRef();
    pOwner->m_dataObject.Attach(pDataObj, TRUE);
    CWnd* pWnd = pOwner->GetWindow();
    const CPoint point = pOwner->ClientPoint(pt);
    // The effect last answered while dragging becomes the default for the drop; it has to be read
    // before the reset below.
    const DROPEFFECT dropDefault = pOwner->m_dropEffectLast;
    DROPEFFECT effect = pOwner->OnDropEx(pWnd, &pOwner->m_dataObject, dropDefault, *pdwEffect, point);
    // OnDrop only says yes or no. After a last answer of copy (1), TRUE reports 1 to the source
    // and FALSE reports DROPEFFECT_NONE.
    if (effect == (DROPEFFECT)-1)
        effect = pOwner->OnDrop(pWnd, &pOwner->m_dataObject, dropDefault, point) ? dropDefault : DROPEFFECT_NONE;
    *pdwEffect = effect;
    // Released only after both handlers have had their turn, as they read the dropped data through
    // this member.
    pOwner->m_dataObject.Release();
    pOwner->m_dropEffectLast = DROPEFFECT_NONE;
    return S_OK;
}
