// A program that fails with an unhandled exception under the crash handler
// (answer "save" given in advance), for the dump-file test.
#include <afxwin.h>
#include "app/shell/MiniDump.h"

static int AnswerSave()
{
    return IDOK;
}

class CCrashApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        m_pDump = new CMiniDump("VELK");
        CMiniDump::s_pfnAsk = AnswerSave;
        volatile int* p = nullptr;
        *p = 1;
        return FALSE;
    }
    CMiniDump* m_pDump = nullptr;
};

CCrashApp theApp;
