// A property sheet whose pages are chosen in a tree on its left side instead
// of a row of tabs; the selected page lies in a page frame with an optional
// caption bar. A page title "Parent::Child" puts the page under an inner
// tree node "Parent" (write "\::" for a literal "::" and "\\" for a
// backslash in front of a separator).
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizableSheet.h"
#include "widgets/PropPageFrame.h"
#include "widgets/WidgetMessages.h"

class CTreePropSheet : public CExtNCW<CExtResizablePropertySheet>
{
    DECLARE_DYNAMIC(CTreePropSheet)
public:
    enum
    {
        IDC_PAGE_TREE = 32494,
        IDC_PAGE_FRAME = 0xFFFF,
        IDC_MEASURE_TAB = 0x1234
    };

    // nSelectPage: the page shown first; -1 selects the tree's root item.
    CTreePropSheet(LPCTSTR pszCaption = NULL, CWnd* pParentWnd = NULL, int nSelectPage = 0);
    ~CTreePropSheet() override;

    // Set-up before the sheet window exists (FALSE once it does).
    BOOL SetTreeViewMode(BOOL bTreeViewMode = TRUE, BOOL bPageCaption = FALSE, BOOL bTreeImages = FALSE);
    BOOL SetTreeWidth(int nWidth);
    static BOOL SetPageIcon(CPropertyPage* pPage, HICON hIcon);
    static BOOL SetPageIconById(CPropertyPage* pPage, UINT nIconId);
    // Exactly two images: inner nodes without page, pages without an icon of their own.
    BOOL SetTreeDefaultImages(CImageList* pImages);
    // Both default images from one 16x16 icon of the resource handle.
    BOOL SetTreeDefaultIconById(UINT nIconId);
    // Text shown for a node without page; one "%s" takes the node's text.
    void SetEmptyPageText(LPCTSTR lpszText);
    // DrawText flags of that text; only once the page frame exists (after OnInitDialog).
    DWORD SetEmptyPageTextFormat(DWORD dwFormat);

    BOOL IsTreeViewMode() const { return m_bTreeViewMode; }
    int GetTreeWidth() const { return m_nPageTreeWidth; }
    CString GetEmptyPageText() const { return m_strEmptyPageMessage; }
    CTreeCtrl* GetPageTreeControl() { return m_pwndPageTree; }
    CPropPageFrame* GetFrameControl() { return m_pFrame; }
    // The caption height measured from a tab item (0 before OnInitDialog).
    int GetCaptionHeight() const { return m_pFrame != NULL ? m_pFrame->GetCaptionBarHeight() : 0; }

    // Navigation.
    void ActivateNextPage();
    void ActivatePreviousPage();
    BOOL SelectPageTreeItem(int nPage);
    BOOL SelectCurrentPageTreeItem();
    HTREEITEM FindPageTreeItem(int nPage, HTREEITEM hItem = TVI_ROOT);
    BOOL KillActiveCurrentPage();
    void RefillPageTree();
    void UpdateCaption();

    // Splits the first element off a page path; strPath keeps the rest.
    static CString SplitPagePath(CString& strPath);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    virtual CString FormatEmptyPageMessage(LPCTSTR lpszFormat, LPCTSTR lpszItemText);
    virtual CTreeCtrl* CreatePageTree();
    virtual CPropPageFrame* CreatePageFrame();

    HTREEITEM CreatePageTreeItem(LPCTSTR lpszPath, HTREEITEM hParent = TVI_ROOT);
    BOOL FillTabImageList();
    void MoveChildWindows(int nDx, int nDy, BOOL bSkipFrame);
    HWND GetTabHwnd() const;
    // The current page window when it exists and is visible.
    BOOL IsPageVisible();

    // The page message's default handling, then the tree rebuilt.
    LRESULT DefaultAndRefill();

    afx_msg void OnDestroy();
    afx_msg LRESULT OnAddPage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemovePage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCurSelId(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIsDialogMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPageTreeSelChanging(NMHDR* pNotifyStruct, LRESULT* plResult);
    afx_msg void OnPageTreeSelChanged(NMHDR* pNotifyStruct, LRESULT* plResult);
    afx_msg LRESULT OnSelectItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPropPageFrame* m_pFrame;
    BOOL m_bTreeViewMode;
    CTreeCtrl* m_pwndPageTree;
    BOOL m_bPageTreeSelChangedActive;
    BOOL m_bPageCaption;
    BOOL m_bTreeImages;
    CImageList m_Images;
    CImageList m_DefaultImages;
    CString m_strEmptyPageMessage;
    int m_nPageTreeWidth;
    int m_nSelectPage;
    // The tab control's list made by FillTabImageList, freed with the sheet.
    // Kept apart from the sheet's own list, which the sheet frees itself:
    // freeing the tab control's list blindly would free that one twice.
    HIMAGELIST m_hTabImages;
};

// Base of the pages of a tree property sheet: the page frame paints the
// background that the page's themed controls inherit.
class CTreeExtResizablePropertyPage : public CExtResizablePropertyPage
{
    DECLARE_DYNAMIC(CTreeExtResizablePropertyPage)
public:
    CTreeExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CTreeExtResizablePropertyPage() override;

protected:
    afx_msg LRESULT OnPaintInheritedBackground(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
