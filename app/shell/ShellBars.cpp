// The main frame's menu bar and tool bar.
#include "app/shell/ShellBars.h"

#include "base/StringEx.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"

#include <commctrl.h>


CVELKMenuBar::CVELKMenuBar()
    : m_pFrame(NULL), m_hMenu(NULL), m_bVisible(TRUE)
{
}

CVELKMenuBar::~CVELKMenuBar()
{
    // A menu that is not on the frame is not destroyed with it.
    if (m_hMenu != NULL && !m_bVisible)
        ::DestroyMenu(m_hMenu);
}

BOOL CVELKMenuBar::IsServiceMode()
{
    return CVELKApp::IsServiceMode();
}

BOOL CVELKMenuBar::Create(CFrameWnd* pFrame)
{
    m_pFrame = pFrame;
    m_hMenu = ::GetMenu(pFrame->GetSafeHwnd());
    if (m_hMenu == NULL)
        return FALSE;
    ::DeleteMenu(m_hMenu, ID_VELK_ANSICHT5, MF_BYCOMMAND);
    return UpdateMenuBar();
}

BOOL CVELKMenuBar::UpdateMenuBar()
{
    if (m_hMenu == NULL)
        return FALSE;
    if (!IsServiceMode() && ::GetMenuItemCount(m_hMenu) == 7)
        ::DeleteMenu(m_hMenu, 5, MF_BYPOSITION);
    if (m_bVisible)
        m_pFrame->DrawMenuBar();
    return TRUE;
}

void CVELKMenuBar::Show(BOOL bShow)
{
    if (m_pFrame == NULL || bShow == m_bVisible)
        return;
    m_bVisible = bShow;
    ::SetMenu(m_pFrame->GetSafeHwnd(), bShow ? m_hMenu : NULL);
}

IMPLEMENT_DYNAMIC(CVELKToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CVELKToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CVELKToolBar::CVELKToolBar()
    : m_pFrame(NULL)
{
}

CVELKToolBar::~CVELKToolBar()
{
}

// The large tool bar (resource 132 after the removals of the frame): the
// command twins of the menu, with the standard pictures where there is one.
static const struct
{
    UINT nID;
    UINT nMenuID;
    int nBitmap;
} s_Buttons[] = {
    {ID_VELK_NEU_GROSS, ID_FILE_NEW, STD_FILENEW},
    {ID_VELK_OEFFNEN_GROSS, ID_FILE_OPEN, STD_FILEOPEN},
    {ID_VELK_SPEICHERN_GROSS, ID_FILE_SAVE, STD_FILESAVE},
    {0, 0, 0},
    {ID_VELK_SEITENANSICHT_GROSS, ID_VELK_SEITENANSICHT, STD_PRINTPRE},
    {ID_VELK_DRUCKEN_GROSS, ID_VELK_DRUCKEN, STD_PRINT},
    {0, 0, 0},
    {32973, ID_VELK_ANSICHT1, -1},
    {32974, ID_VELK_ANSICHT2, -1},
    {32975, ID_VELK_ANSICHT3, -1},
    {32976, ID_VELK_ANSICHT4, -1},
    {0, 0, 0},
    {ID_VELK_START_EINZEL_GROSS, ID_VELK_START_EINZEL, -1},
    {ID_VELK_START_DAUER_GROSS, ID_VELK_START_DAUER, -1},
    {ID_VELK_STOPP_GROSS, ID_VELK_STOPP, -1},
    {0, 0, 0},
    {ID_VELK_TESTER_AUSWAEHLEN_GROSS, ID_VELK_TESTER_AUSWAEHLEN, -1},
    {0, 0, 0},
    {ID_VELK_INFO_GROSS, ID_APP_ABOUT, STD_HELP},
};

static UINT MenuTwin(UINT nID)
{
    if (nID == ID_VELK_ABBRUCH_GROSS)
        return ID_VELK_ABBRUCH;
    for (const auto& b : s_Buttons)
        if (b.nID == nID)
            return b.nMenuID;
    return nID;
}

BOOL CVELKToolBar::Create(CFrameWnd* pParent, UINT nID)
{
    m_pFrame = pParent;
    m_dwStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NOPARENTALIGN |
                    CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, NULL, dwStyle, 0, 0, 0, 0, pParent->GetSafeHwnd(),
                        (HMENU)(UINT_PTR)nID, NULL))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    SendMessage(TB_LOADIMAGES, IDB_STD_SMALL_COLOR, (LPARAM)HINST_COMMCTRL);
    SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(0, 104));
    SendMessage(TB_SETDRAWTEXTFLAGS, DT_END_ELLIPSIS, DT_END_ELLIPSIS);
    for (const auto& b : s_Buttons)
        AddButton(b.nID, b.nBitmap);
    SendMessage(TB_AUTOSIZE, 0, 0);
    return TRUE;
}

int CVELKToolBar::TextOf(UINT nID)
{
    // The button text is the menu item's text without its key and mnemonic.
    char szText[128] = "";
    HMENU hMenu = m_pFrame != NULL ? ::GetMenu(m_pFrame->GetSafeHwnd()) : NULL;
    if (hMenu == NULL || ::GetMenuStringA(hMenu, MenuTwin(nID), szText, sizeof(szText), MF_BYCOMMAND) <= 0)
        return -1;
    CString s = szText;
    int nTab = s.Find('\t');
    if (nTab >= 0)
        s = s.Left(nTab);
    s.Replace("&", "");
    s.Replace("...", "");
    return (int)SendMessage(TB_ADDSTRINGA, 0, (LPARAM)(LPCSTR)(s + CString('\0', 1)));
}

void CVELKToolBar::AddButton(UINT nID, int nBitmap)
{
    TBBUTTON tb = {};
    if (nID == 0) {
        tb.fsStyle = BTNS_SEP;
    } else {
        tb.idCommand = (int)nID;
        tb.iBitmap = nBitmap >= 0 ? nBitmap : I_IMAGENONE;
        tb.fsState = TBSTATE_ENABLED;
        // Text buttons keep the bar's maximum width (long texts end in "...").
        tb.fsStyle = BTNS_BUTTON | (nBitmap < 0 ? BTNS_SHOWTEXT : BTNS_AUTOSIZE);
        tb.iString = nBitmap < 0 ? TextOf(nID) : -1;
    }
    SendMessage(TB_ADDBUTTONSA, 1, (LPARAM)&tb);
}

int CVELKToolBar::GetButtonCount() const
{
    return (int)::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0);
}

UINT CVELKToolBar::GetButtonId(int nIndex) const
{
    TBBUTTON tb = {};
    if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&tb))
        return 0;
    return (tb.fsStyle & BTNS_SEP) ? 0 : (UINT)tb.idCommand;
}

int CVELKToolBar::CommandToIndex(UINT nID) const
{
    return (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nID, 0);
}

void CVELKToolBar::ReplaceButton(int nIndex, UINT nID)
{
    SendMessage(TB_DELETEBUTTON, nIndex, 0);
    TBBUTTON tb = {};
    tb.idCommand = (int)nID;
    tb.iBitmap = I_IMAGENONE;
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
    tb.iString = TextOf(nID);
    SendMessage(TB_INSERTBUTTONA, nIndex, (LPARAM)&tb);
    SendMessage(TB_AUTOSIZE, 0, 0);
}

BOOL CVELKToolBar::IsButtonEnabled(UINT nID) const
{
    return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONENABLED, nID, 0);
}

CSize CVELKToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    SIZE size = {};
    ::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, (LPARAM)&size);
    CSize result = CControlBar::CalcFixedLayout(bStretch, bHorz);
    if (bHorz)
        result.cy += size.cy + 4;
    else
        result.cx += size.cx + 4;
    if (!bStretch)
        result.cx = size.cx;
    return result;
}

namespace {

class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        ::SendMessage(m_pOther->GetSafeHwnd(), TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn != FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        ::SendMessage(m_pOther->GetSafeHwnd(), TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck != 0, 0));
    }
    void SetText(LPCTSTR) override {}
};

} // namespace

void CVELKToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetButtonCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = GetButtonId((int)state.m_nIndex);
        if (state.m_nID != 0)
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CVELKToolBar::OnPaint()
{
    Default();
}

void CVELKToolBar::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CVELKToolBar::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
