// A real OLE drag for the drop-target tests: DoDragDrop from the calling
// thread (OLE initialised) with a data object holding a text, dropped where
// the pointer stands after a given number of the drop source's questions.
#pragma once

#include <afxwin.h>
#include <afxole.h>

#include <string>
#include <vector>

#include "platform/afx/testing/RealInput.h"

namespace afxtest {

// Offers one text as CF_TEXT in global memory.
class TextDataObject : public IDataObject
{
public:
    explicit TextDataObject(const std::string& text) : m_text(text) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_nRefs; } // lives on the test's stack
    STDMETHODIMP GetData(FORMATETC* pFE, STGMEDIUM* pMedium) override
    {
        if (QueryGetData(pFE) != S_OK)
            return DV_E_FORMATETC;
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
        if (h == nullptr)
            return E_OUTOFMEMORY;
        memcpy(::GlobalLock(h), m_text.c_str(), m_text.size() + 1);
        ::GlobalUnlock(h);
        pMedium->tymed = TYMED_HGLOBAL;
        pMedium->hGlobal = h;
        pMedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* pFE) override
    {
        return pFE != nullptr && pFE->cfFormat == CF_TEXT && (pFE->tymed & TYMED_HGLOBAL) != 0 ? S_OK
                                                                                               : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override
    {
        if (pOut != nullptr)
            pOut->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::string m_text;
    ULONG m_nRefs = 1;
};

// Keeps the drag going for a number of questions, then drops.
class DropAfterSource : public IDropSource
{
public:
    explicit DropAfterSource(int nQuestions) : m_nLeft(nQuestions) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *ppv = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_nRefs; }
    STDMETHODIMP QueryContinueDrag(BOOL, DWORD) override { return --m_nLeft > 0 ? S_OK : DRAGDROP_S_DROP; }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    int m_nLeft;
    ULONG m_nRefs = 1;
};

// Drags the text from the pointer's place at ptScreen and drops it there;
// the effect the drop answered (DROPEFFECT_NONE when nothing took it).
inline DWORD DragTextAndDrop(POINT ptScreen, const std::string& text, DWORD dwAllowed, int nQuestions = 4)
{
    realinput::MoveTo(ptScreen);
    TextDataObject data(text);
    DropAfterSource source(nQuestions);
    DWORD dwEffect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(&data, &source, dwAllowed, &dwEffect);
    return hr == DRAGDROP_S_DROP ? dwEffect : DROPEFFECT_NONE;
}

// Notes the calls it gets (a run of DragOver once), the windows and the
// last point they name, and the text dropped; answers enter and over with
// the given effect.
class RecordingDropTarget : public COleDropTarget
{
public:
    DROPEFFECT answer = DROPEFFECT_COPY;
    std::vector<std::string> calls;
    std::vector<CWnd*> windows;
    CPoint lastPoint;
    std::string dropped;
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD, CPoint point) override
    {
        Note("enter", pWnd, point);
        return pData->IsDataAvailable(CF_TEXT) ? answer : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) override
    {
        if (calls.empty() || calls.back() != "over")
            Note("over", pWnd, point);
        return answer;
    }
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT, CPoint point) override
    {
        Note("drop", pWnd, point);
        if (HGLOBAL h = pData->GetGlobalData(CF_TEXT)) {
            dropped = static_cast<const char*>(::GlobalLock(h));
            ::GlobalUnlock(h);
            ::GlobalFree(h);
        }
        return TRUE;
    }
    void OnDragLeave(CWnd* pWnd) override { Note("leave", pWnd, lastPoint); }

private:
    void Note(const char* what, CWnd* pWnd, CPoint point)
    {
        calls.push_back(what);
        windows.push_back(pWnd);
        lastPoint = point;
    }
};


} // namespace afxtest
