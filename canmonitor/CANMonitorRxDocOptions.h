// Receive options sheet: a tree sheet with the general page (maximum length
// of the chronological list), the acceptance-filter page and the trigger page
// (trigger of the receive store and the display format of identifiers and
// data). The pages write into the document only when applied.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

#include "canmonitor/CANMonitorRxDocOptions2.h"
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "widgets/EditMasked.h"
#include "widgets/EditReplace.h"
#include "widgets/GroupLine.h"
#include "widgets/SepComboBox.h"
#include "widgets/TreePropSheet.h"

class CCANMonitorRxDoc;

class CCANMonitorRxDocOptions1 : public CTreeExtResizablePropertyPage
{
public:
    explicit CCANMonitorRxDocOptions1(CCANMonitorRxDoc* pDoc);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

protected:
    afx_msg void OnChangeMaxCount();
    DECLARE_MESSAGE_MAP()

    CCANMonitorRxDoc* m_pDoc;
    CEditReplace m_editMaxCount;
};

class CCANMonitorRxDocOptions3 : public CTreeExtResizablePropertyPage
{
public:
    explicit CCANMonitorRxDocOptions3(CCANMonitorRxDoc* pDoc);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnApply() override;

    // The pattern edit's text: eight groups "%02X"/"XX" or "%03d"/"XXX"
    // separated by blanks, the first nPatternBytes non-wildcard bytes given.
    static CString FormatPattern(const BYTE* pPattern, int nPatternBytes, BOOL bHex);
    // Reads the eight groups back: a group with an 'X' is a wildcard, the
    // others are counted in nPatternBytes. FALSE when a group mixes 'X' and digits.
    static BOOL ParsePattern(const CString& strText, BOOL bHex, BYTE* pPattern, BYTE& nPatternBytes);
    // The identifier edit for a format and identifier type, showing nID; the
    // identifier it holds now (nID, or the type's highest when nID is above it).
    static DWORD SetupIDEdit(CEditReplace& edit, BOOL bHex, BOOL bExtended, DWORD nID, BOOL bVariableLength = TRUE);

protected:
    afx_msg void OnEnableClicked();
    afx_msg void OnTriggerInChange();
    afx_msg void OnChangeID();
    afx_msg void OnChangePattern();
    afx_msg void OnChangePostCount();
    afx_msg void OnActionChange();
    afx_msg void OnIDTypeClicked();
    afx_msg void OnFormatClicked();
    DECLARE_MESSAGE_MAP()

    void SetupIDEdit();
    void ShowPattern();
    void FillTriggerInCombo();
    void UpdateControls();
    CCANMonitorRxMessageListe* Store() const;

    CCANMonitorRxDoc* m_pDoc;
    CImageList m_imageList;
    BOOL m_bFilling;
    BOOL m_bCANIDHex;
    BOOL m_bDataHex;
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER m_Trigger;
    CGroupLine m_lineConfig;
    CGroupLine m_lineBehavior;
    CSepComboBox m_comboTriggerIn;
    CSepComboBox m_comboAction;
    CEditReplace m_editID;
    CEditMasked m_editPattern;
    CEditReplace m_editPostCount;
};

class CCANMonitorRxDocOptions : public CTreePropSheet
{
public:
    // nSelectPage: -1 the tree's root, 1 the filter page, 2 the trigger page.
    CCANMonitorRxDocOptions(CWnd* pParent, CCANMonitorRxDoc* pDoc, int nSelectPage);

    CCANMonitorRxDocOptions1 m_Page1;
    CCANMonitorRxDocOptions2 m_Page2;
    CCANMonitorRxDocOptions3 m_Page3;

protected:
    // The text of the common node: centred, on several lines.
    BOOL OnInitDialog() override;
};
