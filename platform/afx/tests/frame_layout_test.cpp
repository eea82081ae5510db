// Frame windows: layout of bars (WM_SIZEPARENT), the re-entry guard, the
// message line and the title.
#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/afxtest.h"

#include <string>

namespace {

using afxtest::ChildRect;
using afxtest::ExpectRect;

// A bar that takes a fixed strip of the frame at the top or the bottom.
class CStripBar : public CWnd
{
public:
    int nHeight = 0;
    BOOL bTop = TRUE;
    CFrameWnd* pReenter = nullptr; // calls RecalcLayout from inside the layout
    int nSizeParent = 0;

    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        ++nSizeParent;
        if (pReenter != nullptr)
            pReenter->RecalcLayout();
        auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        RECT rc = pLayout->rect;
        if (bTop) {
            rc.bottom = rc.top + nHeight;
            pLayout->rect.top += nHeight;
        } else {
            rc.top = rc.bottom - nHeight;
            pLayout->rect.bottom -= nHeight;
        }
        pLayout->sizeTotal.cy += nHeight;
        if (pLayout->hDWP != nullptr)
            pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left,
                                             rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStripBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class CLayoutFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {} // on the stack
};

} // namespace

TEST(FrameLayout, BarsTakeTheirStripsAndThePaneGetsTheRest)
{
    CLayoutFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Layout"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CStripBar top, bottom;
    top.nHeight = 20;
    bottom.nHeight = 15;
    bottom.bTop = FALSE;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(
        bottom.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_STATUS_BAR));
    CWnd pane;
    ASSERT_TRUE(
        pane.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));

    frame.RecalcLayout();
    RECT rcClient;
    frame.GetClientRect(&rcClient);
    int cx = rcClient.right, cy = rcClient.bottom;
    ExpectRect(ChildRect(frame, top), 0, 0, cx, 20);
    ExpectRect(ChildRect(frame, bottom), 0, cy - 15, cx, cy);
    ExpectRect(ChildRect(frame, pane), 0, 20, cx, cy - 15);

    // Resizing the frame lays it out again.
    frame.SetWindowPos(nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.GetClientRect(&rcClient);
    ExpectRect(ChildRect(frame, pane), 0, 20, rcClient.right, rcClient.bottom - 15);

    // Querying measures without moving anything.
    RECT rcQuery = {};
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rcQuery);
    ExpectRect(rcQuery, 0, 20, rcClient.right, rcClient.bottom - 15);

    // A bar that asks for a layout while being laid out is not laid out again.
    top.pReenter = &frame;
    top.nSizeParent = 0;
    frame.RecalcLayout();
    EXPECT_EQ(top.nSizeParent, 1);
    EXPECT_FALSE(frame.m_bInRecalcLayout);
    top.pReenter = nullptr;

    // The border of reposExtra stays free around the pane.
    frame.m_rectBorder.SetRect(3, 4, 5, 6);
    frame.RecalcLayout();
    ExpectRect(ChildRect(frame, pane), 3, 24, rcClient.right - 5, rcClient.bottom - 15 - 6);
    frame.DestroyWindow();
}

// The pane's place is the rest of the client area as its window rectangle
// works it out: a bordered pane keeps its border outside that rest.
TEST(FrameLayout, PaneTakesTheRestAsItsWindowRectangle)
{
    CLayoutFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Layout"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CStripBar top;
    top.nHeight = 20;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_TOOLBAR));
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1, 1),
                              &frame, AFX_IDW_PANE_FIRST));
    frame.RecalcLayout();
    RECT rcClient;
    frame.GetClientRect(&rcClient);
    // The border (one pixel each side) lies outside; the client edge stays inside.
    ExpectRect(ChildRect(frame, pane), -1, 19, rcClient.right + 1, rcClient.bottom + 1);
    frame.DestroyWindow();
}

TEST(FrameMessages, MessageLineFollowsMenusAndCommands)
{
    CLayoutFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Meldungen"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CWnd bar; // any window with the status bar's id is the message bar
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &frame, AFX_IDW_STATUS_BAR));
    EXPECT_EQ(frame.GetMessageBar(), &bar);
    auto barText = [&] {
        CString s;
        bar.GetWindowText(s);
        return std::string((LPCTSTR)s);
    };

    frame.SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(barText(), "Bereit");
    frame.SetMessageText(_T("freier Text"));
    EXPECT_EQ(barText(), "freier Text");

    const struct
    {
        UINT nItemID;
        UINT nFlags;
        const char* text;
    } cases[] = {
        {ID_FILE_NEW, MF_STRING, "Erstellt ein neues Dokument"}, // up to the newline
        {0xF060 /* SC_CLOSE */, MF_STRING | MF_SYSMENU,
         "Schließt das aktive Fenster und fragt, ob Dokumente gespeichert werden sollen"},
        {0xF000 /* SC_SIZE */, MF_STRING | MF_SYSMENU, "Ändert die Größe des Fensters"},
        {0xF120 /* SC_RESTORE */, MF_STRING | MF_SYSMENU, "Stellt die ursprüngliche Fenstergröße wieder her"},
        {5, MF_POPUP, ""},     // a popup has no prompt
        {0, 0xFFFF, "Bereit"}, // the menu closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nItemID);
        frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(c.nItemID, c.nFlags), 0);
        EXPECT_EQ(barText(), c.text);
    }
    // The last shown id is returned by the next change.
    frame.SetMessageText(ID_FILE_NEW);
    EXPECT_EQ(frame.SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE), (LRESULT)ID_FILE_NEW);
    frame.DestroyWindow();
}

TEST(FrameTitle, DocumentNameFirstWhenAddedToTheTitle)
{
    CLayoutFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("VELK"), WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CRect(0, 0, 300, 200)));
    EXPECT_TRUE(frame.GetStyle() & FWS_PREFIXTITLE);
    auto title = [&] {
        CString s;
        frame.GetWindowText(s);
        return std::string((LPCTSTR)s);
    };
    frame.UpdateFrameTitleForDocument(_T("messung.vtm"));
    EXPECT_EQ(title(), "messung.vtm - VELK");
    frame.m_nWindow = 2;
    frame.UpdateFrameTitleForDocument(_T("messung.vtm"));
    EXPECT_EQ(title(), "messung.vtm:2 - VELK");
    frame.UpdateFrameTitleForDocument(nullptr);
    EXPECT_EQ(title(), "VELK");
    frame.DestroyWindow();
}

TEST(FrameToolTips, TipTextIsTheCommandsShortName)
{
    CLayoutFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Tipps"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    HWND hTip = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hTip, nullptr);
    const struct
    {
        UINT_PTR idFrom;
        UINT uFlags;
        LRESULT handled;
        const char* text;
    } cases[] = {
        {ID_FILE_NEW, 0, TRUE, "Neu"},
        {ID_TEST_VIEWCMD, 0, TRUE, "Ansicht"},
        {ID_INDICATOR_CAPS, 0, TRUE, ""}, // no second part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idFrom);
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = hTip;
        info.hdr.idFrom = c.idFrom;
        info.hdr.code = TTN_NEEDTEXTA;
        info.uFlags = c.uFlags;
        EXPECT_EQ(frame.SendMessage(WM_NOTIFY, c.idFrom, (LPARAM)&info), 0);
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_STREQ(info.lpszText, c.text);
    }
    // A tool that is a window: its control id counts.
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &frame, ID_FILE_NEW));
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = hTip;
    info.hdr.idFrom = (UINT_PTR)child.m_hWnd;
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    frame.SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    EXPECT_STREQ(info.lpszText, "Neu");
    ::DestroyWindow(hTip);
    frame.DestroyWindow();
}

TEST(FrameMini, SmallCaptionToolWindow)
{
    CLayoutFrame owner;
    ASSERT_TRUE(owner.Create(nullptr, _T("Besitzer"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CMiniFrameWnd* pMini = new CMiniFrameWnd; // deletes itself with its window
    ASSERT_TRUE(pMini->Create(nullptr, _T("Werkzeug"), WS_CAPTION | WS_SYSMENU | MFS_THICKFRAME,
                              CRect(10, 20, 170, 120), &owner));
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(pMini->GetStyle() & WS_POPUP);
    EXPECT_TRUE(pMini->GetStyle() & WS_THICKFRAME);
    EXPECT_EQ(::GetWindow(pMini->m_hWnd, GW_OWNER), owner.m_hWnd);
    RECT rc;
    pMini->GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    EXPECT_TRUE(pMini->IsFrameWnd());
    HWND hMini = pMini->m_hWnd;
    owner.DestroyWindow(); // owned windows go with their owner
    EXPECT_FALSE(::IsWindow(hMini));
}
