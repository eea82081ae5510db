// Product types and serial number.
#include "Seriennummer.h"

// Holds the product types and works out from a chosen one what the serial-number dialog shows and
// what goes to the tester. WaehleTyp takes a row of the table and fills the dialog state through
// the stateless CProduktTyp helpers; the serial number kept since construction is its source for
// the edit each time. SchreibeSeriennummer stands apart and sends a finished block and number.
#define BLOCK(a, b, c, d, e)                                                                                           \
    {                                                                                                                  \
        a, b, c, d, e, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF                                \
    }

// Row 0 must stay the free type: the start values of the dialog are copied from g_aProduktTypen[0]
// by index, while BildeCanTypen asks for type id 0.
const _STRUCT_PRODUKTTYP g_aProduktTypen[PRODUKTTYP_ANZAHL] = {
    {0, "Benutzerdefiniert", "zur freien Auswahl", "", 0, 1, BLOCK(0xFF, 0xFF, 0xFF, 0xFF, 0xFF)},
    {1, "KX-71301-00", "Ondrafix - nicht mehr produziert", "71301-00/", 1, 0, BLOCK(0x01, 0x00, 0x00, 0x00, 0xFF)},
    {2, "KX-71302-00", "Quenzel V2", "71302-00/", 1, 0, BLOCK(0x02, 0x00, 0xFF, 0x00, 0xFF)},
    {3, "KX-71304-00", "Ondrafix", "71304-00/", 1, 0, BLOCK(0x01, 0x00, 0x00, 0xFF, 0xFF)},
    {4, "KX-71305-00", "Ondrafix", "71305-00/", 1, 0, BLOCK(0x01, 0x00, 0x00, 0xFF, 0x00)},
    {5, "KX-71307-00", "Brisko-CAN", "71307-00/", 1, 0, BLOCK(0x03, 0x00, 0x00, 0xFF, 0x00)},
    {6, "KX-71308-00", "Brisko-CAN/DN", "71308-00/", 1, 0, BLOCK(0x04, 0x00, 0xFF, 0x00, 0xFF)},
};

#undef BLOCK

const _STRUCT_PRODUKTTYP* CProduktTyp::Suche(DWORD dwTyp)
{
    for (const _STRUCT_PRODUKTTYP& t : g_aProduktTypen)
        if (t.dwTyp == dwTyp)
            return &t;
    return NULL;
}

void CProduktTyp::BildeCanTypen(const _STRUCT_PRODUKTTYP& typ, const BOOL abHaken[4], BYTE* pBlock16)
{
    memcpy(pBlock16, typ.abCanTypen, 16);
    if (typ.dwTyp == 0) {
        // Byte 0 keeps the row's 0xFF: boxes checked, clear, clear, checked give FF 00 FF FF 00 at
        // the start of the block.
        for (int k = 0; k < 4; k++)
            pBlock16[1 + k] = abHaken[k] ? 0x00 : 0xFF;
    }
}

BOOL CProduktTyp::IstHaken(const _STRUCT_PRODUKTTYP& typ, int k)
{
    // The block of type 2 starts 02 00 FF 00 FF, so boxes 0 and 2 are checked.
    return k >= 0 && k < 4 && typ.abCanTypen[1 + k] == 0x00;
}

CString CProduktTyp::BildeMaske(const _STRUCT_PRODUKTTYP& typ)
{
    CString str = typ.strPrefix;
    // The prefix "71302-00/" gives the mask "71302-00\/#####".
    str.Replace("A", "\\A");
    str.Replace("/", "\\/");
    for (int i = 0; i < SERIENNUMMER_ZIFFERN; i++)
        str += '#';
    return str;
}

CString CProduktTyp::LeseZiffern(const _STRUCT_PRODUKTTYP& typ, LPCTSTR pszSeriennummer)
{
    CString str(pszSeriennummer);
    int nPrefix = typ.strPrefix.GetLength();
    if (str.GetLength() <= nPrefix || str.Left(nPrefix) != typ.strPrefix)
        return CString();
    CString strRest = str.Mid(nPrefix);
    // Up to five digits are read as the number, as a scan with "%05u" would.
    int n = 0;
    while (n < strRest.GetLength() && n < SERIENNUMMER_ZIFFERN && strRest[n] >= '0' && strRest[n] <= '9')
        n++;
    if (n == 0)
        return CString();
    CString strFormat, strZiffern;
    strFormat.Format("%%0%uu", (unsigned)SERIENNUMMER_ZIFFERN);
    // The format is now "%05u", so "71302-00/42" gives "00042". Five digits at most cannot
    // overflow atoi.
    strZiffern.Format(strFormat, (unsigned)atoi(strRest.Left(n)));
    return strZiffern;
}

BOOL CProduktTyp::IsOkErlaubt(BOOL bMaskiert, LPCTSTR pszText)
{
    // An empty serial number would leave the tester without one, and a
    // longer one would be cut to 15 characters on the way.
    if (!bMaskiert)
        return pszText[0] != '\0' && strlen(pszText) <= SERIENNUMMER_MAX_LAENGE;
    // A prompt character at position 0 is passed over and the search goes on; "71302-00/12XXX" is
    // refused at position 11.
    const char* p = strchr(pszText, SERIENNUMMER_PROMPT);
    while (p != NULL) {
        if (p != pszText)
            return FALSE;
        p = strchr(p + 1, SERIENNUMMER_PROMPT);
    }
    return TRUE;
}

CSeriennummerAuswahl::CSeriennummerAuswahl(LPCTSTR pszSeriennummer)
    : m_strSeriennummer(pszSeriennummer), m_dwProduktTyp(0), m_bMaskiert(FALSE), m_bHakenAktiv(TRUE), m_abHaken{},
      m_cPrompt(' ')
{
    memcpy(m_abCanTypen, g_aProduktTypen[0].abCanTypen, 16);
}

BOOL CSeriennummerAuswahl::WaehleTyp(int nZeile, const BOOL abHaken[4])
{
    if (nZeile < 0 || nZeile >= PRODUKTTYP_ANZAHL)
        return FALSE;
    const _STRUCT_PRODUKTTYP& t = g_aProduktTypen[nZeile];
    m_dwProduktTyp = t.dwTyp;
    CProduktTyp::BildeCanTypen(t, abHaken, m_abCanTypen);
    m_bHakenAktiv = t.bCanTypenWaehlbar != 0;
    m_strBeschreibung = t.strBeschreibung;
    // The boxes follow the row, not the block just built: for type 0 all four come out clear,
    // while m_abCanTypen holds them as they were passed in.
    for (int k = 0; k < 4; k++)
        m_abHaken[k] = CProduktTyp::IstHaken(t, k);
    m_bMaskiert = t.bMaskiert != 0;
    if (m_bMaskiert) {
        m_cPrompt = SERIENNUMMER_PROMPT;
        m_strMaske = CProduktTyp::BildeMaske(t);
        m_strEingabe = CProduktTyp::LeseZiffern(t, m_strSeriennummer);
    } else {
        m_cPrompt = ' ';
        m_strMaske.Empty();
        m_strEingabe = m_strSeriennummer;
    }
    return TRUE;
}

// The two writes do not depend on each other, so a refused block does not hold back the number.
// The result is 0 for neither, 3 for the block alone, 5 for the number alone and 7 for both; a
// number over 15 characters is not sent.
DWORD SchreibeSeriennummer(CServiceGeraet* pGeraet, const BYTE* pCanTypen16, LPCTSTR pszSeriennummer)
{
    DWORD dw = 0;
    if (pGeraet->VELKSetCanTypes(pCanTypen16))
        dw |= SERIENNUMMER_GESCHRIEBEN | SERIENNUMMER_CANTYPEN_OK;
    if (strlen(pszSeriennummer) <= SERIENNUMMER_MAX_LAENGE && pGeraet->WriteSerialNumber(pszSeriennummer))
        dw |= SERIENNUMMER_GESCHRIEBEN | SERIENNUMMER_NUMMER_OK;
    return dw;
}
