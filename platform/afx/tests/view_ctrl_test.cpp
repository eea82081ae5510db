// A list view in an SDI frame: the view's window is the list control, which
// paints and takes the pointer itself; its notifications come back to the view.
#include <afxwin.h>
#include <afxcview.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/RealInput.h"
#include "platform/afx/testing/afxtest.h"

#include <memory>
#include <string>

namespace ctrlviewtest {

class CRowsDoc : public CDocument
{
    DECLARE_DYNCREATE(CRowsDoc)
};
IMPLEMENT_DYNCREATE(CRowsDoc, CDocument)

// An owner-data report list: the rows' texts come from the view, asked by the
// list through the reflected LVN_GETDISPINFO.
class CRowsView : public CListView
{
    DECLARE_DYNCREATE(CRowsView)
public:
    int m_nDraws = 0;
    int m_nDispInfos = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
        return CListView::PreCreateWindow(cs);
    }
    void OnDraw(CDC*) override { ++m_nDraws; }
    void OnInitialUpdate() override
    {
        CListView::OnInitialUpdate();
        CListCtrl& list = GetListCtrl();
        list.InsertColumn(0, _T("Zeile"), LVCFMT_LEFT, 160);
        list.SetItemCountEx(3);
    }
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++m_nDispInfos;
        LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item;
        if (item.mask & LVIF_TEXT) {
            std::string str = "Zeile " + std::to_string(item.iItem);
            lstrcpyn(item.pszText, str.c_str(), item.cchTextMax);
        }
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRowsView, CListView)
BEGIN_MESSAGE_MAP(CRowsView, CListView)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

class CRowsFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CRowsFrame)
};
IMPLEMENT_DYNCREATE(CRowsFrame, CFrameWnd)

class CRowsApp : public CWinApp
{
public:
    CRowsApp() : CWinApp(_T("VELK Listenansicht")) {}
    int DoMessageBox(LPCTSTR, UINT, UINT) override { return IDCANCEL; }
};

} // namespace ctrlviewtest

namespace {

using namespace ctrlviewtest;

class ListViewTest : public ::testing::Test
{
protected:
    CRowsApp app;

    void SetUp() override
    {
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_SHOWNOACTIVATE));
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CRowsDoc), RUNTIME_CLASS(CRowsFrame),
                                                  RUNTIME_CLASS(CRowsView)));
    }
    void TearDown() override
    {
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
    }
    CFrameWnd* Frame() { return static_cast<CFrameWnd*>(app.m_pMainWnd); }
    CRowsView* View() { return static_cast<CRowsView*>(Frame()->GetActiveView()); }
};

std::string ClassName(HWND hWnd)
{
    char sz[64] = "";
    ::GetClassName(hWnd, sz, sizeof(sz));
    return sz;
}

} // namespace

TEST_F(ListViewTest, TheViewIsAListControlWithTheFramesAndItsOwnStyles)
{
    ASSERT_TRUE(app.ProcessShellCommand(*std::make_unique<CCommandLineInfo>()));
    ASSERT_NE(View(), nullptr);
    HWND hView = View()->GetSafeHwnd();
    EXPECT_EQ(ClassName(hView), WC_LISTVIEW);
    EXPECT_EQ(View()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(View()->m_strClass, CString(WC_LISTVIEW));
    const DWORD dwStyle = (DWORD)::GetWindowLong(hView, GWL_STYLE);
    EXPECT_EQ(dwStyle & (WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(dwStyle & LVS_TYPEMASK, (DWORD)LVS_REPORT);
    EXPECT_TRUE(dwStyle & LVS_OWNERDATA);
    // The frame's border becomes the sunken edge, as for every view.
    EXPECT_FALSE(dwStyle & WS_BORDER);
    EXPECT_TRUE(::GetWindowLong(hView, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // A plain list view: the icon view, no more.
    CListView plain;
    EXPECT_EQ(plain.m_dwDefaultStyle, (DWORD)AFX_WS_DEFAULT_VIEW);

    // GetListCtrl works on the view's own window.
    CListCtrl& list = View()->GetListCtrl();
    EXPECT_EQ(list.GetSafeHwnd(), hView);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ((int)::SendMessage(hView, LVM_GETITEMCOUNT, 0, 0), 3);
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(::GetParent(list.GetHeaderCtrl()->GetSafeHwnd()), hView);
    // Texts of the owner-data rows: asked of the frame, reflected to the view.
    EXPECT_EQ(std::string(list.GetItemText(2, 0)), "Zeile 2");
    EXPECT_GT(View()->m_nDispInfos, 0);
}

TEST_F(ListViewTest, TheControlPaintsItsRowsAndTakesTheClick)
{
    ASSERT_TRUE(app.ProcessShellCommand(*std::make_unique<CCommandLineInfo>()));
    ASSERT_NE(View(), nullptr);
    Frame()->SetWindowPos(&CWnd::wndTop, 40, 40, 420, 260, SWP_SHOWWINDOW);
    realinput::Front(Frame()->GetSafeHwnd());
    CListCtrl& list = View()->GetListCtrl();
    View()->m_nDispInfos = 0;
    View()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The rows were drawn by the list (it asked for their texts), not by OnDraw.
    EXPECT_GT(View()->m_nDispInfos, 0);
    EXPECT_EQ(View()->m_nDraws, 0);
    CRect rcRow;
    ASSERT_TRUE(list.GetItemRect(1, rcRow, LVIR_LABEL));
    {
        // The label of row 1 shows dark text on the window colour.
        CClientDC dc(View());
        int nDark = 0;
        for (int y = rcRow.top; y < rcRow.bottom; y++)
            for (int x = rcRow.left; x < rcRow.left + 60; x++) {
                COLORREF cr = dc.GetPixel(x, y);
                if (GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 200)
                    ++nDark;
            }
        EXPECT_GT(nDark, 10);
    }

    // A click on row 1 selects it: the pointer's messages reach the control.
    CPoint pt = rcRow.CenterPoint();
    View()->ClientToScreen(&pt);
    realinput::Click(pt);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return list.GetNextItem(-1, LVNI_SELECTED) == 1; }, 5000))
        << list.GetNextItem(-1, LVNI_SELECTED);
    EXPECT_EQ(View()->m_nDraws, 0);
}
