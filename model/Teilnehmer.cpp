/*
 * Models the bus nodes of a project and the list that owns them. The base class holds name,
 * identifier and measurement objects; the derived classes decide which raw identifiers they accept
 * and how an identifier is written. Every node maps views to measurement objects through array
 * indexes, so these slots are rebuilt when an object is removed and reset on loading. The list
 * passes measurement commands on to its nodes and to a pseudo node for the online trigger, which
 * it keeps outside the array. Loading reads the pseudo node first and then the nodes, in the order
 * saving wrote them.
 */
#include "model/Teilnehmer.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/VELKDocDaten.h"
#include "base/StringEx.h"

namespace {
// Bit 31 of a raw identifier marks the extended format; the low 29 bits carry the identifier
// itself. 0x80000123 is therefore extended identifier 0x123, and plain 0x123 is the standard one.
const DWORD RAW_EXTENDED = 0x80000000;
const DWORD RAW_WERT = 0x1FFFFFFF;

CString Dezimal(DWORD dw)
{
    CString str;
    str.Format("%u", static_cast<unsigned>(dw));
    return str;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// CTeilnehmer

IMPLEMENT_SERIAL(CTeilnehmer, CObject, VERSIONABLE_SCHEMA | 4)

CTeilnehmer::CTeilnehmer() : m_bAktiv(1), m_bNeu(0), m_nIDTyp(-1), m_dwID(0), m_wADCSamplesVorlauf(642)
{
    // -1 means that the view shows no object of this node.
    for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
        m_anAnsicht[i] = -1;
}

CTeilnehmer::~CTeilnehmer()
{}

// Must be called from the constructor body of the derived class: CreateMessObjekt asks IsKindOf,
// which recognises the derived type only once its own constructor is running. Type and identifier
// are stored directly, without the clamping in SetID, so the caller passes matching values.
void CTeilnehmer::InitTyp(UINT nDefaultNameID, int nIDTyp, DWORD dwID, BOOL bMessObjekte)
{
    if (nDefaultNameID != 0) {
        m_strDefaultName = CStringEx(nDefaultNameID);
        // Equal names mark a node nobody has renamed yet; GetDisplayName relies on this equality.
        m_strName = m_strDefaultName;
    }
    m_nIDTyp = nIDTyp;
    m_dwID = dwID;
    if (bMessObjekte)
        InitMessObjekte();
}

// The base class accepts no raw identifier; node types on a real bus override this and
// MatchesRawID.
BOOL CTeilnehmer::IsValidRawID(DWORD) const
{
    return FALSE;
}
BOOL CTeilnehmer::MatchesRawID(DWORD) const
{
    return FALSE;
}

CString CTeilnehmer::GetDisplayName() const
{
    // A node still carrying its default name could not be told from others of its type, so its
    // identifier is appended in brackets.
    if (m_strName == m_strDefaultName) {
        CString str;
        str.Format("%s (%s)", (LPCSTR)m_strName, (LPCSTR)GetIDText());
        return str;
    }
    return m_strName;
}

BOOL CTeilnehmer::SetName(LPCTSTR pszName)
{
    // Naming a node ends its "new" state, even when the name given is the one it already has.
    m_bNeu = 0;
    if (m_strName == pszName)
        return FALSE;
    m_strName = pszName;
    return TRUE;
}

CString CTeilnehmer::GetIDTypText() const
{
    if (m_nIDTyp == 0)
        return CStringEx(421u);
    if (m_nIDTyp == 1)
        return CStringEx(422u);
    return CString();
}

BOOL CTeilnehmer::SetIDTyp(int nIDTyp)
{
    if (m_nIDTyp == nIDTyp)
        return FALSE;
    m_nIDTyp = nIDTyp;
    // GetMaxID can depend on the type just stored, so the identifier is clamped again. A CAN node
    // changed from type 1 with identifier 0x12345 to type 0 ends up with 0x7FF.
    SetID(m_dwID);
    return TRUE;
}

BOOL CTeilnehmer::SetID(DWORD dwID)
{
    // Values above the type's maximum are cut to it, so a CANopen node given 200 stores 127. The
    // result is TRUE only when the stored value changed, which callers use to decide whether the
    // document was modified.
    if (dwID > GetMaxID())
        dwID = GetMaxID();
    if (dwID == m_dwID)
        return FALSE;
    m_dwID = dwID;
    return TRUE;
}

CMessObjekt* CTeilnehmer::GetMessObjekt(int nAnsicht) const
{
    if (nAnsicht < 0 || nAnsicht >= ANZAHL_ANSICHTEN)
        return NULL;
    // The slot may be -1 or point behind the end after the objects were deleted; both give NULL.
    const int i = m_anAnsicht[nAnsicht];
    if (i < 0 || i >= m_MessObjekte.GetSize())
        return NULL;
    return m_MessObjekte.GetMessObjekt(i);
}

CMessObjekt* CTeilnehmer::GetMessObjektByID(DWORD dwID) const
{
    for (INT_PTR i = 0; i < m_MessObjekte.GetSize(); i++)
        if (m_MessObjekte.GetMessObjekt(i)->GetID() == dwID)
            return m_MessObjekte.GetMessObjekt(i);
    return NULL;
}

// Points a view at the first object with this identifier. If the node has none, the slot keeps its
// former value, so a view is not emptied by an unknown identifier.
void CTeilnehmer::SetMessObjektID(int nAnsicht, DWORD dwID)
{
    if (nAnsicht < 0 || nAnsicht >= ANZAHL_ANSICHTEN)
        return;
    for (INT_PTR i = 0; i < m_MessObjekte.GetSize(); i++) {
        if (m_MessObjekte.GetMessObjekt(i)->GetID() == dwID) {
            m_anAnsicht[nAnsicht] = static_cast<int>(i);
            return;
        }
    }
}

// Every node, the pseudo node included, can take a standard object. Beyond that the pseudo node
// takes only online-trigger objects and the other nodes only quality-factor and Stoerabstand ones;
// a kind that does not fit adds nothing and reports nothing.
void CTeilnehmer::CreateMessObjekt(DWORD dwID, int nArt)
{
    CMessObjekt* pNeu = NULL;
    if (nArt == MESSART_STANDARD)
        pNeu = AsMessObjekt(new CMessObjektAlle(dwID));
    else if (IsKindOf(RUNTIME_CLASS(CTeilnehmerOnlineTriggerDummy))) {
        if (nArt == MESSART_ONLINETRIGGER)
            pNeu = new CMessObjektOnlinetrigger(dwID);
    } else if (nArt == MESSART_QUALITAETSFAKTOR)
        pNeu = new CMessObjektQualitaetsfaktor(dwID);
    else if (nArt == MESSART_STOERABSTAND)
        pNeu = new CMessObjektStoerabstand(dwID);
    if (pNeu != NULL)
        m_MessObjekte.Add(pNeu);
}

void CTeilnehmer::InitMessObjekte()
{
    // Without current document data the node simply stays without objects.
    CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL)
        return;
    InitMessObjekte(pDaten->GetMessungenListe());
}

void CTeilnehmer::InitMessObjekte(const CMessungenListe* pListe)
{
    _STRUCT_MESSUNG_INTERN messung;
    // GetMessungAt ends the loop by returning FALSE behind the last entry. Objects are appended to
    // those already present, so a second call for the same list would double them.
    for (int i = 0; pListe->GetMessungAt(i, messung); i++)
        CreateMessObjekt(messung.dwID, messung.nArt);
}

void CTeilnehmer::DeleteMessObjekt(DWORD dwID)
{
    // Slots hold array indexes: remember the objects they show, as the
    // removal moves the objects behind the deleted one.
    CMessObjekt* apVorher[ANZAHL_ANSICHTEN];
    for (int j = 0; j < ANZAHL_ANSICHTEN; j++)
        apVorher[j] = GetMessObjekt(j);
    for (INT_PTR i = 0; i < m_MessObjekte.GetSize(); i++) {
        if (m_MessObjekte.GetMessObjekt(i)->GetID() == dwID) {
            CMessObjekt* pWeg = m_MessObjekte.GetMessObjekt(i);
            m_MessObjekte.RemoveAt(i);
            // A view that showed the removed object must not keep its pointer, as the object is
            // deleted next. NULL matches no element below, which leaves that slot at -1.
            for (int j = 0; j < ANZAHL_ANSICHTEN; j++)
                if (apVorher[j] == pWeg)
                    apVorher[j] = NULL;
            delete pWeg;
            break;
        }
    }
    // Turns the remembered pointers back into indexes. With objects A, B, C and a view on C (index
    // 2), deleting B moves C to 1 and the slot follows to 1.
    for (int j = 0; j < ANZAHL_ANSICHTEN; j++) {
        m_anAnsicht[j] = -1;
        for (INT_PTR i = 0; i < m_MessObjekte.GetSize(); i++)
            if (m_MessObjekte.GetMessObjekt(i) == apVorher[j])
                m_anAnsicht[j] = static_cast<int>(i);
    }
    // Finally the views follow the measurement list's current choice, which also gives a new
    // object to a view whose object was deleted. Where the node has no object for that choice, the
    // slot worked out above remains.
    CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    for (int j = 0; j < ANZAHL_ANSICHTEN && pDaten != NULL; j++)
        SetMessObjektID(j, pDaten->GetMessungenListe()->GetAktuelleMessungID(j));
}

// The slots are left alone; GetMessObjekt answers NULL for them while the array is empty.
void CTeilnehmer::DeleteAllMessObjekte()
{
    m_MessObjekte.DeleteAll();
}

BOOL CTeilnehmer::SetADCSamplesVorlauf(WORD* pwVorlauf)
{
    // The limited value goes back to the caller even when nothing changes, so an input field can
    // show what really applies.
    const WORD w = BegrenzeADCSamplesVorlauf(*pwVorlauf);
    *pwVorlauf = w;
    if (w == m_wADCSamplesVorlauf)
        return FALSE;
    m_wADCSamplesVorlauf = w;
    return TRUE;
}

void CTeilnehmer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The "new" mark, the default name and m_wADCSamplesVorlauf are not archived; after
        // loading they have the values the constructor gave them.
        ar << m_strName << m_bAktiv << m_nIDTyp << m_dwID;
        m_MessObjekte.Serialize(ar);
        return;
    }
    // CArchive hands out the schema number once per object and then resets it, so it is fetched in
    // a single call.
    PruefeSchema(ar, ar.GetObjectSchema());
    ar >> m_strName >> m_bAktiv >> m_nIDTyp >> m_dwID;
    // The archive creates the node through its default constructor, which may already have made
    // objects for the current document. They have to go before the stored ones are read, or both
    // sets would be in the array.
    DeleteAllMessObjekte();
    // Slots are not archived; until SetMessObjektID is called, the views show nothing of this
    // node.
    for (int j = 0; j < ANZAHL_ANSICHTEN; j++)
        m_anAnsicht[j] = -1;
    m_MessObjekte.Serialize(ar);
}

/////////////////////////////////////////////////////////////////////////////
// Per-type nodes

IMPLEMENT_SERIAL(CTeilnehmerCAN, CTeilnehmer, VERSIONABLE_SCHEMA | 4)

CTeilnehmerCAN::CTeilnehmerCAN(BOOL bMessObjekte)
{
    InitTyp(489, 0, 0, bMessObjekte);
}

BOOL CTeilnehmerCAN::IsValidRawID(DWORD dwRaw) const
{
    // Any extended identifier is accepted; a standard one has 11 bits and must lie below 2048.
    return (dwRaw & RAW_EXTENDED) != 0 || dwRaw < 2048;
}

BOOL CTeilnehmerCAN::MatchesRawID(DWORD dwRaw) const
{
    // Value and format must both agree: 0x123 and 0x80000123 are different nodes, of type 0 and
    // type 1.
    return IsValidRawID(dwRaw) && (dwRaw & RAW_WERT) == m_dwID && ((dwRaw & RAW_EXTENDED) ? 1 : 0) == m_nIDTyp;
}

DWORD CTeilnehmerCAN::GetMaxID() const
{
    // 11 bits for type 0, 29 bits for type 1; any other type leaves 0 as the sole identifier.
    return m_nIDTyp == 0 ? 0x7FF : (m_nIDTyp == 1 ? 0x1FFFFFFF : 0);
}

CString CTeilnehmerCAN::GetIDText() const
{
    unsigned nStellen = 1;
    // Counts the hex digits of the largest identifier, so that all texts of one type have equal
    // length: 3 for 0x7FF, 8 for 0x1FFFFFFF.
    for (DWORD m = GetMaxID(); m >= 16; m /= 16)
        nStellen++;
    CString strFormat;
    // Builds the format for the next step, for example "%03X" from 3 digits.
    strFormat.Format("%%0%uX", nStellen);
    CString str;
    str.Format(strFormat, static_cast<unsigned>(m_dwID));
    const int nLaenge = str.GetLength();
    // Groups the digits in pairs from the right. The offset grows by 3 because each round adds a
    // blank to the two digits it passed: 7FF becomes "7 FF", and 1FFFFFFF becomes "1F FF FF FF".
    // The length is taken beforehand, since the string grows in the loop.
    for (int i = 0; i < (nLaenge - 1) / 2; i++)
        str.Insert(str.GetLength() - (3 * i + 2), ' ');
    return str;
}

IMPLEMENT_SERIAL(CTeilnehmerCANopen, CTeilnehmer, VERSIONABLE_SCHEMA | 4)

CTeilnehmerCANopen::CTeilnehmerCANopen(BOOL bMessObjekte)
{
    InitTyp(490, -1, 1, bMessObjekte);
}

BOOL CTeilnehmerCANopen::IsValidRawID(DWORD dwRaw) const
{
    return (dwRaw & RAW_EXTENDED) == 0 && dwRaw <= GetMaxID();
}

BOOL CTeilnehmerCANopen::MatchesRawID(DWORD dwRaw) const
{
    return IsValidRawID(dwRaw) && dwRaw == m_dwID;
}

CString CTeilnehmerCANopen::GetIDText() const
{
    return Dezimal(m_dwID);
}

IMPLEMENT_SERIAL(CTeilnehmerDeviceNet, CTeilnehmer, VERSIONABLE_SCHEMA | 4)

CTeilnehmerDeviceNet::CTeilnehmerDeviceNet(BOOL bMessObjekte)
{
    InitTyp(491, -1, 0, bMessObjekte);
}

BOOL CTeilnehmerDeviceNet::IsValidRawID(DWORD dwRaw) const
{
    return (dwRaw & RAW_EXTENDED) == 0 && dwRaw <= GetMaxID();
}

BOOL CTeilnehmerDeviceNet::MatchesRawID(DWORD dwRaw) const
{
    return IsValidRawID(dwRaw) && dwRaw == m_dwID;
}

CString CTeilnehmerDeviceNet::GetIDText() const
{
    return Dezimal(m_dwID);
}

IMPLEMENT_SERIAL(CTeilnehmerJ1939, CTeilnehmer, VERSIONABLE_SCHEMA | 4)

CTeilnehmerJ1939::CTeilnehmerJ1939(BOOL bMessObjekte)
{
    InitTyp(552, 1, 0, bMessObjekte);
}

BOOL CTeilnehmerJ1939::IsValidRawID(DWORD dwRaw) const
{
    // Nodes of this type answer to extended frames only, with a value of at most 253 in the low 29
    // bits.
    return (dwRaw & RAW_EXTENDED) != 0 && (dwRaw & RAW_WERT) <= GetMaxID();
}

BOOL CTeilnehmerJ1939::MatchesRawID(DWORD dwRaw) const
{
    return IsValidRawID(dwRaw) && (dwRaw & RAW_WERT) == m_dwID;
}

CString CTeilnehmerJ1939::GetIDText() const
{
    return Dezimal(m_dwID);
}

IMPLEMENT_SERIAL(CTeilnehmerOnlineTriggerDummy, CTeilnehmer, VERSIONABLE_SCHEMA | 4)

CTeilnehmerOnlineTriggerDummy::CTeilnehmerOnlineTriggerDummy(BOOL bMessObjekte)
{
    // InitTyp gets no name resource here, so the name is set directly; as the default name stays
    // empty, GetDisplayName returns it without an identifier.
    m_strName = "TeilnehmerOnlineTriggerDummy";
    InitTyp(0, -1, 0, bMessObjekte);
}

// The caller owns the node returned; an unknown CAN type gives NULL.
CTeilnehmer* CreateTeilnehmer(int nCanTyp, BOOL bMessObjekte)
{
    switch (nCanTyp) {
        case CANTYP_CAN: return new CTeilnehmerCAN(bMessObjekte);
        case CANTYP_CANOPEN: return new CTeilnehmerCANopen(bMessObjekte);
        case CANTYP_DEVICENET: return new CTeilnehmerDeviceNet(bMessObjekte);
        case CANTYP_J1939: return new CTeilnehmerJ1939(bMessObjekte);
        default: return NULL;
    }
}

CString FormatTeilnehmerID(int nCanTyp, int nIDTyp, DWORD dwID)
{
    // A temporary node without measurement objects does the clamping and formatting, so the text
    // is the same as for a node in the list.
    CTeilnehmer* p = CreateTeilnehmer(nCanTyp, FALSE);
    if (p == NULL)
        return CString();
    // The type must be set before the identifier: a fresh CAN node has type 0, and an extended
    // value would otherwise be cut to 0x7FF.
    if (nCanTyp == CANTYP_CAN)
        p->SetIDTyp(nIDTyp);
    p->SetID(dwID);
    CString str = p->GetIDText();
    delete p;
    return str;
}

/////////////////////////////////////////////////////////////////////////////
// CTeilnehmerListe

IMPLEMENT_SERIAL(CTeilnehmerListe, CExObArray, VERSIONABLE_SCHEMA | 4)

CTeilnehmerListe::CTeilnehmerListe() : m_nSelIndex(-1), m_nSortierung(0), m_pDummy(NULL)
{
    m_pDummy = new CTeilnehmerOnlineTriggerDummy(TRUE);
    RemoveAll();
}

CTeilnehmerListe::~CTeilnehmerListe()
{
    DeleteTeilnehmer();
    delete m_pDummy;
}

void CTeilnehmerListe::DeleteTeilnehmer()
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        delete GetAt(i);
    // The qualified call is essential: this class's own RemoveAll calls DeleteTeilnehmer and would
    // recurse without end.
    CExObArray::RemoveAll();
}

void CTeilnehmerListe::RemoveAll(const CMessungenListe* pMessungen)
{
    delete m_pDummy;
    // Cleared first, so that the destructor does not delete the old object again if creating the
    // new one throws.
    m_pDummy = NULL;
    // Objects come either from the constructor or from the list given, not from both, or they
    // would exist twice.
    m_pDummy = new CTeilnehmerOnlineTriggerDummy(pMessungen == NULL);
    if (pMessungen != NULL)
        m_pDummy->InitMessObjekte(pMessungen);
    DeleteTeilnehmer();
    m_nSelIndex = -1;
    m_nSortierung = 0;
}

CTeilnehmer* CTeilnehmerListe::GetTeilnehmer(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return NULL;
    return static_cast<CTeilnehmer*>(GetAt(nIndex));
}

int CTeilnehmerListe::FindAktivenTeilnehmer(int n) const
{
    if (n < 0)
        return -1;
    // The short circuit lets n count down on active nodes only. With active, inactive, active, n =
    // 1 gives index 2.
    for (INT_PTR i = 0; i < GetSize(); i++)
        if (GetTeilnehmer(i)->IsAktiv() && n-- == 0)
            return static_cast<int>(i);
    return -1;
}

// Inverse of FindAktivenTeilnehmer: in the same example index 2 gives 1, and an inactive node
// gives -1.
int CTeilnehmerListe::GetAktivNummer(int nIndex) const
{
    CTeilnehmer* p = GetTeilnehmer(nIndex);
    if (p == NULL || !p->IsAktiv())
        return -1;
    int n = 0;
    for (int i = 0; i <= nIndex; i++)
        if (GetTeilnehmer(i)->IsAktiv())
            n++;
    return n - 1;
}

int CTeilnehmerListe::GetSelIndex()
{
    // Corrects the stored selection after nodes were removed: 4 with four nodes left becomes 3,
    // and an empty list gives -1.
    if (m_nSelIndex >= GetSize())
        m_nSelIndex = static_cast<int>(GetSize()) - 1;
    return m_nSelIndex;
}

BOOL CTeilnehmerListe::SetSelIndex(int nIndex)
{
    if (nIndex < -1 || nIndex >= GetSize() || nIndex == m_nSelIndex)
        return FALSE;
    m_nSelIndex = nIndex;
    return TRUE;
}

int CTeilnehmerListe::CompareTeilnehmer(CObject* pA, CObject* pB, DWORD_PTR nSortierung)
{
    const CTeilnehmer* a = static_cast<CTeilnehmer*>(pA);
    const CTeilnehmer* b = static_cast<CTeilnehmer*>(pB);
    // Odd keys sort upwards and even ones downwards, by display name, identifier type and
    // identifier in turn.
    switch (nSortierung) {
        case 1: return ::lstrcmpA(a->GetDisplayName(), b->GetDisplayName());
        case 2: return -::lstrcmpA(a->GetDisplayName(), b->GetDisplayName());
        case 3: return a->GetIDTyp() - b->GetIDTyp();
        case 4: return b->GetIDTyp() - a->GetIDTyp();
        // Identifiers have at most 29 bits: the difference fits an int.
        case 5: return static_cast<int>(a->GetID()) - static_cast<int>(b->GetID());
        case 6: return static_cast<int>(b->GetID()) - static_cast<int>(a->GetID());
        default: return 0;
    }
}

BOOL CTeilnehmerListe::SetSortierung(int nSortierung)
{
    if (nSortierung == m_nSortierung)
        return FALSE;
    m_nSortierung = nSortierung;
    // Key 0 just forgets the sorting and leaves the nodes where they are. Callers use it when an
    // edit or a move has broken the order.
    if (nSortierung == 0)
        return FALSE;
    // The selection belongs to a node and not to a position, so the node is remembered and looked
    // up again after sorting.
    CObject* pSel = (m_nSelIndex >= 0 && m_nSelIndex < GetSize()) ? GetAt(m_nSelIndex) : NULL;
    const BOOL bBewegt = Sort(CompareTeilnehmer, static_cast<DWORD_PTR>(nSortierung));
    if (bBewegt && pSel != NULL) {
        for (INT_PTR i = 0; i < GetSize(); i++)
            if (GetAt(i) == pSel)
                m_nSelIndex = static_cast<int>(i);
    }
    return bBewegt;
}

CMessObjekt* CTeilnehmerListe::GetOnlineTriggerMessObjekt(int nAnsicht) const
{
    return m_pDummy->GetMessObjekt(nAnsicht);
}

CMessObjekt* CTeilnehmerListe::GetOnlineTriggerMessObjektByID(DWORD dwID) const
{
    return m_pDummy->GetMessObjektByID(dwID);
}

void CTeilnehmerListe::SetAktuelleMessung(int nAnsicht, DWORD dwID)
{
    m_pDummy->SetMessObjektID(nAnsicht, dwID);
    for (INT_PTR i = 0; i < GetSize(); i++)
        GetTeilnehmer(i)->SetMessObjektID(nAnsicht, dwID);
}

void CTeilnehmerListe::CreateMessObjekte(DWORD dwID, int nArt)
{
    // Online-trigger objects live in the pseudo node alone; objects of other kinds are created
    // here for the nodes in the array.
    if (nArt == MESSART_ONLINETRIGGER) {
        m_pDummy->CreateMessObjekt(dwID, nArt);
        return;
    }
    for (INT_PTR i = 0; i < GetSize(); i++)
        GetTeilnehmer(i)->CreateMessObjekt(dwID, nArt);
}

void CTeilnehmerListe::DeleteMessObjekte(DWORD dwID)
{
    m_pDummy->DeleteMessObjekt(dwID);
    for (INT_PTR i = 0; i < GetSize(); i++)
        GetTeilnehmer(i)->DeleteMessObjekt(dwID);
}

void CTeilnehmerListe::ClearExtremwerte(int nArt, int nAnsicht, int nTeilnehmer)
{
    // -1 means the pseudo node and all nodes; with a node index the pseudo node keeps its extreme
    // values, unlike in ClearMesswerte.
    if (nTeilnehmer == -1) {
        if (CMessObjekt* p = m_pDummy->GetMessObjekt(nAnsicht))
            p->ClearExtremwerteTyp(nArt);
        for (INT_PTR i = 0; i < GetSize(); i++)
            if (CMessObjekt* p = GetTeilnehmer(i)->GetMessObjekt(nAnsicht))
                p->ClearExtremwerteTyp(nArt);
    } else if (CTeilnehmer* pT = GetTeilnehmer(nTeilnehmer)) {
        if (CMessObjekt* p = pT->GetMessObjekt(nAnsicht))
            p->ClearExtremwerteTyp(nArt);
    }
}

void CTeilnehmerListe::ClearMesswerte(int nArt, int nAnsicht, int nTeilnehmer)
{
    // The pseudo node's values are cleared even when a single node is named.
    if (CMessObjekt* p = m_pDummy->GetMessObjekt(nAnsicht))
        p->ClearMesswerteTyp(nArt);
    if (nTeilnehmer == -1) {
        for (INT_PTR i = 0; i < GetSize(); i++)
            if (CMessObjekt* p = GetTeilnehmer(i)->GetMessObjekt(nAnsicht))
                p->ClearMesswerteTyp(nArt);
    } else if (CTeilnehmer* pT = GetTeilnehmer(nTeilnehmer)) {
        if (CMessObjekt* p = pT->GetMessObjekt(nAnsicht))
            p->ClearMesswerteTyp(nArt);
    }
}

// Moves a result out of the standard object: it is copied to the target and then reset in the
// source. Without a valid result both sides stay as they are, so an earlier result in the target
// is not overwritten by an empty one.
static void Uebernehmen(CMessObjekt* pStandard, CMessObjekt* pZiel)
{
    CMessObjektAlle* pAlle = AsAlle(pStandard);
    if (pAlle == NULL || pZiel == NULL)
        return;
    switch (pZiel->GetTyp()) {
        case MESSART_QUALITAETSFAKTOR:
            if (pAlle->GetQualitaetsfaktor()->GetQualitaetswert() != MESSWERT_KEINWERT) {
                static_cast<CMessObjektQualitaetsfaktor*>(pZiel)->Kopieren(*pAlle->GetQualitaetsfaktor());
                pAlle->InitTyp(MESSART_QUALITAETSFAKTOR);
            }
            break;
        case MESSART_STOERABSTAND:
            if (pAlle->GetStoerabstand()->GetStoerspannungsabstand() != MESSWERT_KEINWERT) {
                static_cast<CMessObjektStoerabstand*>(pZiel)->Kopieren(*pAlle->GetStoerabstand());
                pAlle->InitTyp(MESSART_STOERABSTAND);
            }
            break;
        case MESSART_ONLINETRIGGER:
            if (pAlle->GetOnlinetrigger()->HasMessdaten()) {
                static_cast<CMessObjektOnlinetrigger*>(pZiel)->Kopieren(*pAlle->GetOnlinetrigger());
                pAlle->InitTyp(MESSART_ONLINETRIGGER);
            }
            break;
        default: break;
    }
}

void CTeilnehmerListe::UebernehmeStandardmessung(DWORD dwID)
{
    // An identifier the pseudo node knows is dealt with there, and the nodes on the bus are not
    // touched.
    if (CMessObjekt* pZiel = m_pDummy->GetMessObjektByID(dwID)) {
        Uebernehmen(m_pDummy->GetMessObjektByID(0), pZiel);
        return;
    }
    for (INT_PTR i = 0; i < GetSize(); i++) {
        CTeilnehmer* p = GetTeilnehmer(i);
        if (!p->IsAktiv())
            continue;
        CMessObjekt* pStandard = p->GetMessObjektByID(0);
        CMessObjekt* pZiel = p->GetMessObjektByID(dwID);
        // The standard measurement itself (ID 0) is no target: taken over
        // into itself, its results would be reset and lost.
        if (pStandard != NULL && pZiel != NULL && dwID != 0)
            Uebernehmen(pStandard, pZiel);
    }
}

void CTeilnehmerListe::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nSelIndex << m_nSortierung;
        ar << static_cast<CObject*>(m_pDummy);
        CExObArray::Serialize(ar);
        return;
    }
    PruefeSchema(ar, ar.GetObjectSchema());
    ar >> m_nSelIndex >> m_nSortierung;
    // Read and checked before the old pseudo node is deleted, so a wrong class in the archive
    // leaves the list with a valid one.
    CObject* pOb = LeseEigenesObjekt(ar, RUNTIME_CLASS(CTeilnehmerOnlineTriggerDummy));
    if (pOb == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    delete m_pDummy;
    m_pDummy = static_cast<CTeilnehmerOnlineTriggerDummy*>(pOb);
    DeleteTeilnehmer();
    // Only nodes are accepted as elements.
    const DWORD_PTR nCount = ar.ReadCount();
    // The count is limited because a larger value would turn negative as a 32-bit INT_PTR.
    SetProgressRange(static_cast<INT_PTR>(nCount > 0x7FFFFFFF ? 0x7FFFFFFF : nCount));
    for (DWORD_PTR i = 0; i < nCount; i++) {
        CObject* pT = LeseEigenesObjekt(ar, RUNTIME_CLASS(CTeilnehmer));
        if (pT == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        // The pseudo node derives from CTeilnehmer and so passes the class check above, but it has
        // no place among the bus nodes. It is not in the array yet and must be deleted here.
        if (pT->IsKindOf(RUNTIME_CLASS(CTeilnehmerOnlineTriggerDummy))) {
            delete pT;
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        }
        Add(pT);
        StepProgress();
    }
}
