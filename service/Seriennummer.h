// Product types of the tester and the rules of the serial-number dialog:
// CAN-type block, check boxes, serial-number mask, OK state, and the write
// of a new serial number and CAN-type block to the tester.
#pragma once

#include <afx.h>
#include "ServiceGeraet.h"

#define SERIENNUMMER_MAX_LAENGE 15
#define SERIENNUMMER_ZIFFERN 5
#define SERIENNUMMER_PROMPT 'X'

struct _STRUCT_PRODUKTTYP
{
    DWORD dwTyp;
    CString strName;
    CString strBeschreibung;
    CString strPrefix;
    DWORD bMaskiert;
    DWORD bCanTypenWaehlbar;
    BYTE abCanTypen[16];
};

#define PRODUKTTYP_ANZAHL 7
extern const _STRUCT_PRODUKTTYP g_aProduktTypen[PRODUKTTYP_ANZAHL];

class CProduktTyp
{
public:
    // The row of a type id, NULL when there is none.
    static const _STRUCT_PRODUKTTYP* Suche(DWORD dwTyp);
    // The block sent to the tester: the row's block; for type 0 bytes 1 to 4
    // from the four check boxes (checked 0x00, unchecked 0xFF).
    static void BildeCanTypen(const _STRUCT_PRODUKTTYP& typ, const BOOL abHaken[4], BYTE* pBlock16);
    // Check box k (0 to 3) as the row sets it: checked when byte k+1 is 0x00.
    static BOOL IstHaken(const _STRUCT_PRODUKTTYP& typ, int k);
    // Mask of a masked row: the prefix with "A" and "/" escaped, then five "#".
    static CString BildeMaske(const _STRUCT_PRODUKTTYP& typ);
    // The five digits of a serial number made of the row's prefix and a
    // number; empty when it is not such a number.
    static CString LeseZiffern(const _STRUCT_PRODUKTTYP& typ, LPCTSTR pszSeriennummer);
    // OK state: masked, OK is off while a prompt character stands after the
    // first position; free, the text must be a serial number the tester can
    // keep (not empty, at most 15 characters).
    static BOOL IsOkErlaubt(BOOL bMaskiert, LPCTSTR pszText);
};

// The state of the serial-number dialog without its window: what a change of
// the product type (also run at the start and by OK) makes of the check
// boxes, the CAN-type block, the description and the serial-number edit.
class CSeriennummerAuswahl
{
public:
    explicit CSeriennummerAuswahl(LPCTSTR pszSeriennummer);

    // Row of the product-type table (the combo box's item data), with the
    // check boxes as they stand; FALSE for no selection (nothing changes).
    BOOL WaehleTyp(int nZeile, const BOOL abHaken[4]);

    CString m_strSeriennummer; // the current serial number
    DWORD m_dwProduktTyp;      // to be stored in the profile
    BYTE m_abCanTypen[16];
    BOOL m_bMaskiert;
    BOOL m_bHakenAktiv;
    BOOL m_abHaken[4];
    CString m_strBeschreibung;
    CString m_strMaske;   // empty: no mask
    char m_cPrompt;       // 'X' with a mask, ' ' without
    CString m_strEingabe; // masked: the five digits or empty; free: the serial number
};

enum
{
    SERIENNUMMER_GESCHRIEBEN = 0x01, // a write succeeded
    SERIENNUMMER_CANTYPEN_OK = 0x02,
    SERIENNUMMER_NUMMER_OK = 0x04,
};
// Writes the CAN-type block and then the serial number; the bits above.
DWORD SchreibeSeriennummer(CServiceGeraet* pGeraet, const BYTE* pCanTypen16, LPCTSTR pszSeriennummer);
