// Acceptance-filter page of the receive options sheet: the filter switch, two
// mask filters with a button per identifier bit, and the identifiers filtered
// and accepted, which can be moved one by one or all at once.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>
#include "canmonitor/CANControllerConfig.h"
#include "widgets/ButtonTheme.h"
#include "widgets/EditReplace.h"
#include "widgets/GroupLine.h"
#include "widgets/TreePropSheet.h"

#include <vector>

class CCANMonitorRxDoc;

class CCANMonitorRxDocOptions2 : public CTreeExtResizablePropertyPage
{
public:
    explicit CCANMonitorRxDocOptions2(CCANMonitorRxDoc* pDoc);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Working copies (the document takes them in OnApply).
    BOOL m_bFilterActive;
    _STRUCT_CANCONTROLLER_CONFIG m_Config;
    // Identifiers with table entry 0 and 1.
    std::vector<WORD> m_arrFiltered;
    std::vector<WORD> m_arrAccepted;

protected:
    void RebuildIdLists();
    void UpdateControls();
    void ShowBitButtons(int nFilter);
    void OnMaskOrValueChange(int nID);
    void OnBitButton(int nID);
    void MoveSelected(CListCtrl& list, const std::vector<WORD>& arrIds, BYTE bAccept);
    void Changed(BOOL bRebuild);

    CCANMonitorRxDoc* m_pDoc;
    BOOL m_bFilling;
    CGroupLine m_lineConfig;
    CListCtrl m_listFiltered;
    CListCtrl m_listAccepted;
    CButton m_abtnBits[22];
    // Mask 1, value 1, mask 2, value 2.
    CEditReplace m_aeditFilter[4];
    // Accept, filter out, filter out all, accept all.
    CButtonTheme m_abtnMove[4];
};
