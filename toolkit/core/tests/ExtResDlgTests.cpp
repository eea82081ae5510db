// Resource dialogs: font of the created window and template copies.
#include "toolkit/core/ExtResDlg.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Returns an empty string if the window reports no font, because GetObject then leaves the zeroed
// LOGFONT alone.
std::string FontFace(HWND h)
{
    LOGFONT lf = {};
    ::GetObject((HFONT)::SendMessage(h, WM_GETFONT, 0, 0), sizeof(lf), &lf);
    return lf.lfFaceName;
}

// The result points into the module's resource data: it is read-only and must not be freed.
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
    ASSERT_EQ(nSheet, 8) << "tests assume an 8 pt sheet font";
    // Only a template whose face and size both match is switched to the sheet font; a different
    // size or a different face is enough to keep its own.
    struct Case { UINT nID; std::string face; } cases[] = {
        { 740, (LPCTSTR)strSheet },  // MS Sans Serif 8 becomes the sheet face
        { 750, "MS Sans Serif" },     // other size: kept
        { 760, "Arial" },             // other face: kept
    };
    for (const Case& c : cases)
    {
        CExtResDlg dlg;
        ASSERT_TRUE(dlg.Create(c.nID, NULL)) << c.nID;
        EXPECT_EQ(FontFace(dlg.m_hWnd), c.face) << c.nID;
        // Each test dialog has a control numbered one above its own ID. Finding it shows that the
        // controls survive the font handling.
        EXPECT_TRUE(::GetDlgItem(dlg.m_hWnd, c.nID + 1) != NULL) << c.nID;
        dlg.DestroyWindow();
    }
}

TEST(ResDlg, TemplateCopyKeepsControls)
{
    LPCDLGTEMPLATE p = LoadTemplate(740);
    ASSERT_TRUE(p != NULL);
    // The face name sits in front of the control entries, so a longer name shifts all of them, and
    // each must start on a DWORD boundary again. The control checks below would fail if the copy
    // got this wrong.
    BYTE* pCopy = CExtResDlg::CopyTemplateWithFace(p, "Tahoma Long Face Name");
    ASSERT_TRUE(pCopy != NULL);
    CString face;
    WORD nSize = 0;
    ASSERT_TRUE(CExtResDlg::GetTemplateFont((LPCDLGTEMPLATE)pCopy, face, nSize));
    EXPECT_STREQ((LPCTSTR)face, "Tahoma Long Face Name");
    EXPECT_EQ(nSize, 8);
    HWND h = ::CreateDialogIndirect(::GetModuleHandle(NULL), (LPCDLGTEMPLATE)pCopy, NULL, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    // The caller owns the copy and frees it with delete[]. The dialog is already built and no
    // longer needs its template.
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
