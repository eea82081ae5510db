// The program's single-document template: the dialog panes attached to the
// document get their initial update together with the frame's views.
#pragma once

#include <afxwin.h>

class CSingleDocTemplateEx : public CSingleDocTemplate
{
public:
    CSingleDocTemplateEx(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                         CRuntimeClass* pViewClass)
        : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
    {}

    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
};
