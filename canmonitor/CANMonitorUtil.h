// Helpers of the CAN monitor's data classes: identifier limits, the CSV export's
// date and time columns, change-reporting setters, reading the owned list of a
// document's data and the application profile.
#pragma once

#include <afx.h>
#include "model/ModelHooks.h"
#include "records/MessTypes.h"
#include <type_traits>

class CFont;
class CWnd;
class CListCtrl;
class CImageList;

namespace canmon {

// Highest identifier of an identifier type: 0x7FF standard, 0x1FFFFFFF extended, else 0.
DWORD GetMaxID(int nIDType);
// Number of digits of a value in a base, at least 1.
UINT GetDigitCount(DWORD nValue, UINT nBase);

// Takes the new value of a setting; TRUE when it differs from the old one.
template <class T>
BOOL SetIfChanged(T& value, const std::type_identity_t<T>& newValue)
{
    if (value == newValue)
        return FALSE;
    value = newValue;
    return TRUE;
}

// Reads the list a document's data owns into pListe, deleting the old one. A
// file without a list is refused (bad class). Whenever reading fails, pListe is
// a new empty list (the partly read one deleted) and the exception passes on.
template <class T>
void ReadOwnedList(CArchive& ar, T*& pListe)
{
    delete pListe;
    pListe = nullptr;
    try {
        pListe = static_cast<T*>(LeseEigenesObjekt(ar, T::GetThisClass()));
        if (pListe == nullptr)
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    } catch (CException*) {
        if (pListe == nullptr)
            pListe = new T;
        throw;
    }
}

// The list font of a monitor view: the logical font stored under the profile
// value (section "CANMonitor"), else Courier New of height -13.
void ReadListFont(LPCTSTR lpszEntry, LOGFONTA& lf);
// The font dialog (screen fonts, TrueType only) started with the font; on OK
// the font is replaced by the chosen one. FALSE leaves it unchanged.
BOOL ChooseListFont(CWnd* pOwner, CFont& font);

// Adds the 16 x 16 icon of the resource module to the image list; the list
// keeps its own copy, the loaded icon is destroyed.
void AddIcon(CImageList& images, UINT nIcon);

// Profile values of the application (defaults when there is no application object).
int ReadProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
void StoreProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

} // namespace canmon
