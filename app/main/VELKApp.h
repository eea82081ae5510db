#pragma once

#include <afxwin.h>

// The application object of the operating software.
class CVELKApp : public CWinApp
{
public:
    CVELKApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
};

extern CVELKApp theApp;
