// Bus nodes of a project and the node list.
#pragma once

#include <afx.h>
#include "base/ObArrays.h"
#include "model/MessObjekt.h"

class CMessungenListe;

// A node owns its measurement objects and shows one of them per view. Setters return TRUE only
// when a stored value really changed.
class CTeilnehmer : public CObject
{
    DECLARE_SERIAL(CTeilnehmer)

public:
    CTeilnehmer();
    ~CTeilnehmer() override;

    void Serialize(CArchive& ar) override;

    // Raw identifiers carry the extended flag in bit 31, whereas GetID returns the bare value.
    // IsValidRawID asks whether the node type could have such an identifier, MatchesRawID whether
    // it is this node's.
    virtual BOOL IsValidRawID(DWORD dwRaw) const;
    virtual BOOL MatchesRawID(DWORD dwRaw) const;
    virtual CString GetDisplayName() const;
    virtual BOOL SetName(LPCTSTR pszName);
    virtual CString GetIDTypText() const;
    virtual int GetIDTyp() const { return m_nIDTyp; }
    virtual BOOL SetIDTyp(int nIDTyp);
    virtual CString GetIDText() const { return CString(); }
    virtual DWORD GetID() const { return m_dwID; }
    virtual BOOL SetID(DWORD dwID);
    virtual DWORD GetMinID() const { return 0; }
    // 0 here means that a type without an override can hold no identifier but 0, as SetID clamps
    // to it.
    virtual DWORD GetMaxID() const { return 0; }

    CString GetName() const { return m_strName; }
    CString GetDefaultName() const { return m_strDefaultName; }
    BOOL IsAktiv() const { return m_bAktiv; }
    void SetAktiv(BOOL bAktiv) { m_bAktiv = bAktiv; }
    BOOL IsNeu() const { return m_bNeu; }
    void SetNeu(BOOL bNeu) { m_bNeu = bNeu; }

    // Takes a view number from 0 to ANZAHL_ANSICHTEN - 1; the object stays owned by the node, and
    // NULL means the view has none.
    CMessObjekt* GetMessObjekt(int nAnsicht) const;
    CMessObjekt* GetMessObjektByID(DWORD dwID) const;
    void SetMessObjektID(int nAnsicht, DWORD dwID);
    void CreateMessObjekt(DWORD dwID, int nArt);
    void InitMessObjekte();
    // Objects for every entry of the given measurement list.
    void InitMessObjekte(const CMessungenListe* pListe);
    // Pointers to the deleted object become invalid, while views on the other objects keep them
    // unless the document's current measurement says otherwise.
    void DeleteMessObjekt(DWORD dwID);
    void DeleteAllMessObjekte();
    const CMessObjekteListe& GetMessObjekte() const { return m_MessObjekte; }

    WORD GetADCSamplesVorlauf() const { return m_wADCSamplesVorlauf; }
    // In and out: the value is limited in place.
    BOOL SetADCSamplesVorlauf(WORD* pwVorlauf);

protected:
    void InitTyp(UINT nDefaultNameID, int nIDTyp, DWORD dwID, BOOL bMessObjekte);

    int m_bAktiv;
    // Runtime state that is not archived; SetName clears it.
    int m_bNeu;
    CString m_strName;
    CString m_strDefaultName;
    // 0 for 11-bit and 1 for 29-bit identifiers; -1 where the node type knows no such choice.
    int m_nIDTyp;
    DWORD m_dwID;
    WORD m_wADCSamplesVorlauf;
    CMessObjekteListe m_MessObjekte;
    // Index into m_MessObjekte for each view, or -1. Any change to the order of that array must
    // renew these.
    int m_anAnsicht[ANZAHL_ANSICHTEN];
};

// The one type here whose largest identifier depends on the identifier type.
class CTeilnehmerCAN : public CTeilnehmer
{
    DECLARE_SERIAL(CTeilnehmerCAN)
public:
    explicit CTeilnehmerCAN(BOOL bMessObjekte = TRUE);
    BOOL IsValidRawID(DWORD dwRaw) const override;
    BOOL MatchesRawID(DWORD dwRaw) const override;
    CString GetIDText() const override;
    DWORD GetMaxID() const override;
};

// Accepts standard identifiers up to 127. The minimum of 1 is for input fields; SetID does not
// apply it.
class CTeilnehmerCANopen : public CTeilnehmer
{
    DECLARE_SERIAL(CTeilnehmerCANopen)
public:
    explicit CTeilnehmerCANopen(BOOL bMessObjekte = TRUE);
    BOOL IsValidRawID(DWORD dwRaw) const override;
    BOOL MatchesRawID(DWORD dwRaw) const override;
    CString GetIDText() const override;
    DWORD GetMinID() const override { return 1; }
    DWORD GetMaxID() const override { return 127; }
};

class CTeilnehmerDeviceNet : public CTeilnehmer
{
    DECLARE_SERIAL(CTeilnehmerDeviceNet)
public:
    explicit CTeilnehmerDeviceNet(BOOL bMessObjekte = TRUE);
    BOOL IsValidRawID(DWORD dwRaw) const override;
    BOOL MatchesRawID(DWORD dwRaw) const override;
    CString GetIDText() const override;
    DWORD GetMaxID() const override { return 63; }
};

// Uses the extended format throughout, with values from 0 to 253.
class CTeilnehmerJ1939 : public CTeilnehmer
{
    DECLARE_SERIAL(CTeilnehmerJ1939)
public:
    explicit CTeilnehmerJ1939(BOOL bMessObjekte = TRUE);
    BOOL IsValidRawID(DWORD dwRaw) const override;
    BOOL MatchesRawID(DWORD dwRaw) const override;
    CString GetIDText() const override;
    DWORD GetMaxID() const override { return 253; }
};

// Pseudo node that carries the online-trigger measurement objects.
class CTeilnehmerOnlineTriggerDummy : public CTeilnehmer
{
    DECLARE_SERIAL(CTeilnehmerOnlineTriggerDummy)
public:
    explicit CTeilnehmerOnlineTriggerDummy(BOOL bMessObjekte = TRUE);
};

// A node of the CAN type (1..4) with its measurement objects, or NULL.
CTeilnehmer* CreateTeilnehmer(int nCanTyp, BOOL bMessObjekte = TRUE);
// Identifier text of a node of that type holding the value (clamped).
CString FormatTeilnehmerID(int nCanTyp, int nIDTyp, DWORD dwID);

// Owns the nodes in the array and, separately, the pseudo node. Indexes passed in count the array
// only, so the pseudo node has none.
class CTeilnehmerListe : public CExObArray
{
    DECLARE_SERIAL(CTeilnehmerListe)

public:
    CTeilnehmerListe();
    ~CTeilnehmerListe() override;

    void Serialize(CArchive& ar) override;

    CTeilnehmer* GetTeilnehmer(INT_PTR nIndex) const;
    int FindAktivenTeilnehmer(int n) const;
    int GetAktivNummer(int nIndex) const;
    // Not const, because it corrects a selection that lies behind the end.
    int GetSelIndex();
    BOOL SetSelIndex(int nIndex);
    int GetSortierung() const { return m_nSortierung; }
    // TRUE when nodes changed places; storing a new key without any movement gives FALSE.
    BOOL SetSortierung(int nSortierung);
    CTeilnehmerOnlineTriggerDummy* GetOnlineTriggerTeilnehmer() const { return m_pDummy; }
    CMessObjekt* GetOnlineTriggerMessObjekt(int nAnsicht) const;
    CMessObjekt* GetOnlineTriggerMessObjektByID(DWORD dwID) const;
    void SetAktuelleMessung(int nAnsicht, DWORD dwID);
    void CreateMessObjekte(DWORD dwID, int nArt);
    void DeleteMessObjekte(DWORD dwID);
    void ClearExtremwerte(int nArt, int nAnsicht, int nTeilnehmer);
    void ClearMesswerte(int nArt, int nAnsicht, int nTeilnehmer);
    // Hands the results of the standard measurement (ID 0) to the measurement given, for active
    // nodes.
    void UebernehmeStandardmessung(DWORD dwID);
    // The new pseudo node takes its objects from pMessungen, or from the
    // document's project without it.
    void RemoveAll(const CMessungenListe* pMessungen = NULL);

    static int CompareTeilnehmer(CObject* pA, CObject* pB, DWORD_PTR nSortierung);

private:
    // Deletes the nodes and empties the array; selection, sorting and pseudo node stay.
    void DeleteTeilnehmer();

    // Position in the array, -1 for none; it is archived together with the sort key.
    int m_nSelIndex;
    int m_nSortierung;
    // Replaced by RemoveAll and by loading, so pointers from GetOnlineTriggerTeilnehmer must not
    // be kept across these.
    CTeilnehmerOnlineTriggerDummy* m_pDummy;
};
