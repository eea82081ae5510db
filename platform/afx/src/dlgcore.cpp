// Modal loop and dialog data support of CWnd (completed with the dialogs).
#include <afxwin.h>

int CWnd::RunModalLoop(DWORD) { return -1; }
BOOL CWnd::ContinueModal() { return FALSE; }
void CWnd::EndModalLoop(int nResult) { m_nModalResult = nResult; }
BOOL CWnd::UpdateData(BOOL) { return FALSE; }
CWnd* CWnd::GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
