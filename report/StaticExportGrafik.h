// The preview field of the graphics export page: the graphics the export
// would write for the chosen measurement, node and options, scaled into the
// field, or a grey hint when there is nothing to show.
#pragma once

#include <afxwin.h>
#include "model/VELKDocDaten.h"

class CVELKDoc;

class CStaticExportGrafik : public CStatic
{
    DECLARE_DYNAMIC(CStaticExportGrafik)
public:
    CStaticExportGrafik();

    // Takes over every value that differs from the one held; any change
    // repaints the whole field.
    void SetContent(CVELKDoc* pDoc, int nMessungID, int nTeilnehmer, int nArt,
                    const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& optionen, LPCTSTR pszBereich);

    // The hint the field shows for its content; empty when it shows the
    // graphics (or, without options, nothing but its frame).
    CString GetHinweis() const;

protected:
    afx_msg void OnPaint();

    CVELKDoc* m_pDoc;
    int m_nArt;
    int m_nMessungID;
    int m_nTeilnehmer;
    CString m_strBereich;
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN m_Optionen;
    DECLARE_MESSAGE_MAP()
};
