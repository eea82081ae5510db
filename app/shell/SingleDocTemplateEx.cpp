// The program's single-document template.
#include "app/shell/SingleDocTemplateEx.h"

#include "model/DocumentEx.h"

void CSingleDocTemplateEx::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    CSingleDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CDocumentEx)))
        static_cast<CDocumentEx*>(pDoc)->InitialUpdateDialogs();
}
