// Resource dialogs: font of the created window and template copies.
#include "toolkit/windows/ExtResDlg.h"
#include "toolkit/core/ExtResourceManager.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Builds dialogs, property pages and sheets from the test module's dialog resources, then reads
// the font, controls and combo strings back from the live windows or from the template memory. Two
// small helpers serve this: one asks a window for its font face, the other finds a template in the
// module and answers NULL for an unknown ID. Probe classes record what they see during
// initialisation, because a modal dialog has no window left to ask once it has returned. The
// right-to-left mode and the installed resource manager are shared by the whole program, so the
// tests that change them set them back at their end.
std::string FontFace(HWND h)
{
    // Zeroed first: a window with no font set answers WM_GETFONT with NULL, GetObject then fills
    // nothing, and the face comes back as an empty string.
    LOGFONT lf = {};
    ::GetObject((HFONT)::SendMessage(h, WM_GETFONT, 0, 0), sizeof(lf), &lf);
    return lf.lfFaceName;
}

LPCDLGTEMPLATE LoadTemplate(UINT nID)
{
    HRSRC h = ::FindResource(::GetModuleHandle(NULL), MAKEINTRESOURCE(nID), RT_DIALOG);
    return h ? (LPCDLGTEMPLATE)::LockResource(::LoadResource(::GetModuleHandle(NULL), h)) : NULL;
}

} // namespace

TEST(ResDlg, OldFacesTakeThePropertySheetFont)
{
    CString strSheet;
    WORD nSheet = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheet, nSheet))
        GTEST_SKIP() << "no property-sheet font in this system";
    // The cases below are written for this size: template 740 is an 8 pt one and 750 stands for a
    // size that is kept. With another sheet size their expected faces would not hold.
    ASSERT_EQ(nSheet, 8) << "tests assume an 8 pt sheet font";
    struct Case
    {
        UINT nID;
        std::string face;
    } cases[] = {
        {740, (LPCTSTR)strSheet}, // MS Sans Serif 8 becomes the sheet face
        {750, "MS Sans Serif"},   // other size: kept
        {760, "Arial"},           // other face: kept
    };
    for (const Case& c : cases) {
        CExtResDlg dlg;
        ASSERT_TRUE(dlg.Create(c.nID, NULL)) << c.nID;
        EXPECT_EQ(FontFace(dlg.m_hWnd), c.face) << c.nID;
        // Each of these templates has a control numbered one above its own ID (740 has 741), so
        // finding it shows that the items after the font entry were still read correctly.
        EXPECT_TRUE(::GetDlgItem(dlg.m_hWnd, c.nID + 1) != NULL) << c.nID;
        dlg.DestroyWindow();
    }
    // Only the old faces spelt as the platform spells them take the sheet face.
    LPCDLGTEMPLATE p = LoadTemplate(740);
    ASSERT_NE(p, nullptr);
    for (const char* face : {"ms sans serif", "MS SANS SERIF"}) {
        BYTE* pCopy = CExtResDlg::CopyTemplateWithFace(p, face);
        ASSERT_NE(pCopy, nullptr);
        CExtResDlg dlg;
        CString strFace;
        WORD nSize = 0;
        // The font is read while pCopy is still alive, since the prepared template may be that
        // very block.
        ASSERT_TRUE(CExtResDlg::GetTemplateFont(dlg.PrepareTemplate((LPCDLGTEMPLATE)pCopy), strFace, nSize)) << face;
        EXPECT_STREQ((LPCTSTR)strFace, face);
        EXPECT_EQ(nSize, 8) << face;
        // The copy belongs to the caller and is an array of BYTE, hence delete[].
        delete[] pCopy;
    }
}

TEST(ResDlg, TemplateCopyKeepsControls)
{
    LPCDLGTEMPLATE p = LoadTemplate(740);
    ASSERT_TRUE(p != NULL);
    // The new face has 21 characters against the 13 of "MS Sans Serif". In the template's UTF-16
    // text that moves all controls 16 bytes further on, so a copy that kept the old offsets would
    // lose them.
    BYTE* pCopy = CExtResDlg::CopyTemplateWithFace(p, "Tahoma Long Face Name");
    ASSERT_TRUE(pCopy != NULL);
    CString face;
    WORD nSize = 0;
    ASSERT_TRUE(CExtResDlg::GetTemplateFont((LPCDLGTEMPLATE)pCopy, face, nSize));
    EXPECT_STREQ((LPCTSTR)face, "Tahoma Long Face Name");
    EXPECT_EQ(nSize, 8);
    // The platform parses the copy itself here; the procedure returns FALSE for every message and
    // so leaves the work to the default dialog handling.
    HWND h = ::CreateDialogIndirect(::GetModuleHandle(NULL), (LPCDLGTEMPLATE)pCopy, NULL,
                                    [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    // The dialog manager does not need the template once the window has been created, so the copy
    // can go before the controls are checked.
    delete[] pCopy;
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(::GetDlgItem(h, 741) != NULL);
    EXPECT_TRUE(::GetDlgItem(h, IDOK) != NULL);
    char sz[16] = {};
    ::GetDlgItemText(h, IDOK, sz, 15);
    EXPECT_STREQ(sz, "OK");
    ::DestroyWindow(h);
    // A template without font is not copied.
    EXPECT_TRUE(CExtResDlg::CopyTemplateWithFace(NULL, "x") == NULL);
}

TEST(ResDlg, PageTemplatesTakeThePropertySheetFaceAndSize)
{
    CString strSheet;
    WORD nSheet = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheet, nSheet))
        GTEST_SKIP() << "no property-sheet font in this system";
    for (UINT nID : {770u, 780u}) // extended and classic template
    {
        CExtResPP page;
        LPCDLGTEMPLATE p = LoadTemplate(nID);
        ASSERT_TRUE(p != NULL);
        // The result is a new block that the caller frees, or NULL when the template needs no
        // change; both outcomes are checked in this loop.
        LPCDLGTEMPLATE pAdjusted = page.AdjustPageTemplate(p, 0);
        ASSERT_TRUE(pAdjusted != NULL) << nID;
        CString face;
        WORD nSize = 0;
        ASSERT_TRUE(CExtResDlg::GetTemplateFont(pAdjusted, face, nSize));
        EXPECT_STREQ((LPCTSTR)face, (LPCTSTR)strSheet) << nID;
        // For a page the size is replaced along with the face, unlike the plain dialogs above,
        // which keep a template of another size as it is.
        EXPECT_EQ(nSize, nSheet) << nID;
        // An owner that is never shown. Destroying it takes the page's window with it, so h needs
        // no call of its own.
        HWND hParent = ::CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
        HWND h = ::CreateDialogIndirect(::GetModuleHandle(NULL), pAdjusted, hParent,
                                        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
        ASSERT_TRUE(h != NULL);
        EXPECT_TRUE(::GetDlgItem(h, nID + 1) != NULL) << nID;
        ::DestroyWindow(hParent);
        delete[] (BYTE*)pAdjusted;
        // Already in the sheet font: nothing to adjust.
        BYTE* pSame = CExtResDlg::CopyTemplateWithFont(p, strSheet, nSheet);
        EXPECT_TRUE(page.AdjustPageTemplate((LPCDLGTEMPLATE)pSame, 0) == NULL) << nID;
        delete[] pSame;
    }
}

TEST(ResDlg, SheetShowsToolkitPagesInThePropertySheetFont)
{
    CString strSheet;
    WORD nSheet = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheet, nSheet))
        GTEST_SKIP() << "no property-sheet font in this system";
    CExtResPS sheet(_T("Blatt"));
    CExtResPP page(770);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL));
    // The page's own descriptor still names its resource.
    EXPECT_EQ(page.m_psp.dwFlags & PSP_DLGINDIRECT, 0u);
    ASSERT_TRUE(page.m_hWnd != NULL);
    HWND hEdit = ::GetDlgItem(page.m_hWnd, 771);
    ASSERT_TRUE(hEdit != NULL);
    EXPECT_EQ(FontFace(page.m_hWnd), std::string((LPCTSTR)strSheet));
    LOGFONT lf = {};
    ::GetObject((HFONT)::SendMessage(page.m_hWnd, WM_GETFONT, 0, 0), sizeof(lf), &lf);
    HDC hDC = ::GetDC(NULL);
    // A negative height asks for the character height in pixels. For 8 pt at 96 dpi: 8 * 96 / 72 =
    // 10.67, which MulDiv rounds to 11, giving -11.
    int nExpect = -::MulDiv(nSheet, ::GetDeviceCaps(hDC, LOGPIXELSY), 72);
    ::ReleaseDC(NULL, hDC);
    EXPECT_EQ(lf.lfHeight, nExpect);
    // The window goes while both the sheet and its page still exist; as locals, the page would be
    // destructed before the sheet.
    sheet.DestroyWindow();
}

TEST(ResDlg, RightToLeftTemplatesOnlyWhereAskedFor)
{
    struct CRtlDlg : CExtResDlg
    {
        bool UseRightToLeftLayout() const override { return true; }
    };
    // The setter returns the mode it replaces, which is put back at the end so that later tests
    // are not mirrored.
    int nOld = g_ResourceManager->SetRightToLeftMode(1);
    struct Case
    {
        bool bRtlDialog;
        int nMode;
        bool bExpect;
    } cases[] = {
        {true, 1, true},
        {true, 0, false},
        {false, 1, false},
    };
    for (const Case& c : cases) {
        // The mode has to be set before Create, because the mirrored style is checked on the
        // window that Create makes.
        g_ResourceManager->SetRightToLeftMode(c.nMode);
        CRtlDlg rtl;
        CExtResDlg plain;
        // Both operands are lvalues and CRtlDlg derives from CExtResDlg, so the reference binds to
        // the chosen object itself. Nothing is sliced and the override stays in effect.
        CExtResDlg& dlg = c.bRtlDialog ? rtl : plain;
        ASSERT_TRUE(dlg.Create(740, NULL));
        EXPECT_EQ((dlg.GetExStyle() & WS_EX_LAYOUTRTL) != 0, c.bExpect) << c.bRtlDialog << c.nMode;
        EXPECT_TRUE(::GetDlgItem(dlg.m_hWnd, 741) != NULL);
        dlg.DestroyWindow();
    }
    g_ResourceManager->SetRightToLeftMode(nOld);
}

namespace {

// Records the font and the combo box's strings once the dialog is initialised.
struct CProbeDlg : CExtResDlg
{
    // The ID matters for DoModal, which has no template argument. The modeless ways name their
    // template in the call and leave it 0.
    explicit CProbeDlg(UINT nID = 0) : CExtResDlg(nID, NULL) {}
    bool m_bEndAtInit = false;
    std::string m_face;
    // Stays -1 if OnInitDialog never ran, which tells that case from an empty combo box (0).
    int m_nStrings = -1;
    BOOL OnInitDialog() override
    {
        // The base class runs first, so that strings it adds to the combo box are included in the
        // count below.
        BOOL bResult = CExtResDlg::OnInitDialog();
        m_face = FontFace(m_hWnd);
        m_nStrings = (int)::SendDlgItemMessage(m_hWnd, 791, CB_GETCOUNT, 0, 0);
        if (m_nStrings > 0) {
            char sz[32] = {};
            ::SendDlgItemMessage(m_hWnd, 791, CB_GETLBTEXT, 0, (LPARAM)sz);
            m_first = sz;
        }
        // Ends the dialog from inside its own initialisation, so that DoModal returns without any
        // user input.
        if (m_bEndAtInit)
            EndDialog(IDOK);
        return bResult;
    }
    std::string m_first; // the combo box's first string
    // Only the pointer is stored: the block must outlive the creation of the dialog.
    void HandOverDialogInit(void* pInit) { m_lpDialogInit = pInit; }
};

} // namespace

TEST(ResDlg, EveryWayOfMakingADialogPreparesItsTemplate)
{
    CString strSheet;
    WORD nSheet = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheet, nSheet))
        GTEST_SKIP() << "no property-sheet font in this system";
    ASSERT_EQ(nSheet, 8) << "tests assume an 8 pt sheet font";
    LPCDLGTEMPLATE p = LoadTemplate(790);
    ASSERT_TRUE(p != NULL);
    // A block handed over goes to the platform, which knows the old message codes.
    const BYTE init[] = {
        0x17, 0x03, 0x03, 0x04, 5, 0, 0, 0, 'N', 'o', 'r', 'd', 0, // 791, old CB_ADDSTRING
        0x17, 0x03, 0x03, 0x04, 4, 0, 0, 0, 'S', 'u', 'd', 0,      // 791, old CB_ADDSTRING
        0x00, 0x00,                                                // end of the records
    };
    void* pInit = (void*)init;
    DWORD nBytes = ::SizeofResource(::GetModuleHandle(NULL),
                                    ::FindResource(::GetModuleHandle(NULL), MAKEINTRESOURCE(790), RT_DIALOG));
    // One overload of CreateIndirect takes a global memory handle, so the resource is copied into
    // such a block. It is unlocked before use and stays the test's, which frees it after the loop.
    HGLOBAL hTemplate = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
    memcpy(::GlobalLock(hTemplate), p, nBytes);
    ::GlobalUnlock(hTemplate);

    enum Way
    {
        kCreate,
        kIndirect,
        kIndirectHandle,
        kModal
    };
    struct Case
    {
        Way way;
        int nStrings; // the dialog-init strings, each once
    } cases[] = {
        {kCreate, 2},         // the resource's block, found through the resource manager
        {kIndirect, 2},       // the block handed over, applied by the platform
        {kIndirectHandle, 0}, // a template alone
        {kModal, 2},
    };
    for (const Case& c : cases) {
        CProbeDlg dlg(c.way == kModal ? 790 : 0);
        BOOL bMade = FALSE;
        switch (c.way) {
            case kCreate: bMade = dlg.Create(790, NULL); break;
            case kIndirect: bMade = dlg.CreateIndirect(p, NULL, pInit); break;
            case kIndirectHandle: bMade = dlg.CreateIndirect(hTemplate, NULL); break;
            case kModal:
                // Must be set before DoModal, which would otherwise wait in its message loop for
                // someone to close the dialog.
                dlg.m_bEndAtInit = true;
                bMade = dlg.DoModal() == IDOK;
                break;
        }
        ASSERT_TRUE(bMade) << c.way;
        EXPECT_EQ(dlg.m_face, std::string((LPCTSTR)strSheet)) << c.way;
        // The count also shows a block applied twice: two strings added by both the class and the
        // platform would give 4, a block left out gives 0.
        EXPECT_EQ(dlg.m_nStrings, c.nStrings) << c.way;
        if (c.way != kModal) {
            EXPECT_TRUE(dlg.m_hWnd != NULL) << c.way;
            dlg.DestroyWindow();
        } else {
            EXPECT_TRUE(dlg.m_hWnd == NULL);
        }
    }
    ::GlobalFree(hTemplate);
}

// A dialog run from a named template takes that template's block through the
// resource manager, once, even with a block handed over in memory beside it.
TEST(ResDlg, ANamedTemplatesBlockWinsOverOneHandedOver)
{
    const BYTE init[] = {
        0x17, 0x03, 0x43, 0x01, 5, 0, 0, 0, 'W', 'e', 's', 't', 0, // 791, CB_ADDSTRING
        0x00, 0x00,
    };
    CProbeDlg dlg(790);
    dlg.HandOverDialogInit((void*)init);
    dlg.m_bEndAtInit = true;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The handed-over block holds one string. It alone would give 1, both blocks together 3; 2
    // means that only the template's own block was applied.
    EXPECT_EQ(dlg.m_nStrings, 2);
    EXPECT_EQ(dlg.m_first, "Nord");
}

// A page template without a font of its own is shown in the property-sheet font too.
TEST(ResDlg, APageTemplateWithoutAFontTakesThePropertySheetFont)
{
    CString strSheet;
    WORD nSheet = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheet, nSheet))
        GTEST_SKIP() << "no property-sheet font in this system";
    LPCDLGTEMPLATE p = LoadTemplate(795);
    ASSERT_TRUE(p != NULL);
    CString face;
    WORD nSize = 0;
    // Makes sure of the starting point: if the resource had a font, the rest would only repeat the
    // test of templates 770 and 780.
    ASSERT_FALSE(CExtResDlg::GetTemplateFont(p, face, nSize));
    CExtResPP page;
    LPCDLGTEMPLATE pAdjusted = page.AdjustPageTemplate(p, 0);
    ASSERT_TRUE(pAdjusted != NULL);
    ASSERT_TRUE(CExtResDlg::GetTemplateFont(pAdjusted, face, nSize));
    EXPECT_STREQ((LPCTSTR)face, (LPCTSTR)strSheet);
    EXPECT_EQ(nSize, nSheet);
    HWND h = ::CreateDialogIndirect(::GetModuleHandle(NULL), pAdjusted, NULL,
                                    [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(::GetDlgItem(h, 796) != NULL);
    // Asked of the window, not the template: the platform reads a template's font only if its
    // style announces one, so this also covers the style bits.
    EXPECT_EQ(FontFace(h), std::string((LPCTSTR)strSheet));
    ::DestroyWindow(h);
    delete[] (BYTE*)pAdjusted;
}

TEST(ResDlg, EndingWhileMadeOrMissingTemplate)
{
    // Modeless: a dialog that ends in its initialisation has no window and is not made.
    CProbeDlg ended;
    ended.m_bEndAtInit = true;
    EXPECT_FALSE(ended.Create(790, NULL));
    EXPECT_TRUE(ended.m_hWnd == NULL);
    // No module holds the template: nothing is shown.
    CExtResDlg missing(0x7A11, NULL);
    // DoModal answers -1 when the dialog could not be created, which differs from any button's ID.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(0x7A11, NULL));
}

TEST(ResDlg, TemplateWithoutFontTakesTheSystemDialogFont)
{
    LOGFONT lf = {};
    ASSERT_TRUE(::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf) != 0);
    for (bool bModal : {false, true}) {
        // Template 795 has no font entry. A page made from it gets the sheet font, whereas a plain
        // dialog is expected to show the face of DEFAULT_GUI_FONT, modal or not.
        CProbeDlg dlg(bModal ? 795 : 0);
        if (bModal) {
            dlg.m_bEndAtInit = true;
            ASSERT_EQ(dlg.DoModal(), IDOK);
        } else {
            ASSERT_TRUE(dlg.Create(795, NULL));
            EXPECT_TRUE(::GetDlgItem(dlg.m_hWnd, 796) != NULL);
            dlg.DestroyWindow();
        }
        EXPECT_EQ(dlg.m_face, std::string(lf.lfFaceName)) << bModal;
    }
}

TEST(ResSheet, SheetIsReadyFromItsCreation)
{
    struct CProbeSheet : CExtResPS
    {
        CProbeSheet() : CExtResPS(_T("Blatt")) {}
        int m_nReady = 0, m_nReadyBeforeInit = -1;
        HWND m_hWndAtFirstReady = NULL;
        void OnSheetWindowReady() override
        {
            // The post-increment lets only the first call store the handle; the later call just
            // counts.
            if (m_nReady++ == 0)
                m_hWndAtFirstReady = m_hWnd;
        }
        BOOL OnInitDialog() override
        {
            // Taken before the base class runs, so it holds only the calls made before
            // initialisation: 1 here, against 2 once Create has returned.
            m_nReadyBeforeInit = m_nReady;
            return CExtResPS::OnInitDialog();
        }
    };
    CProbeSheet sheet;
    CExtResPP page(770);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL));
    EXPECT_EQ(sheet.m_nReadyBeforeInit, 1); // from WM_CREATE
    EXPECT_EQ(sheet.m_nReady, 2);           // and once initialised
    // Shows that the sheet object was already attached to its final window at the first call, so
    // an override may use m_hWnd there.
    EXPECT_TRUE(sheet.m_hWndAtFirstReady == sheet.m_hWnd);
    sheet.DestroyWindow();
}

namespace {

// Counts the initial-update message a child control gets.
int g_nInitialUpdates = 0;
// Holds the replaced procedure of one control at a time; each dialog is destroyed before the next
// one is created.
WNDPROC g_pfnEditProc = NULL;
LRESULT CALLBACK CountingEditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 0x0364)
        ++g_nInitialUpdates;
    return ::CallWindowProc(g_pfnEditProc, h, message, wParam, lParam);
}

struct CUpdateProbeDlg : CExtResDlg
{
    UINT m_nChild = 0;
    BOOL OnInitDialog() override
    {
        HWND hChild = ::GetDlgItem(m_hWnd, m_nChild);
        // The child is subclassed before the base class initialises the dialog, so that an update
        // sent from within that call is counted too.
        g_pfnEditProc = (WNDPROC)::SetWindowLongPtr(hChild, GWLP_WNDPROC, (LONG_PTR)CountingEditProc);
        return CExtResDlg::OnInitDialog();
    }
};

} // namespace

// The children of a dialog made from a named template get the initial update
// once, whether or not the template has a dialog-init block.
TEST(ResDlg, ChildrenGetTheInitialUpdateAlsoWithoutABlock)
{
    const struct
    {
        UINT nTemplate, nChild;
    } cases[] = {{740, 741}, {790, 791}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTemplate);
        g_nInitialUpdates = 0;
        CUpdateProbeDlg dlg;
        // Has to be set before Create, because OnInitDialog looks the child up while Create is
        // still running.
        dlg.m_nChild = c.nChild;
        ASSERT_TRUE(dlg.Create(c.nTemplate, NULL));
        EXPECT_EQ(1, g_nInitialUpdates);
        dlg.DestroyWindow();
    }
}

namespace {

const void* g_pWatchedBlock = NULL;
bool g_bWatchedBlockFreed = false;

// A resource manager that hands every page a copy of its template in "Arial" 10.
struct CPageTemplateHook : CExtResourceManager
{
    LPCDLGTEMPLATE QueryDialogTemplate(LPCDLGTEMPLATE pTemplate, CObject* pDialog, bool, LPARAM) override
    {
        // Only pages get a copy; for other dialogs, or none, the hook answers NULL and supplies no
        // template. IsKindOf also accepts classes derived from CExtResPP.
        if (pDialog == NULL || !pDialog->IsKindOf(RUNTIME_CLASS(CExtResPP)))
            return NULL;
        BYTE* pCopy = CExtResDlg::CopyTemplateWithFont(pTemplate, _T("Arial"), 10);
        // Only the address is kept, for comparing. The block belongs to the page, so it must not
        // be read or freed through this list.
        m_blocks.push_back(pCopy);
        return (LPCDLGTEMPLATE)pCopy;
    }
    std::vector<const void*> m_blocks;
};

} // namespace

// The blocks given back by operator new[] are watched for their release.
void* operator new[](size_t n)
{
    // This replaces array allocation for the whole program. malloc pairs with the free below, and
    // a request for 0 bytes becomes 1 because malloc(0) may return NULL, which would look like a
    // failure.
    if (void* p = malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept
{
    // Compared before the block is released; with no watched block set, this only frees.
    if (p != NULL && p == g_pWatchedBlock)
        g_bWatchedBlockFreed = true;
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    // The compiler may call either form of delete[], so the sized one goes through the same check.
    operator delete[](p);
}

// A template a hook gives a page is the page's: shown, replaced and freed by it.
TEST(ResDlg, APageOwnsTheTemplateAHookGivesIt)
{
    CPageTemplateHook* pHook = new CPageTemplateHook;
    g_ResourceManager.InstallResourceManager(pHook);
    {
        // The page lives in its own scope so that its destructor has run before the last check
        // below.
        CExtResPP page(780);
        // Works on a copy of the descriptor: the page's own one keeps naming the resource, and the
        // second preparation can start from it again.
        PROPSHEETPAGE psp = page.m_psp;
        ASSERT_TRUE(page.PreparePageTemplate(psp, 0));
        ASSERT_EQ(1u, pHook->m_blocks.size());
        // The same address means that the page uses the hook's block itself, not another copy of
        // it.
        EXPECT_EQ(pHook->m_blocks[0], (const void*)psp.pResource);
        CString face;
        WORD nSize = 0;
        ASSERT_TRUE(CExtResDlg::GetTemplateFont(psp.pResource, face, nSize));
        EXPECT_STREQ((LPCTSTR)face, "Arial");
        // A second preparation replaces the first template, which the page frees.
        g_pWatchedBlock = pHook->m_blocks[0];
        g_bWatchedBlockFreed = false;
        // Starts afresh from the page's descriptor, because psp still points at the first
        // template, which the next call frees.
        psp = page.m_psp;
        ASSERT_TRUE(page.PreparePageTemplate(psp, 0));
        ASSERT_EQ(2u, pHook->m_blocks.size());
        EXPECT_TRUE(g_bWatchedBlockFreed);
        EXPECT_EQ(pHook->m_blocks[1], (const void*)psp.pResource);
        // Now the second block is watched. Nothing replaces it, so only the end of the page at the
        // closing brace can free it.
        g_pWatchedBlock = pHook->m_blocks[1];
        g_bWatchedBlockFreed = false;
    }
    EXPECT_TRUE(g_bWatchedBlockFreed) << "the page's last template outlived it";
    // Cleared because a later allocation may get the same address, and its release would then be
    // taken for the watched one.
    g_pWatchedBlock = NULL;
    g_ResourceManager.InstallResourceManager(NULL);
}
