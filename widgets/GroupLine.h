// Static controls that draw lines structuring dialogs: a caption with a
// horizontal line beside it, and a separator framed in the theme's colours.
#pragma once

#include <afx.h>
#include <afxwin.h>

class CGroupLine : public CStatic
{
public:
    enum
    {
        LOOK_SYSTEM = 0,
        LOOK_CLASSIC = 1,
        LOOK_THEMED = 2
    };
    CGroupLine(int nLook = LOOK_SYSTEM, int nThemedDisabledText = 0);
    ~CGroupLine() override;

    int GetResolvedLook() const { return m_nResolvedLook; }
    BOOL IsThemed() const;
    // Where the text and the lines go for a text of the given size in the client rectangle.
    struct Layout
    {
        CRect rcText;
        int nLineY;
        int nLines;
        int x1[2], x2[2];
    };
    Layout ComputeLayout(const CRect& rcClient, CSize sizeText) const;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    int m_nLook;
    int m_nResolvedLook;
    int m_nThemedDisabledText;
};

class CNewSeparator : public CStatic
{
public:
    CNewSeparator();
    ~CNewSeparator() override;

protected:
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
