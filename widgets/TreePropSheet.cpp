/*
 * Replaces a property sheet's tab strip with a tree while keeping the hidden tab control as the
 * source of page order, texts and images. Tab texts are paths split at "::", so the tree can hold
 * inner nodes with no page; an item's data is its page index or -1. A choice in the tree becomes
 * PSM_SETCURSEL, and a PSM_SETCURSEL from elsewhere is carried back to the tree, with
 * m_bPageTreeSelChangedActive ending the loop between the two. Tree mode and width must be set
 * before the window exists, OnInitDialog builds the controls and OnDestroy frees them. The page
 * class borrows the frame's painting for its own background.
 */
#include "widgets/TreePropSheet.h"

// Only the theme owner's version data and the inherited-background request are used here.
#include "toolkit/paint/ExtPaintManager.h"

// The runtime class data is what lets a page recognise this sheet as its parent through
// DYNAMIC_DOWNCAST in OnPaintInheritedBackground.
IMPLEMENT_DYNAMIC(CTreePropSheet, CExtResizablePropertySheet)
IMPLEMENT_DYNAMIC(CTreeExtResizablePropertyPage, CExtResizablePropertyPage)

BEGIN_MESSAGE_MAP(CTreePropSheet, CExtNCW<CExtResizablePropertySheet>)
ON_WM_DESTROY()
ON_MESSAGE(PSM_ADDPAGE, OnAddPage)
ON_MESSAGE(PSM_REMOVEPAGE, OnRemovePage)
ON_MESSAGE(PSM_SETCURSEL, OnSetCurSel)
ON_MESSAGE(PSM_SETCURSELID, OnSetCurSelId)
ON_MESSAGE(PSM_ISDIALOGMESSAGE, OnIsDialogMessage)
ON_NOTIFY(TVN_SELCHANGINGA, CTreePropSheet::IDC_PAGE_TREE, OnPageTreeSelChanging)
ON_NOTIFY(TVN_SELCHANGINGW, CTreePropSheet::IDC_PAGE_TREE, OnPageTreeSelChanging)
ON_NOTIFY(TVN_SELCHANGEDA, CTreePropSheet::IDC_PAGE_TREE, OnPageTreeSelChanged)
ON_NOTIFY(TVN_SELCHANGEDW, CTreePropSheet::IDC_PAGE_TREE, OnPageTreeSelChanged)
ON_REGISTERED_MESSAGE(WM_CTREEPROPSHEET_SELECTITEM, OnSelectItem)
END_MESSAGE_MAP()

CTreePropSheet::CTreePropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, int nSelectPage)
    : CExtNCW<CExtResizablePropertySheet>(pszCaption, pParentWnd, (UINT)0), m_pFrame(NULL), m_bTreeViewMode(TRUE),
      m_pwndPageTree(NULL), m_bPageTreeSelChangedActive(FALSE), m_bPageCaption(FALSE), m_bTreeImages(FALSE),
      m_nPageTreeWidth(150), m_nSelectPage(nSelectPage), m_hTabImages(NULL)
{}

CTreePropSheet::~CTreePropSheet()
{
    // m_Images is normally empty by now, since OnDestroy deletes it. m_DefaultImages outlives the
    // window, so a sheet opened again still has its default icons.
    m_Images.DeleteImageList();
    m_DefaultImages.DeleteImageList();
}

/////////////////////////////////////////////////////////////////////////////
// Set-up

BOOL CTreePropSheet::SetTreeViewMode(BOOL bTreeViewMode, BOOL bPageCaption, BOOL bTreeImages)
{
    // OnInitDialog reads these flags once to lay out the sheet, so a change after creation is
    // refused.
    if (GetSafeHwnd() != NULL)
        return FALSE;
    m_bTreeViewMode = bTreeViewMode;
    // The other two flags matter only with a tree and keep their former values when tree mode is
    // turned off.
    if (bTreeViewMode) {
        m_bPageCaption = bPageCaption;
        m_bTreeImages = bTreeImages;
    }
    return TRUE;
}

BOOL CTreePropSheet::SetTreeWidth(int nWidth)
{
    // The width is built into the layout by OnInitDialog, so it too is fixed once the window
    // exists. It includes the 5 pixel gap beside the tree: the default 150 gives a tree 145 pixels
    // wide.
    if (GetSafeHwnd() != NULL)
        return FALSE;
    m_nPageTreeWidth = nWidth;
    return TRUE;
}

BOOL CTreePropSheet::SetPageIcon(CPropertyPage* pPage, HICON hIcon)
{
    // Only the page's own structure changes here; FillTabImageList reads it during OnInitDialog,
    // so the icon must be set before then. The handle is stored as it is and must stay valid until
    // that time. FillTabImageList tests PSP_USEHICON before PSP_USEICONID, which matters because
    // hIcon and pszIcon share storage.
    pPage->m_psp.dwFlags |= PSP_USEHICON;
    pPage->m_psp.hIcon = hIcon;
    return TRUE;
}

BOOL CTreePropSheet::SetPageIconById(CPropertyPage* pPage, UINT nIconId)
{
    // LoadIcon returns a shared icon that needs no DestroyIcon, so its handle can stay in the
    // page.
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconId));
    if (hIcon == NULL)
        return FALSE;
    return SetPageIcon(pPage, hIcon);
}

BOOL CTreePropSheet::SetTreeDefaultImages(CImageList* pImages)
{
    // Exactly two images are needed: the first is for inner nodes without a page, the second for
    // pages without an icon of their own. A rejected list leaves the current defaults in place.
    if (pImages == NULL || pImages->GetSafeHandle() == NULL || pImages->GetImageCount() != 2)
        return FALSE;
    m_DefaultImages.DeleteImageList();
    // This overload of Create duplicates the list, so the caller still owns and frees its own.
    m_DefaultImages.Create(pImages);
    if (GetSafeHwnd() != NULL)
        RefillPageTree();
    return TRUE;
}

BOOL CTreePropSheet::SetTreeDefaultIconById(UINT nIconId)
{
    // Loaded without LR_SHARED, the icon belongs to this method and is destroyed once the list
    // holds its copies.
    HICON hIcon =
        (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    if (hIcon == NULL)
        return FALSE;
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The same picture is added twice, to serve both inner nodes and pages and to meet the
    // two-image rule of SetTreeDefaultImages.
    images.Add(hIcon);
    images.Add(hIcon);
    ::DestroyIcon(hIcon);
    return SetTreeDefaultImages(&images);
}

void CTreePropSheet::SetEmptyPageText(LPCTSTR lpszText)
{
    // The text is used by the next UpdateCaption that finds no visible page; its first "%s" is
    // replaced by the selected node's text.
    m_strEmptyPageMessage = lpszText;
}

DWORD CTreePropSheet::SetEmptyPageTextFormat(DWORD dwFormat)
{
    // The format is kept by the frame, so before OnInitDialog has made one the call changes
    // nothing and returns 0.
    if (m_pFrame == NULL)
        return 0;
    DWORD dwPrevFormat = m_pFrame->GetMessageFormat();
    m_pFrame->SetMessageFormat(dwFormat);
    return dwPrevFormat;
}

/////////////////////////////////////////////////////////////////////////////
// Overridables

CString CTreePropSheet::FormatEmptyPageMessage(LPCTSTR lpszFormat, LPCTSTR lpszItemText)
{
    // The node text goes in for the first "%s" and "%%" gives "%"; any other
    // specifier stays as written, so a format can never read an argument that
    // is not there.
    CString strResult, strFormat(lpszFormat);
    // bDone lets only the first "%s" be replaced. With the item text "Disk", "100%% of %s: %s"
    // becomes "100% of Disk: %s". A single "%" at the end is copied as it stands, because no
    // character follows it.
    BOOL bDone = FALSE;
    for (int i = 0; i < strFormat.GetLength(); i++) {
        TCHAR c = strFormat[i];
        if (c == _T('%') && i + 1 < strFormat.GetLength()) {
            TCHAR n = strFormat[i + 1];
            if (n == _T('%')) {
                strResult += _T('%');
                i++;
                continue;
            }
            if (n == _T('s') && !bDone) {
                strResult += lpszItemText;
                bDone = TRUE;
                i++;
                continue;
            }
        }
        strResult += c;
    }
    return strResult;
}

CTreeCtrl* CTreePropSheet::CreatePageTree()
{
    // An override must return an object made with new whose window is not yet created:
    // OnInitDialog creates the window and OnDestroy deletes the object.
    return new CTreeCtrl;
}

CPropPageFrame* CTreePropSheet::CreatePageFrame()
{
    // The same ownership holds as for CreatePageTree: OnInitDialog calls CreateFrame on the result
    // and OnDestroy deletes it.
    return new CPropPageFrameDefault;
}

/////////////////////////////////////////////////////////////////////////////
// Helpers

HWND CTreePropSheet::GetTabHwnd() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    // The tab control is asked for on each call instead of being cached, so callers get NULL once
    // it is gone.
    HWND hTab = (HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    return hTab != NULL && ::IsWindow(hTab) ? hTab : NULL;
}

BOOL CTreePropSheet::IsPageVisible()
{
    // IsWindowVisible also looks at the parents, so this is FALSE while the sheet itself is
    // hidden, not only after KillActiveCurrentPage has hidden the page.
    HWND hPage = GetSafeHwnd() != NULL ? (HWND)SendMessage(PSM_GETCURRENTPAGEHWND) : NULL;
    return hPage != NULL && ::IsWindow(hPage) && ::IsWindowVisible(hPage);
}

void CTreePropSheet::MoveChildWindows(int nDx, int nDy, BOOL bSkipFrame)
{
    // The frame is looked up once, to be left out when bSkipFrame is set. The tree is not created
    // until after the calls in OnInitDialog, so it is not moved by them.
    HWND hFrame = m_pFrame != NULL && m_pFrame->GetFrameWnd() != NULL ? m_pFrame->GetFrameWnd()->GetSafeHwnd() : NULL;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (bSkipFrame && h == hFrame)
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        // GetWindowRect gives screen coordinates, while MoveWindow expects a child's position in
        // the client area of its parent.
        ScreenToClient(&rc);
        rc.OffsetRect(nDx, nDy);
        ::MoveWindow(h, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }
}

BOOL CTreePropSheet::FillTabImageList()
{
    HWND hTab = GetTabHwnd();
    if (hTab == NULL)
        return FALSE;
    HIMAGELIST hImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (hImages == NULL)
        return FALSE;
    BOOL bResult = TRUE;
    // Icons are added in page order and pages without one are skipped: if only pages 0 and 2 have
    // icons, they become images 0 and 1. The tab items' own image indices are not changed here, so
    // they have to follow the same numbering.
    for (int i = 0; i < GetPageCount() && bResult; i++) {
        const PROPSHEETPAGE& psp = GetPage(i)->m_psp;
        HICON hIcon = NULL;
        if ((psp.dwFlags & PSP_USEHICON) != 0)
            hIcon = psp.hIcon;
        else if ((psp.dwFlags & PSP_USEICONID) != 0)
            hIcon = ::LoadIcon(AfxGetResourceHandle(), psp.pszIcon);
        else
            continue;
        // One icon that can't be added gives up the whole list, because leaving it out would shift
        // the index of every later icon.
        if (hIcon == NULL || ImageList_AddIcon(hImages, hIcon) < 0)
            bResult = FALSE;
    }
    if (!bResult) {
        ImageList_Destroy(hImages);
        return FALSE;
    }
    // The list replaced here (if any) is the sheet's own, which the sheet
    // frees itself when it closes: deleting it here would free it twice.
    // This one is freed in OnDestroy.
    TabCtrl_SetImageList(hTab, hImages);
    // A non-NULL handle tells OnDestroy that the tab control holds a list made here and that it
    // has to be freed.
    m_hTabImages = hImages;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Initialisation

BOOL CTreePropSheet::OnInitDialog()
{
    // A tree sheet is not resizable by the user.
    ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    ShowSizeGripper(false);
    if (m_bTreeViewMode) {
        // One row of tabs: the hidden tab control gives the page rectangle.
        if (HWND hTabControl = GetTabHwnd())
            ::SetWindowLong(hTabControl, GWL_STYLE, ::GetWindowLong(hTabControl, GWL_STYLE) & ~TCS_MULTILINE);
        // An image list has one size for all its images. It is 16 by 16 unless the default images
        // set another, so that they fit in unscaled.
        int cx = 16, cy = 16;
        IMAGEINFO ii = {};
        if (m_DefaultImages.GetSafeHandle() != NULL && m_DefaultImages.GetImageInfo(0, &ii)) {
            cx = ii.rcImage.right - ii.rcImage.left;
            cy = ii.rcImage.bottom - ii.rcImage.top;
        }
        m_Images.DeleteImageList();
        m_Images.Create(cx, cy, ILC_COLOR32 | ILC_MASK, 0, 1);
    }

    BOOL bResult = CExtNCW<CExtResizablePropertySheet>::OnInitDialog();

    HWND hTab = GetTabHwnd();
    // Without tree mode the work ends here and the sheet keeps its ordinary tabs.
    if (!m_bTreeViewMode || hTab == NULL)
        return bResult;
    FillTabImageList();

    ::ShowWindow(hTab, SW_HIDE);
    ::EnableWindow(hTab, FALSE);
    // The frame takes over the rectangle of the tab control, which is still valid though the
    // control is now hidden.
    CRect rectFrame;
    ::GetWindowRect(hTab, &rectFrame);
    ScreenToClient(&rectFrame);

    m_pFrame = CreatePageFrame();
    if (m_pFrame == NULL)
        AfxThrowMemoryException();
    m_pFrame->CreateFrame(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rectFrame, this, IDC_PAGE_FRAME);
    m_pFrame->ShowCaptionBar(m_bPageCaption);

    // Room for the tree on the left.
    CRect rectSheet;
    // The sheet grows by the tree's width, then its children, the new frame among them, move right
    // by the same amount. That leaves a free strip on the left.
    GetWindowRect(&rectSheet);
    rectSheet.right += m_nPageTreeWidth;
    SetWindowPos(NULL, 0, 0, rectSheet.Width(), rectSheet.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    CenterWindow();
    MoveChildWindows(m_nPageTreeWidth, 0, FALSE);
    if (g_PaintManager.m_osVerData.dwMajorVersion == 6 && g_PaintManager.m_osVerData.dwMinorVersion == 0)
        MoveChildWindows(5, 5, TRUE);

    // rectFrame still holds the frame's place from before the move, which is now the free strip.
    // With a width of 150 the tree takes 145 pixels and leaves 5 between itself and the frame.
    CRect rectTree(rectFrame);
    rectTree.right = rectTree.left + m_nPageTreeWidth - 5;

    // The caption is as high as a tab item.
    int nCaptionHeight = 0;
    // A temporary tab control with one empty item is made just to measure the item's height. If it
    // can't be created, the height stays 0 and the adjustments below move nothing.
    CTabCtrl wndTabCtrl;
    if (wndTabCtrl.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rectFrame, this, IDC_MEASURE_TAB)) {
        wndTabCtrl.InsertItem(0, _T(""));
        CRect rectItem(0, 0, 0, 0);
        wndTabCtrl.GetItemRect(0, &rectItem);
        nCaptionHeight = rectItem.Height();
        wndTabCtrl.DestroyWindow();
    }
    m_pFrame->SetCaptionBarHeight(nCaptionHeight);

    // Without a caption the height of the tab row is given back. The frame loses it at the top and
    // then moves up with the other children, so its top edge stays put and its bottom edge rises.
    if (!m_bPageCaption) {
        CWnd* pFrameWnd = m_pFrame->GetFrameWnd();
        CRect rc;
        pFrameWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.top += nCaptionHeight;
        pFrameWnd->MoveWindow(&rc);
        MoveChildWindows(0, -nCaptionHeight, FALSE);
        rectTree.bottom -= nCaptionHeight;
        GetWindowRect(&rectSheet);
        // The sheet shrinks by the same height, split between both edges to keep it centred. For a
        // height of 21 the top moves down 10 and the bottom moves up 11.
        rectSheet.top += nCaptionHeight / 2;
        rectSheet.bottom -= nCaptionHeight - nCaptionHeight / 2;
        // Only a child sheet is placed in its parent's client coordinates; a
        // pop-up sheet is placed on the screen, whatever its owner.
        if ((GetStyle() & WS_CHILD) != 0 && GetParent() != NULL)
            GetParent()->ScreenToClient(&rectSheet);
        MoveWindow(&rectSheet);
    }

    rectTree.bottom -= 1;
    m_pwndPageTree = CreatePageTree();
    if (m_pwndPageTree == NULL)
        AfxThrowMemoryException();
    m_pwndPageTree->CreateEx(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, _T("SysTreeView32"), _T("PageTree"),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT
                                 | TVS_SHOWSELALWAYS | TVS_TRACKSELECT,
                             rectTree, this, IDC_PAGE_TREE);
    // The tree uses these lists without owning them, so m_Images must outlive the tree window;
    // OnDestroy keeps that order. RefillPageTree changes the list in place, so it need not be set
    // again.
    if (m_bTreeImages) {
        m_pwndPageTree->SetImageList(&m_Images, TVSIL_NORMAL);
        m_pwndPageTree->SetImageList(&m_Images, TVSIL_STATE);
    }

    RefillPageTree();
    int nCurSel = TabCtrl_GetCurSel(hTab);
    if (nCurSel > -1)
        SelectPageTreeItem(nCurSel);

    // Pages already anchored keep their place right of the tree.
    for (auto* pPair = m_mapAnchors.PGetFirstAssoc(); pPair != NULL; pPair = m_mapAnchors.PGetNextAssoc(pPair)) {
        // A handle with no permanent CWnd object gives NULL and is left alone. For a page both
        // offsets move by the same amount, which shifts it without changing its width.
        CWnd* pWnd = CWnd::FromHandlePermanent(pPair->key);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
            pPair->value.m_szLeftTopOffset.cx += m_nPageTreeWidth;
            pPair->value.m_szRightBottomOffset.cx += m_nPageTreeWidth;
        }
    }

    // Posting delays the first selection until OnInitDialog has returned. -1 selects the first
    // tree node, even one without a page; other values are page indices.
    if (m_nSelectPage == -1)
        PostMessage(WM_CTREEPROPSHEET_SELECTITEM, (WPARAM)m_pwndPageTree->GetRootItem(), 0);
    else
        PostMessage(PSM_SETCURSEL, (WPARAM)m_nSelectPage, 0);
    return bResult;
}

/////////////////////////////////////////////////////////////////////////////
// Tree

CString CTreePropSheet::SplitPagePath(CString& strPath)
{
    // Cuts the first element off strPath and returns it, leaving the rest in strPath, empty after
    // the last element. "A::B::C" returns "A" and leaves "B::C".
    int nSep = -1;
    int nStart = 0;
    for (;;) {
        int nPos = strPath.Find(_T("::"), nStart);
        if (nPos < 0)
            break;
        // A "::" separates only after an even number of backslashes, since each pair stands for
        // one literal backslash. "A\::B" has one, so it is the single element "A::B"; "A\\::B" has
        // two, so it splits into "A\" and "B".
        int nBackslashes = 0;
        for (int i = nPos - 1; i >= 0 && strPath[i] == _T('\\'); i--)
            nBackslashes++;
        if (nBackslashes % 2 == 0) {
            nSep = nPos;
            break;
        }
        nStart = nPos + 1; // an escaped separator
    }
    CString strElement;
    if (nSep < 0) {
        strElement = strPath;
        strPath.Empty();
    } else {
        strElement = strPath.Left(nSep);
        strPath = strPath.Mid(nSep + 2);
    }
    strElement.Replace(_T("\\::"), _T("::"));
    strElement.Replace(_T("\\\\"), _T("\\"));
    return strElement;
}

HTREEITEM CTreePropSheet::CreatePageTreeItem(LPCTSTR lpszPath, HTREEITEM hParent)
{
    // Each call handles one path element and recurses with the rest, reusing a sibling with the
    // same text. After "Net::Mail", the path "Net::Proxy" adds only "Proxy" under the existing
    // "Net". The comparison is case-sensitive. Two pages with the same path get the same item, and
    // RefillPageTree writes the later index over the earlier one.
    CString strPath(lpszPath);
    CString strElement = SplitPagePath(strPath);
    HTREEITEM hItem = NULL;
    HTREEITEM hChild = hParent == TVI_ROOT ? m_pwndPageTree->GetRootItem() : m_pwndPageTree->GetChildItem(hParent);
    for (; hChild != NULL; hChild = m_pwndPageTree->GetNextSiblingItem(hChild))
        if (m_pwndPageTree->GetItemText(hChild) == strElement) {
            hItem = hChild;
            break;
        }
    if (hItem == NULL) {
        hItem = m_pwndPageTree->InsertItem(strElement, hParent, TVI_LAST);
        if (hItem == NULL)
            return NULL;
        // -1 marks a node without a page. RefillPageTree writes the page index over it for the
        // last element of a path, and OnPageTreeSelChanging treats a value below 0 as no page.
        m_pwndPageTree->SetItemData(hItem, (DWORD_PTR)-1);
        // Path text left over means this is an inner node, which gets the first default image.
        // RefillPageTree puts that one second from the end of m_Images.
        if (!strPath.IsEmpty() && m_bTreeImages && m_DefaultImages.GetSafeHandle() != NULL) {
            int nImage = m_Images.GetImageCount() - 2;
            m_pwndPageTree->SetItemImage(hItem, nImage, nImage);
        }
    }
    if (strPath.IsEmpty())
        return hItem;
    return CreatePageTreeItem(strPath, hItem);
}

void CTreePropSheet::RefillPageTree()
{
    // This can be called before the tree exists, for instance when a page is added early, and then
    // does nothing.
    HWND hTab = GetTabHwnd();
    if (hTab == NULL || m_pwndPageTree == NULL || m_pwndPageTree->GetSafeHwnd() == NULL)
        return;
    // Clearing the items also drops the selection, which DefaultAndRefill restores from the
    // current tab.
    m_pwndPageTree->DeleteAllItems();

    if (m_bTreeImages) {
        for (int i = m_Images.GetImageCount() - 1; i >= 0; i--)
            m_Images.Remove(i);
        // The tab images are copied first and in order, so a tab item's image index is also valid
        // in m_Images. Add copies the icon, which is why the extracted one is destroyed.
        HIMAGELIST hTabImages = TabCtrl_GetImageList(hTab);
        for (int i = 0; hTabImages != NULL && i < ImageList_GetImageCount(hTabImages); i++) {
            HICON hIcon = ImageList_GetIcon(hTabImages, i, ILD_NORMAL);
            if (hIcon != NULL) {
                m_Images.Add(hIcon);
                ::DestroyIcon(hIcon);
            }
        }
        // The two defaults must come last, because they are found by counting back from the end.
        // After three tab images they are 3 for inner nodes and 4 for pages without an icon.
        if (m_DefaultImages.GetSafeHandle() != NULL) {
            HICON hIcon = m_DefaultImages.ExtractIcon(0);
            if (hIcon != NULL) {
                m_Images.Add(hIcon);
                ::DestroyIcon(hIcon);
                hIcon = m_DefaultImages.ExtractIcon(1);
                m_Images.Add(hIcon);
                if (hIcon != NULL)
                    ::DestroyIcon(hIcon);
            }
        }
    }

    int nCount = TabCtrl_GetItemCount(hTab);
    for (int nPage = 0; nPage < nCount; nPage++) {
        TCHAR szText[260 + 1] = _T("");
        TCITEM ti = {};
        ti.mask = TCIF_TEXT | TCIF_IMAGE;
        ti.pszText = szText;
        ti.cchTextMax = 260;
        ti.iImage = -1;
        TabCtrl_GetItem(hTab, nPage, &ti);
        HTREEITEM hItem = CreatePageTreeItem(szText);
        if (hItem == NULL)
            continue;
        m_pwndPageTree->SetItemData(hItem, (DWORD_PTR)nPage);
        if (m_bTreeImages) {
            int nImage = ti.iImage;
            // An index outside the list falls back to the last image, the default for pages, or to
            // -1 when there are no default images.
            if (nImage < 0 || nImage >= m_Images.GetImageCount())
                nImage = m_DefaultImages.GetSafeHandle() != NULL ? m_Images.GetImageCount() - 1 : -1;
            m_pwndPageTree->SetItemImage(hItem, nImage, nImage);
        }
    }
}

HTREEITEM CTreePropSheet::FindPageTreeItem(int nPage, HTREEITEM hItem)
{
    // Searches depth first through hItem, its later siblings and their children. TVI_ROOT stands
    // for the first top-level item.
    if (m_pwndPageTree == NULL || m_pwndPageTree->GetSafeHwnd() == NULL)
        return NULL;
    if (hItem == TVI_ROOT)
        hItem = m_pwndPageTree->GetRootItem();
    // The range check also keeps a search for -1 from matching the nodes without a page.
    if (nPage < 0 || nPage >= GetPageCount() || hItem == NULL)
        return NULL;
    for (; hItem != NULL; hItem = m_pwndPageTree->GetNextSiblingItem(hItem)) {
        if ((int)m_pwndPageTree->GetItemData(hItem) == nPage)
            return hItem;
        HTREEITEM hChild = m_pwndPageTree->GetChildItem(hItem);
        if (hChild != NULL) {
            HTREEITEM hFound = FindPageTreeItem(nPage, hChild);
            if (hFound != NULL)
                return hFound;
        }
    }
    return NULL;
}

BOOL CTreePropSheet::SelectPageTreeItem(int nPage)
{
    HTREEITEM hItem = FindPageTreeItem(nPage);
    if (hItem == NULL)
        return FALSE;
    // SelectItem sends its notifications before it returns, so when the selection changes,
    // OnPageTreeSelChanging and OnPageTreeSelChanged run inside this call.
    return m_pwndPageTree->SelectItem(hItem);
}

BOOL CTreePropSheet::SelectCurrentPageTreeItem()
{
    HWND hTab = GetTabHwnd();
    if (hTab == NULL)
        return FALSE;
    // With no tab selected the index is -1, which FindPageTreeItem rejects, so the result is
    // FALSE.
    return SelectPageTreeItem(TabCtrl_GetCurSel(hTab));
}

BOOL CTreePropSheet::KillActiveCurrentPage()
{
    // Used when a node without a page is chosen: no other page takes over, so the page is asked
    // for permission here. With no current page there is nothing to refuse and the result is TRUE.
    HWND hPage = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
    if (hPage == NULL || !::IsWindow(hPage))
        return TRUE;
    PSHNOTIFY pshn = {};
    pshn.hdr.hwndFrom = m_hWnd;
    pshn.hdr.idFrom = GetDlgCtrlID();
    pshn.hdr.code = PSN_KILLACTIVE;
    pshn.lParam = 0;
    // A nonzero answer means the page refuses to be left, for example after failed validation. If
    // it agrees it is only hidden and remains the sheet's current page, which is why OnSetCurSel
    // may have to show it again.
    if (::SendMessage(hPage, WM_NOTIFY, pshn.hdr.idFrom, (LPARAM)&pshn) != 0)
        return FALSE;
    ::ShowWindow(hPage, SW_HIDE);
    return TRUE;
}

void CTreePropSheet::UpdateCaption()
{
    BOOL bPageVisible = IsPageVisible();
    if (m_pFrame == NULL || m_pwndPageTree == NULL || m_pwndPageTree->GetSafeHwnd() == NULL)
        return;
    // The text comes from the tree's selection, so this must run after the selection has changed,
    // not while it is changing.
    HTREEITEM hItem = m_pwndPageTree->GetSelectedItem();
    if (hItem == NULL)
        return;
    CString strCaption = m_pwndPageTree->GetItemText(hItem);
    if (!bPageVisible)
        m_pFrame->SetMessageText(FormatEmptyPageMessage(m_strEmptyPageMessage, strCaption));

    HWND hTab = GetTabHwnd();
    if (!m_pFrame->IsCaptionBarShown() || hTab == NULL)
        return;
    // Icons come from the tree's images when it has them, otherwise from the tab item whose index
    // is stored in the selected node.
    HICON hIcon = NULL;
    if (m_bTreeImages) {
        int nImage = -1, nSelectedImage = -1;
        m_pwndPageTree->GetItemImage(hItem, nImage, nSelectedImage);
        if (nImage >= 0)
            hIcon = m_Images.ExtractIcon(nImage);
    } else if (bPageVisible && TabCtrl_GetImageList(hTab) != NULL) {
        TCITEM ti = {};
        ti.mask = TCIF_IMAGE;
        if (TabCtrl_GetItem(hTab, (int)m_pwndPageTree->GetItemData(hItem), &ti) && ti.iImage >= 0)
            hIcon = ImageList_GetIcon(TabCtrl_GetImageList(hTab), ti.iImage, ILD_NORMAL);
    }
    // The icon extracted above is destroyed right after this call, so the frame can't rely on the
    // handle afterwards.
    m_pFrame->SetCaptionContent(strCaption, hIcon);
    if (hIcon != NULL)
        ::DestroyIcon(hIcon);
}

void CTreePropSheet::ActivateNextPage()
{
    if (GetSafeHwnd() == NULL)
        return;
    if (m_pwndPageTree == NULL || m_pwndPageTree->GetSafeHwnd() == NULL) {
        int nCount = GetPageCount();
        // Without a tree the tabs are walked in a circle: with three pages, index 2 leads to (2 +
        // 1) % 3 = 0.
        if (nCount > 0)
            SendMessage(PSM_SETCURSEL, (WPARAM)((GetActiveIndex() + 1) % nCount), 0);
        return;
    }
    CTreeCtrl& tree = *m_pwndPageTree;
    HTREEITEM hItem = tree.GetSelectedItem();
    HTREEITEM hNext = NULL;
    // Goes to the first child, else the next sibling, else the next sibling of the nearest
    // ancestor that has one, and from the end back to the root. With A holding A1 and A2, followed
    // by B, the order is A, A1, A2, B, A. Inner nodes without a page are visited too.
    if (hItem != NULL) {
        hNext = tree.GetChildItem(hItem);
        if (hNext == NULL)
            hNext = tree.GetNextSiblingItem(hItem);
        for (HTREEITEM hUp = hItem; hNext == NULL && (hUp = tree.GetParentItem(hUp)) != NULL;)
            hNext = tree.GetNextSiblingItem(hUp);
    }
    if (hNext == NULL)
        hNext = tree.GetRootItem();
    if (hNext != NULL)
        tree.SelectItem(hNext);
}

void CTreePropSheet::ActivatePreviousPage()
{
    if (GetSafeHwnd() == NULL)
        return;
    if (m_pwndPageTree == NULL || m_pwndPageTree->GetSafeHwnd() == NULL) {
        int nCount = GetPageCount();
        if (nCount > 0) {
            int nActive = GetActiveIndex();
            // The first page wraps to the last by a test, as (0 - 1) % nCount would be negative.
            SendMessage(PSM_SETCURSEL, (WPARAM)(nActive > 0 ? nActive - 1 : nCount - 1), 0);
        }
        return;
    }
    CTreeCtrl& tree = *m_pwndPageTree;
    // Follows the last child down to the deepest level; an item without children is returned
    // unchanged.
    auto lastDescendant = [&tree](HTREEITEM h) {
        for (HTREEITEM hChild; h != NULL && (hChild = tree.GetChildItem(h)) != NULL;) {
            h = hChild;
            for (HTREEITEM hNext; (hNext = tree.GetNextSiblingItem(h)) != NULL;)
                h = hNext;
        }
        return h;
    };
    // The exact reverse of ActivateNextPage: the last descendant of the previous sibling, else the
    // parent. With A holding A1 and A2, followed by B, it goes from B to A2, A1, A and back to B.
    HTREEITEM hItem = tree.GetSelectedItem();
    HTREEITEM hPrev = hItem != NULL ? tree.GetPrevSiblingItem(hItem) : NULL;
    if (hPrev != NULL)
        hPrev = lastDescendant(hPrev);
    else if (hItem != NULL)
        hPrev = tree.GetParentItem(hItem);
    if (hPrev == NULL) {
        // At the top: the last item of the whole tree.
        hPrev = tree.GetRootItem();
        for (HTREEITEM hNext; hPrev != NULL && (hNext = tree.GetNextSiblingItem(hPrev)) != NULL;)
            hPrev = hNext;
        hPrev = lastDescendant(hPrev);
    }
    if (hPrev != NULL)
        tree.SelectItem(hPrev);
}

/////////////////////////////////////////////////////////////////////////////
// Messages

BOOL CTreePropSheet::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Tab walks the tree, not the hidden tabs: the toolkit sheet's own
    // PreTranslateMessage takes Ctrl+Tab before PSM_ISDIALOGMESSAGE is sent,
    // and would switch tabs past the tree's inner nodes.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_pwndPageTree != NULL
        && m_pwndPageTree->GetSafeHwnd() != NULL && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        // Only a Ctrl+Tab pressed while the focus is in this sheet is taken; otherwise the base
        // class gets the message.
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)))
            return (BOOL)OnIsDialogMessage(0, (LPARAM)pMsg);
    }
    return CExtNCW<CExtResizablePropertySheet>::PreTranslateMessage(pMsg);
}

LRESULT CTreePropSheet::OnIsDialogMessage(WPARAM wParam, LPARAM lParam)
{
    MSG* pMsg = (MSG*)lParam;
    if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB
        && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        if ((::GetKeyState(VK_SHIFT) & 0x8000) != 0)
            ActivatePreviousPage();
        else
            ActivateNextPage();
        // TRUE reports the key as handled, so it isn't processed a second time as dialog
        // navigation.
        return TRUE;
    }
    return DefWindowProc(PSM_ISDIALOGMESSAGE, wParam, lParam);
}

void CTreePropSheet::OnDestroy()
{
    CExtNCW<CExtResizablePropertySheet>::OnDestroy();
    // Only the tab list made by FillTabImageList: when that failed, the tab
    // control holds the sheet's own list, which the sheet has freed already.
    if (m_hTabImages != NULL) {
        // The list is detached before it is destroyed, so the tab control isn't left with a dead
        // handle. The tab control still exists here because a parent gets WM_DESTROY before its
        // children.
        if (HWND hTab = GetTabHwnd())
            TabCtrl_SetImageList(hTab, NULL);
        ImageList_Destroy(m_hTabImages);
        m_hTabImages = NULL;
    }
    if (m_pwndPageTree != NULL && m_pwndPageTree->GetSafeHwnd() != NULL)
        m_pwndPageTree->DestroyWindow();
    if (m_pFrame != NULL && m_pFrame->GetFrameWnd() != NULL && m_pFrame->GetFrameWnd()->GetSafeHwnd() != NULL)
        m_pFrame->GetFrameWnd()->DestroyWindow();
    // The tree window is gone by now, so nothing draws from m_Images any more. Setting the
    // pointers to NULL below makes the checks in the other methods hold for late calls.
    m_Images.DeleteImageList();
    delete m_pwndPageTree;
    m_pwndPageTree = NULL;
    delete m_pFrame;
    m_pFrame = NULL;
}

LRESULT CTreePropSheet::OnAddPage(WPARAM, LPARAM)
{
    return DefaultAndRefill();
}

LRESULT CTreePropSheet::OnRemovePage(WPARAM, LPARAM)
{
    return DefaultAndRefill();
}

LRESULT CTreePropSheet::DefaultAndRefill()
{
    // The sheet must handle the message first, so that the tree is rebuilt from the changed tabs.
    // A full rebuild is needed because indices shift: when page 1 of three is removed, the former
    // page 2 becomes page 1.
    LRESULT lResult = CWnd::Default();
    if (m_bTreeViewMode) {
        RefillPageTree();
        SelectCurrentPageTreeItem();
    }
    return lResult;
}

LRESULT CTreePropSheet::OnSetCurSel(WPARAM, LPARAM)
{
    // Default passes on the message being handled, with its own parameters. If the current page
    // refuses to be left, the tab selection stays and the tree is set back to it below.
    LRESULT lResult = CWnd::Default();
    if (m_bTreeViewMode && m_pwndPageTree != NULL) {
        // A page hidden for a node without page comes back when chosen again.
        HWND hPage = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
        if (lResult != 0 && hPage != NULL && !::IsWindowVisible(hPage))
            ::ShowWindow(hPage, SW_SHOW);
        SelectCurrentPageTreeItem();
        // Called here as well as from OnPageTreeSelChanged, because no notification comes when the
        // tree item was already selected but its page has just been shown again.
        UpdateCaption();
    }
    return lResult;
}

LRESULT CTreePropSheet::OnSetCurSelId(WPARAM wParam, LPARAM lParam)
{
    // OnSetCurSel ignores its parameters and calls Default, which still passes on the original
    // PSM_SETCURSELID, so both messages can share one handler.
    return OnSetCurSel(wParam, lParam);
}

void CTreePropSheet::OnPageTreeSelChanging(NMHDR* pNotifyStruct, LRESULT* plResult)
{
    *plResult = 0;
    // PSM_SETCURSEL below leads through OnSetCurSel back to SelectItem and so to this handler. The
    // flag makes the inner call return at once and allow the change.
    if (m_bPageTreeSelChangedActive)
        return;
    m_bPageTreeSelChangedActive = TRUE;
    NMTREEVIEW* pTvn = (NMTREEVIEW*)pNotifyStruct;
    int nPage = (int)m_pwndPageTree->GetItemData(pTvn->itemNew.hItem);
    BOOL bResult;
    if (nPage < 0 || nPage >= (int)m_pwndPageTree->GetCount())
        bResult = KillActiveCurrentPage();
    else
        bResult = (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)nPage, 0);
    // A nonzero result stops the tree from changing its selection, so it stays on the page that
    // refused to be left.
    if (!bResult)
        *plResult = TRUE;
    // Switching pages can move the focus into the new page; taking it back lets the arrow keys go
    // on through the tree.
    m_pwndPageTree->SetFocus();
    m_bPageTreeSelChangedActive = FALSE;
}

void CTreePropSheet::OnPageTreeSelChanged(NMHDR*, LRESULT* plResult)
{
    *plResult = 0;
    // The new item is selected by the time this notification arrives, so UpdateCaption reads the
    // right node.
    UpdateCaption();
}

LRESULT CTreePropSheet::OnSelectItem(WPARAM wParam, LPARAM)
{
    // The message is posted, so the tree may already be destroyed when it arrives.
    if (m_pwndPageTree != NULL && m_pwndPageTree->GetSafeHwnd() != NULL)
        m_pwndPageTree->SelectItem((HTREEITEM)wParam);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// CTreeExtResizablePropertyPage

BEGIN_MESSAGE_MAP(CTreeExtResizablePropertyPage, CExtResizablePropertyPage)
ON_REGISTERED_MESSAGE(CExtPaintManager::g_nMsgPaintInheritedBackground, OnPaintInheritedBackground)
END_MESSAGE_MAP()

CTreeExtResizablePropertyPage::CTreeExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CExtResizablePropertyPage(nIDTemplate, nIDCaption)
{}

CTreeExtResizablePropertyPage::~CTreeExtResizablePropertyPage()
{}

LRESULT CTreeExtResizablePropertyPage::OnPaintInheritedBackground(WPARAM wParam, LPARAM)
{
    CExtPaintManager::InheritedBackgroundRequest* pRequest = (CExtPaintManager::InheritedBackgroundRequest*)wParam;
    // Under any other kind of parent the cast gives NULL, the frame pointers stay NULL and nothing
    // is drawn.
    CTreePropSheet* pSheet = DYNAMIC_DOWNCAST(CTreePropSheet, GetParent());
    CPropPageFrame* pFrame = pSheet != NULL ? pSheet->GetFrameControl() : NULL;
    CWnd* pFrameWnd = pFrame != NULL ? pFrame->GetFrameWnd() : NULL;
    if (pFrameWnd != NULL && pFrameWnd->GetSafeHwnd() != NULL && pRequest != NULL && pRequest->m_pDC != NULL) {
        // The frame erases its background into the page's device context, with the offset standing
        // for the page's place inside the frame. A caption 20 pixels high gives (4, 22). The
        // offset is set back to zero afterwards because the frame keeps it as a member, where it
        // would also shift its later painting.
        pFrame->m_ptPaintOffset = CPoint(4, pFrame->GetCaptionBarHeight() + 2);
        pFrameWnd->SendMessage(WM_ERASEBKGND, (WPARAM)pRequest->m_pDC->GetSafeHdc());
        pFrame->m_ptPaintOffset = CPoint(0, 0);
    }
    // The flag is set whether or not a frame was found to draw the background.
    if (pRequest != NULL)
        pRequest->m_nFlags |= CExtPaintManager::InheritedBackgroundRequest::PAINTED;
    return 0;
}
