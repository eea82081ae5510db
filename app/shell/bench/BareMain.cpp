// Baseline of the start-up benchmark: a bare framework program that shows
// one frame window.
#include <afxwin.h>

class CBareApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        CFrameWnd* pFrame = new CFrameWnd;
        if (!pFrame->Create(NULL, "Bare framework window"))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

CBareApp theApp;
