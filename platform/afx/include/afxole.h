// OLE drag and drop: a window registered as a drop target sees the drags over
// it through the overridable operations of its COleDropTarget; the dragged
// data arrives as a COleDataObject.
#pragma once

#include <afxwin.h>
#include <ole2.h>

// The DROPEFFECT_ bits of a drag.
typedef DWORD DROPEFFECT;

/////////////////////////////////////////////////////////////////////////////
// COleDataObject: the dragged (or pasted) data object, attached for a while.

class COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();

    // bAutoRelease: the object's reference is released on Release or destruction.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    LPDATAOBJECT GetIDataObject() const { return m_lpDataObject; }

    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // A copy of the data in global memory, which the caller frees; nullptr: not available.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

private:
    LPDATAOBJECT m_lpDataObject;
    BOOL m_bAutoRelease;

    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;
};

/////////////////////////////////////////////////////////////////////////////
// COleDropTarget: Register makes a window a drop target (OLE must be
// initialised on its thread); the object must outlive the registration.
// Points are client coordinates of the registered window.

class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* pWnd);
    // Also done by the destructor.
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // (DROPEFFECT)-1: not handled here, OnDrop is asked.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // Asked before OnDragEnter and OnDragOver; an answer with DROPEFFECT_SCROLL takes their place.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND GetRegisteredHwnd() const { return m_hWnd; }

private:
    // The COM face that OLE calls; it lives and dies with this object.
    class CDropTargetInterface : public IDropTarget
    {
    public:
        explicit CDropTargetInterface(COleDropTarget* pOwner) : m_pOwner(pOwner) {}
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragLeave)() override;
        STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

    private:
        COleDropTarget* m_pOwner;
    };
    friend class CDropTargetInterface;

    HWND m_hWnd;
    CDropTargetInterface m_xDropTarget;
    COleDataObject m_dataObject;
    DROPEFFECT m_dropEffectLast;

    CWnd* GetWindow() const { return CWnd::FromHandle(m_hWnd); }
    CPoint ClientPoint(POINTL pt) const;
    // Moves the answer for one position (enter or over) into *pdwEffect.
    HRESULT AnswerPosition(bool bEnter, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
};
