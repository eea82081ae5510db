// Documents that keep dialog panes beside their views, the pane that attaches
// itself to such a document, and the document manager of the secondary UI
// threads.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxtempl.h>

class CDialogEx;

class CDocumentEx : public CDocument
{
    DECLARE_DYNCREATE(CDocumentEx)

public:
    CDocumentEx();
    ~CDocumentEx() override;

    // Called after a pane was attached.
    virtual void OnChangedDialogList() {}
    virtual POSITION GetFirstDialogPosition() const { return m_dialogList.GetHeadPosition(); }
    // The pane at rPosition; advances rPosition. NULL position gives NULL.
    virtual CDialogEx* GetNextDialog(POSITION& rPosition) const;

    void AddDialog(CDialogEx* pDialog);
    // Detaches the pane without notification.
    void RemoveDialog(CDialogEx* pDialog);
    void InitialUpdateDialogs();
    // Updates every pane that lies inside pWnd (at any depth).
    void UpdateDialogsInWindow(CWnd* pWnd);
    void UpdateViews(CView* pSender, LPARAM lHint, CObject* pHint, BOOL bNurSichtbare);
    void UpdateDialogs(CWnd* pSender, LPARAM lHint, CObject* pHint, BOOL bNurSichtbare);
    int GetDialogCount() const { return (int)m_dialogList.GetCount(); }

protected:
    CTypedPtrList<CPtrList, CDialogEx*> m_dialogList;
};

class CDialogEx : public CDialog
{
    DECLARE_DYNCREATE(CDialogEx)

public:
    CDialogEx();
    CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CDialogEx() override;

    CDocumentEx* GetDocument() const { return m_pDocument; }

    // Shows the pane; unless hidden or minimised it is updated once.
    virtual BOOL ShowDialog(int nCmdShow);
    virtual void OnUpdate(CWnd* pSender, LPARAM lHint, CObject* pHint);
    // Member values to the controls, then OnUpdate.
    virtual void OnInitialUpdate();

protected:
    CDocumentEx* m_pDocument;

    friend class CDocumentEx;
};

class CDocManagerEx : public CDocManager
{
    DECLARE_DYNAMIC(CDocManagerEx)

public:
    CDocManagerEx();
    ~CDocManagerEx() override;

    // Opens the file (or activates the document that has it open already);
    // hides the base operation. NULL path: invalid-argument exception.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName, BOOL bMakeVisible);
    using CDocManager::OpenDocumentFile;
};
