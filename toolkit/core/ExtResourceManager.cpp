// CExtResourceManager and its global auto pointer; CExtLocalResourceHelper.
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/core/ExtBitmap.h"

namespace {
// US English, the second language tried when the manager's own language has no match.
const WORD g_nDefaultLanguage = 0x0409;

// Complete language identifiers, compared exactly by IsRightToLeft. Each regional variant
// therefore needs its own entry: 0x0401 and 0x0801 are both Arabic.
const WORD g_arrRtlLanguages[] = {0x0401, 0x040D, 0x0420, 0x0429, 0x0446, 0x0459, 0x0460, 0x0801,
                                  0x0820, 0x0860, 0x0C01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001,
                                  0x2401, 0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001};
} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtResourceMemoryBuffer

CExtResourceManager::CExtResourceMemoryBuffer::CExtResourceMemoryBuffer() : m_pData(NULL), m_nSize(0)
{}
CExtResourceManager::CExtResourceMemoryBuffer::~CExtResourceMemoryBuffer()
{
    Free();
}

void CExtResourceManager::CExtResourceMemoryBuffer::Free()
{
    // free accepts NULL, and the fields are reset below, so Free may be called repeatedly.
    free(m_pData);
    m_pData = NULL;
    m_nSize = 0;
}

// Drops the old content first, so it is lost even when the new request fails. A size of 0 returns
// false and leaves the buffer empty.
bool CExtResourceManager::CExtResourceMemoryBuffer::Allocate(DWORD nSize, bool bZero)
{
    Free();
    if (nSize == 0)
        return false;
    m_pData = (BYTE*)malloc(nSize);
    if (m_pData == NULL)
        return false;
    if (bZero)
        memset(m_pData, 0, nSize);
    // The size is stored only once the memory exists, so a failed allocation leaves the size at 0.
    m_nSize = nSize;
    return true;
}

// Copies the resource into memory of its own, so the data stays usable after the module is
// unloaded. Returns false, with the buffer empty, for a missing or zero-length resource.
bool CExtResourceManager::CExtResourceMemoryBuffer::LoadFrom(HINSTANCE hInst, HRSRC hRsrc)
{
    Free();
    if (hRsrc == NULL)
        return false;
    DWORD nSize = ::SizeofResource(hInst, hRsrc);
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    if (hGlobal == NULL || nSize == 0)
        return false;
    const void* p = ::LockResource(hGlobal);
    // No zero fill is needed, because the copy overwrites the whole block.
    bool bOk = p != NULL && Allocate(nSize, false);
    if (bOk)
        memcpy(m_pData, p, nSize);
    ::FreeResource(hGlobal);
    return bOk;
}

bool CExtResourceManager::CExtResourceMemoryBuffer::FindAndLoad(HINSTANCE hInst, LPCTSTR lpszType, LPCTSTR lpszName,
                                                                WORD nLang)
{
    Free();
    // Asks for one given language; falling back to another is left to the ForLanguages methods.
    HRSRC hRsrc = ::FindResourceEx(hInst, lpszType, lpszName, nLang);
    return hRsrc != NULL && LoadFrom(hInst, hRsrc);
}

/////////////////////////////////////////////////////////////////////////////
// Auto pointer

/////////////////////////////////////////////////////////////////////////////
// CExtPmSynchronizeSink

CExtPmSynchronizeSink::CExtPmSynchronizeSink() : m_nSyncFlags(0), m_dwOwnerThreadId(::GetCurrentThreadId())
{}

CExtPmSynchronizeSink::~CExtPmSynchronizeSink()
{}

int CExtPmSynchronizeSink::FindSink(const CExtPmSynchronizeSink* pSink) const
{
    // Compares through IsSameSink instead of comparing pointers here, so the sink itself decides
    // what counts as the same.
    for (INT_PTR i = 0; i < m_arrSinks.GetSize(); ++i) {
        if (m_arrSinks[i]->IsSameSink(pSink))
            return (int)i;
    }
    return -1;
}

// Adds or removes a sink that is to receive this object's state. The list holds plain pointers and
// does not own them, so a sink must be unregistered before it is destroyed. Removing NULL clears
// the whole list; removing an unknown sink returns false.
bool CExtPmSynchronizeSink::RegisterSink(CExtPmSynchronizeSink* pSink, bool bRegister, bool bSynchronizeNow)
{
    if (bRegister) {
        // Both sides must have been created on the same thread, since sinks are called directly
        // and the list has no lock.
        if (pSink == NULL || pSink->IsSameSink(this) || pSink->GetOwnerThreadId() != GetOwnerThreadId())
            return false;
        // Registering a sink twice still returns true, but it is stored once and so is updated
        // once per pass.
        if (FindSink(pSink) < 0)
            m_arrSinks.Add(pSink);
        if (bSynchronizeNow) {
            // Brings only the new sink up to date; the other sinks are not called.
            LPSTREAM pStream = CreateSynchronizationStream(NULL);
            if (pStream != NULL) {
                pSink->ApplySynchronizationStream(pStream);
                pStream->Release();
            }
        }
        return true;
    }
    if (pSink == NULL) {
        m_arrSinks.RemoveAll();
        return true;
    }
    int n = FindSink(pSink);
    if (n < 0)
        return false;
    m_arrSinks.RemoveAt(n);
    return true;
}

// Writes the state once and lets every sink read the same stream. An hGlobal passed in becomes the
// stream's memory; with NULL the stream allocates its own.
void CExtPmSynchronizeSink::SynchronizeSinks(HGLOBAL hGlobal)
{
    LPSTREAM pStream = CreateSynchronizationStream(hGlobal);
    if (pStream == NULL)
        return;
    for (INT_PTR i = 0; i < m_arrSinks.GetSize(); ++i) {
        m_arrSinks[i]->ApplySynchronizationStream(pStream);
        LARGE_INTEGER li;
        li.QuadPart = 0;
        // Reading moves the stream position, so it goes back to the start for the next sink. If
        // that fails, the remaining sinks are skipped.
        if (FAILED(pStream->Seek(li, STREAM_SEEK_SET, NULL)))
            break;
    }
    pStream->Release();
}

// Writes the object's runtime class, then whatever pfnData adds, and returns the stream positioned
// at its start. The caller must release it. Any failure, including an exception, gives NULL.
LPSTREAM CExtPmSynchronizeSink::WriteSynchronizeStream(HGLOBAL hGlobal, CObject* pObject, PFN_SyncData pfnData)
{
    if (pObject == NULL)
        return NULL;
    LPSTREAM pStream = NULL;
    // The stream frees its memory on the final release only if it allocated that memory itself; a
    // block supplied by the caller remains the caller's.
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, hGlobal == NULL ? TRUE : FALSE, &pStream)) || pStream == NULL)
        return NULL;
    try {
        CMemFile file(1024);
        {
            // The inner block destroys the archive before the memory file is detached, as the
            // archive still refers to that file.
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteClass(pObject->GetRuntimeClass());
            if (pfnData != NULL)
                pfnData(pObject, ar);
            ar.Flush();
        }
        UINT nLen = (UINT)file.GetLength();
        // Detach hands over the file's memory, which CMemFile allocates with malloc by default;
        // hence the free below.
        BYTE* p = file.Detach();
        ULONG nWritten = 0;
        HRESULT hr = pStream->Write(p, nLen, &nWritten);
        free(p);
        LARGE_INTEGER li;
        li.QuadPart = 0;
        // The stream counts as good only if every byte was written and it could be rewound.
        if (SUCCEEDED(hr) && nWritten == nLen && SUCCEEDED(pStream->Seek(li, STREAM_SEEK_SET, NULL)))
            return pStream;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    pStream->Release();
    return NULL;
}

// Counterpart of WriteSynchronizeStream: reads the class, creates an object of it and lets pfnData
// fill it. The caller owns the result. NULL means that the stream was empty, too large, unreadable
// or of the wrong class.
CObject* CExtPmSynchronizeSink::ReadSynchronizeStream(LPSTREAM pStream, CRuntimeClass* pBaseClass, PFN_SyncData pfnData)
{
    if (pStream == NULL)
        return NULL;
    CObject* pObj = NULL;
    try {
        // Only what lies between the stream's position and its end is read;
        // a state record is small, so a huge stream is refused.
        STATSTG st;
        memset(&st, 0, sizeof(st));
        LARGE_INTEGER li;
        li.QuadPart = 0;
        ULARGE_INTEGER pos;
        pos.QuadPart = 0;
        if (FAILED(pStream->Stat(&st, STATFLAG_NONAME)) || FAILED(pStream->Seek(li, STREAM_SEEK_CUR, &pos))
            || pos.QuadPart > st.cbSize.QuadPart || st.cbSize.QuadPart - pos.QuadPart > 0x100000)
            return NULL;
        // A stream of 100 bytes at position 20 gives 80. The limit of 0x100000 bytes above also
        // keeps this cast from losing bits.
        const UINT nLen = (UINT)(st.cbSize.QuadPart - pos.QuadPart);
        if (nLen == 0)
            return NULL;
        CArray<BYTE, BYTE> buf;
        buf.SetSize(nLen);
        ULONG nRead = 0;
        if (FAILED(pStream->Read(buf.GetData(), nLen, &nRead)) || nRead == 0)
            return NULL;
        // With a growth of 0 the file only borrows the array. The file and the archive are
        // declared after buf, so they are destroyed before it.
        CMemFile file(buf.GetData(), nRead, 0);
        CArchive ar(&file, CArchive::load, 4096);
        // Any class is accepted at this point, so the created object is checked below before
        // pfnData casts it.
        CRuntimeClass* pClass = ar.ReadClass(NULL);
        if (pClass == NULL)
            return NULL;
        pObj = pClass->CreateObject();
        if (pObj == NULL || !pObj->IsKindOf(pBaseClass)) {
            delete pObj;
            return NULL;
        }
        if (pfnData != NULL)
            pfnData(pObj, ar);
        return pObj;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Reached only after an exception. If pfnData threw, the half-filled object is deleted here;
    // otherwise pObj is NULL and nothing happens.
    delete pObj;
    return NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CExtResourceManager::CExtResourceManagerAutoPtr

CExtResourceManager::CExtResourceManagerAutoPtr::CExtResourceManagerAutoPtr() : m_pManager(NULL)
{}

CExtResourceManager::CExtResourceManagerAutoPtr::~CExtResourceManagerAutoPtr()
{
    delete m_pManager;
    m_pManager = NULL;
}

// Creates the manager on first use. The exchange with NULL for NULL changes nothing and serves as
// an atomic read of the pointer.
CExtResourceManager* CExtResourceManager::CExtResourceManagerAutoPtr::operator->()
{
    // first use may come from several UI threads at once
    CExtResourceManager* p = (CExtResourceManager*)::InterlockedCompareExchangePointer((PVOID*)&m_pManager, NULL, NULL);
    if (p != NULL)
        return p;
    CExtResourceManager* pNew = new CExtResourceManager;
    // Two threads may each build a manager, but only the first to swap its pointer in wins. The
    // other gets the winner back in p, deletes its own copy and uses p, so all callers share one
    // manager.
    p = (CExtResourceManager*)::InterlockedCompareExchangePointer((PVOID*)&m_pManager, pNew, NULL);
    if (p != NULL) {
        delete pNew;
        return p;
    }
    return pNew;
}

// Takes ownership of pManager and deletes the current manager, so pointers taken from it earlier
// must not be used afterwards. NULL installs a fresh default manager instead of leaving none.
void CExtResourceManager::CExtResourceManagerAutoPtr::InstallResourceManager(CExtResourceManager* pManager)
{
    // Installing the current manager again must do nothing, or it would be deleted and then kept.
    if (pManager == m_pManager && pManager != NULL)
        return;
    delete m_pManager;
    m_pManager = pManager != NULL ? pManager : new CExtResourceManager;
}

static void ResourceManagerSyncData(CObject* pObject, CArchive& ar)
{
    // The cast holds in both directions: writing passes the manager itself, and reading passes an
    // object already checked with IsKindOf.
    static_cast<CExtResourceManager*>(pObject)->SerializeSynchronizationData(ar);
}

LPSTREAM CExtResourceManager::CExtResourceManagerAutoPtr::CreateSynchronizationStream(HGLOBAL hGlobal)
{
    return WriteSynchronizeStream(hGlobal, operator->(), ResourceManagerSyncData);
}

void CExtResourceManager::CExtResourceManagerAutoPtr::ApplySynchronizationStream(LPSTREAM pStream)
{
    if (pStream == NULL || IsSynchronizing())
        return;
    // Marks the pass as running until the end of this method, so that sinks registered with each
    // other do not keep passing the state round.
    m_nSyncFlags |= 1;
    CExtResourceManager* pManager = static_cast<CExtResourceManager*>(
        ReadSynchronizeStream(pStream, RUNTIME_CLASS(CExtResourceManager), ResourceManagerSyncData));
    if (pManager != NULL) {
        // Installed before the sinks are called, because SynchronizeSinks writes out the manager
        // that is current at that moment.
        InstallResourceManager(pManager);
        SynchronizeSinks(NULL);
    }
    m_nSyncFlags &= ~1;
}

/////////////////////////////////////////////////////////////////////////////
// CExtResourceManager

HFONT (*CExtResourceManager::g_pfnGetNormalFont)() = NULL;

// A right-to-left mode of -1 means the direction follows the language. Language lookup starts
// switched off.
CExtResourceManager::CExtResourceManager()
    : m_nFlags(0), m_nLang(g_nDefaultLanguage), m_nRightToLeftMode(-1), m_hFont(NULL)
{}

CExtResourceManager::~CExtResourceManager()
{
    // The manager owns the entries of its module list and deletes them here.
    for (INT_PTR i = 0; i < m_arrInstances.GetSize(); ++i)
        delete m_arrInstances[i];
    m_arrInstances.RemoveAll();
    if (m_hFont != NULL)
        ::DeleteObject(m_hFont);
}

// Only the lookup switch and the language travel between managers, as three DWORDs. With lookup on
// and language 0x0407 the record is {1, 0x0407, 0}; the third value is written as 0 and not used
// on loading. Both directions must keep the same layout.
void CExtResourceManager::SerializeSynchronizationData(CArchive& ar)
{
    DWORD rec[3] = {0, 0, 0};
    if (ar.IsStoring()) {
        rec[0] = (m_nFlags & 1) ? 1 : 0;
        rec[1] = m_nLang;
        ar.Write(rec, sizeof(rec));
    } else {
        // A short record throws. ReadSynchronizeStream catches that and discards the new manager,
        // so the current one stays in place.
        if (ar.Read(rec, sizeof(rec)) != sizeof(rec))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        EnableLanguageLookup((rec[0] & 1) != 0);
        m_nLang = (WORD)rec[1];
    }
}

LPCDLGTEMPLATE CExtResourceManager::QueryDialogTemplate(LPCDLGTEMPLATE, CObject*, bool, LPARAM)
{
    return NULL;
}

bool CExtResourceManager::IsLanguageLookupEnabled() const
{
    return (m_nFlags & 1) != 0;
}

void CExtResourceManager::EnableLanguageLookup(bool bEnable)
{
    m_nFlags = bEnable ? (BYTE)(m_nFlags | 1) : (BYTE)(m_nFlags & ~1);
}

// A mode other than -1 decides alone. Otherwise the language does: the manager's own with lookup
// on, the user's default with lookup off. So with lookup off and a user language of 0x040D the
// result is true.
bool CExtResourceManager::IsRightToLeft() const
{
    if (m_nRightToLeftMode != -1)
        return m_nRightToLeftMode != 0;
    WORD nLang = IsLanguageLookupEnabled() ? m_nLang : ::GetUserDefaultLangID();
    for (WORD w : g_arrRtlLanguages)
        if (w == nLang)
            return true;
    return false;
}

int CExtResourceManager::GetRightToLeftMode() const
{
    return m_nRightToLeftMode;
}

// Returns the previous mode so that a caller can change it for a while and then put it back.
int CExtResourceManager::SetRightToLeftMode(int nMode)
{
    int nOld = m_nRightToLeftMode;
    m_nRightToLeftMode = nMode;
    return nOld;
}

WORD CExtResourceManager::GetLanguage() const
{
    return m_nLang;
}
void CExtResourceManager::SetLanguage(WORD nLang)
{
    m_nLang = nLang;
}
WORD CExtResourceManager::GetDefaultLanguage() const
{
    return g_nDefaultLanguage;
}

// Locale functions are tried with the manager's languages (lookup on), then
// the user default, the system default and the neutral locale.
#define EXT_RM_LOCALE_LOOP(call)                                                                                       \
    LCID arrLocales[5];                                                                                                \
    int nLocales = 0;                                                                                                  \
    if (IsLanguageLookupEnabled()) {                                                                                   \
        arrLocales[nLocales++] = MAKELCID(m_nLang, SORT_DEFAULT);                                                      \
        arrLocales[nLocales++] = MAKELCID(GetDefaultLanguage(), SORT_DEFAULT);                                         \
    }                                                                                                                  \
    arrLocales[nLocales++] = LOCALE_USER_DEFAULT;                                                                      \
    arrLocales[nLocales++] = LOCALE_SYSTEM_DEFAULT;                                                                    \
    arrLocales[nLocales++] = 0;                                                                                        \
    int nRet = 0;                                                                                                      \
    for (int i = 0; i < nLocales; ++i) {                                                                               \
        LCID lcid = arrLocales[i];                                                                                     \
        nRet = call;                                                                                                   \
        if (nRet != 0)                                                                                                 \
            break;                                                                                                     \
    }                                                                                                                  \
    return nRet;

// The macro supplies the whole body, including the return, and evaluates the call again for each
// locale until one gives a non-zero result. With lookup on and language 0x0407 the order is
// 0x0407, 0x0409, user, system, 0: five tries, which is the array's size. With lookup off there
// are three. 0 means that all of them failed.
int CExtResourceManager::QueryLocaleInfo(LCTYPE nType, LPTSTR lpData, int cchData) const
{
    EXT_RM_LOCALE_LOOP(::GetLocaleInfo(lcid, nType, lpData, cchData))
}

// The result is that of GetTimeFormat: the number of characters including the terminator, or the
// size needed when cchOut is 0.
int CExtResourceManager::FormatTime(DWORD dwFlags, const SYSTEMTIME* pTime, LPCTSTR lpszFormat, LPTSTR lpOut,
                                    int cchOut) const
{
    EXT_RM_LOCALE_LOOP(::GetTimeFormat(lcid, dwFlags, pTime, lpszFormat, lpOut, cchOut))
}

int CExtResourceManager::FormatDate(DWORD dwFlags, const SYSTEMTIME* pDate, LPCTSTR lpszFormat, LPTSTR lpOut,
                                    int cchOut) const
{
    EXT_RM_LOCALE_LOOP(::GetDateFormat(lcid, dwFlags, pDate, lpszFormat, lpOut, cchOut))
}

int CExtResourceManager::FormatNumber(DWORD dwFlags, LPCTSTR lpszValue, const NUMBERFMT* pFormat, LPTSTR lpOut,
                                      int cchOut) const
{
    EXT_RM_LOCALE_LOOP(::GetNumberFormat(lcid, dwFlags, lpszValue, pFormat, lpOut, cchOut))
}

int CExtResourceManager::FormatCurrency(DWORD dwFlags, LPCTSTR lpszValue, const CURRENCYFMT* pFormat, LPTSTR lpOut,
                                        int cchOut) const
{
    EXT_RM_LOCALE_LOOP(::GetCurrencyFormat(lcid, dwFlags, lpszValue, pFormat, lpOut, cchOut))
}

// Gives the optional outputs defined values before a search, so that a failed one still leaves
// them set. Either pointer may be NULL.
void CExtResourceManager::ResetOut(WORD* pOutLang, HINSTANCE* pOutInst) const
{
    if (pOutLang != NULL)
        *pOutLang = GetDefaultLanguage();
    if (pOutInst != NULL)
        *pOutInst = NULL;
}

// Tries the registered modules in list order for exactly nLang; the first that has the resource
// fills the buffer. Empty entries are skipped.
bool CExtResourceManager::LoadFromInstanceList(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName,
                                               WORD nLang, WORD* pOutLang, HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    for (INT_PTR i = 0; i < m_arrInstances.GetSize(); ++i) {
        RscInstEntry* p = m_arrInstances[i];
        if (p == NULL || p->m_hInstance == NULL)
            continue;
        if (buffer.FindAndLoad(p->m_hInstance, lpszType, lpszName, nLang)) {
            if (pOutLang)
                *pOutLang = nLang;
            if (pOutInst)
                *pOutInst = p->m_hInstance;
            return true;
        }
    }
    return false;
}

// The same search as LoadFromInstanceList, but it returns the module and resource handle without
// copying the data. Bitmap loading uses this route because it works from the handle.
HINSTANCE CExtResourceManager::FindInInstanceList(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang, WORD* pOutLang,
                                                  HRSRC* pOutRsrc)
{
    if (pOutLang)
        *pOutLang = GetDefaultLanguage();
    if (pOutRsrc)
        *pOutRsrc = NULL;
    for (INT_PTR i = 0; i < m_arrInstances.GetSize(); ++i) {
        RscInstEntry* p = m_arrInstances[i];
        if (p == NULL || p->m_hInstance == NULL)
            continue;
        HRSRC h = ::FindResourceEx(p->m_hInstance, lpszType, lpszName, nLang);
        if (h != NULL) {
            if (pOutLang)
                *pOutLang = nLang;
            if (pOutRsrc)
                *pOutRsrc = h;
            return p->m_hInstance;
        }
    }
    return NULL;
}

LPCTSTR CExtResourceManager::GetFontFaceName() const
{
    // NULL tells the caller that no face has been set, so an empty string is not returned.
    return m_strFontFaceName.IsEmpty() ? NULL : (LPCTSTR)m_strFontFaceName;
}

// NULL and an empty string both remove the face name, after which GetFont returns NULL.
void CExtResourceManager::SetFontFaceName(LPCTSTR lpszFace)
{
    CString s = lpszFace != NULL ? lpszFace : _T("");
    // Setting the same name again keeps the cached font and the handles already given out.
    if (s == m_strFontFaceName)
        return;
    m_strFontFaceName = s;
    // The cached font was made for the old face; GetFont builds a new one on its next call.
    if (m_hFont != NULL) {
        ::DeleteObject(m_hFont);
        m_hFont = NULL;
    }
}

// Returns a font with the chosen face and the other attributes of the normal font, created once
// and then cached. The manager keeps ownership: callers must not delete it, and it lasts until the
// face name changes or the manager is destroyed.
HFONT CExtResourceManager::GetFont()
{
    if (m_strFontFaceName.IsEmpty())
        return NULL;
    if (m_hFont != NULL)
        return m_hFont;
    LOGFONT lf;
    HFONT hNormal = g_pfnGetNormalFont != NULL ? g_pfnGetNormalFont() : NULL;
    // GetObject returns the number of bytes it stored, so any other result means lf was not
    // completely filled and a fallback is needed.
    if (hNormal == NULL || ::GetObject(hNormal, sizeof(lf), &lf) != sizeof(lf)) {
        // No theme yet: the system's message font, which the themes start from too.
        NONCLIENTMETRICS ncm;
        memset(&ncm, 0, sizeof(ncm));
        // The system call checks cbSize and fails if it is not set.
        ncm.cbSize = sizeof(ncm);
        if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            lf = ncm.lfMessageFont;
        else
            ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    }
    // A face name longer than 31 characters is cut, which leaves room for the terminator in
    // LF_FACESIZE.
    lstrcpyn(lf.lfFaceName, m_strFontFaceName, LF_FACESIZE);
    m_hFont = ::CreateFontIndirect(&lf);
    return m_hFont;
}

// Sends the font to the window and to nDepth levels of children. 0 stops at the window itself and
// 1 adds its direct children. A negative depth never counts down to 0, so it covers the whole
// tree. Without a face name nothing is sent.
void CExtResourceManager::ApplyFont(HWND hWnd, int nDepth, bool bRedraw)
{
    HFONT hFont = GetFont();
    if (hWnd == NULL || !::IsWindow(hWnd) || hFont == NULL)
        return;
    ::SendMessage(hWnd, WM_SETFONT, (WPARAM)hFont, bRedraw ? TRUE : FALSE);
    if (nDepth == 0)
        return;
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        ApplyFont(h, nDepth - 1, bRedraw);
}

// Locates a resource without loading it. With lookup off, nLang is ignored, only the current
// resource module is searched and Windows chooses the language. With lookup on, the registered
// modules come first and the resource module last, each asked for nLang.
HINSTANCE CExtResourceManager::FindResourceInstanceForLanguage(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang,
                                                               WORD* pOutLang, HRSRC* pOutRsrc)
{
    if (pOutLang)
        *pOutLang = GetDefaultLanguage();
    if (pOutRsrc)
        *pOutRsrc = NULL;
    HINSTANCE hInst = AfxGetResourceHandle();
    if (!IsLanguageLookupEnabled()) {
        HRSRC h = hInst ? ::FindResource(hInst, lpszName, lpszType) : NULL;
        if (h == NULL)
            return NULL;
        if (pOutRsrc)
            *pOutRsrc = h;
        return hInst;
    }
    HINSTANCE hFound = FindInInstanceList(lpszType, lpszName, nLang, pOutLang, pOutRsrc);
    if (hFound != NULL)
        return hFound;
    HRSRC h = hInst ? ::FindResourceEx(hInst, lpszType, lpszName, nLang) : NULL;
    if (h == NULL)
        return NULL;
    if (pOutLang)
        *pOutLang = nLang;
    if (pOutRsrc)
        *pOutRsrc = h;
    return hInst;
}

HINSTANCE CExtResourceManager::FindResourceInstanceForLanguages(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLangA,
                                                                WORD nLangB, WORD* pOutLang, HRSRC* pOutRsrc)
{
    HINSTANCE h = FindResourceInstanceForLanguage(lpszType, lpszName, nLangA, pOutLang, pOutRsrc);
    // With lookup off the first call ignored the language, so a second one would only repeat it;
    // the same holds when both languages are equal.
    if (h == NULL && nLangB != nLangA && IsLanguageLookupEnabled())
        h = FindResourceInstanceForLanguage(lpszType, lpszName, nLangB, pOutLang, pOutRsrc);
    return h;
}

HINSTANCE CExtResourceManager::FindResourceInstance(LPCTSTR lpszType, LPCTSTR lpszName, WORD* pOutLang, HRSRC* pOutRsrc)
{
    // The manager's language is tried first, then the default: with 0x0407 set, a resource present
    // only in 0x0409 is still found.
    return FindResourceInstanceForLanguages(lpszType, lpszName, m_nLang, GetDefaultLanguage(), pOutLang, pOutRsrc);
}

bool CExtResourceManager::LoadResourceBufferForLanguage(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType,
                                                        LPCTSTR lpszName, WORD nLang, WORD* pOutLang,
                                                        HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    // Emptied before the search, so a failed load does not leave the previous resource in the
    // buffer.
    buffer.Free();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (!IsLanguageLookupEnabled()) {
        if (hInst == NULL || !buffer.FindAndLoad(hInst, lpszType, lpszName, LANG_USER_DEFAULT))
            return false;
        if (pOutInst)
            *pOutInst = hInst;
        return true;
    }
    HINSTANCE hFound = NULL;
    if (LoadFromInstanceList(buffer, lpszType, lpszName, nLang, NULL, &hFound)) {
        if (pOutInst)
            *pOutInst = hFound;
        return true;
    }
    // Reached when no registered module had the resource, so modules in the list can override the
    // program's own resources.
    if (hInst != NULL && buffer.FindAndLoad(hInst, lpszType, lpszName, nLang)) {
        if (pOutInst)
            *pOutInst = hInst;
        return true;
    }
    return false;
}

// Tries nLangA in all modules before nLangB is looked at, so a match in nLangA wins even if it
// sits in the last module searched.
bool CExtResourceManager::LoadResourceBufferForLanguages(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType,
                                                         LPCTSTR lpszName, WORD nLangA, WORD nLangB, WORD* pOutLang,
                                                         HINSTANCE* pOutInst)
{
    if (LoadResourceBufferForLanguage(buffer, lpszType, lpszName, nLangA, pOutLang, pOutInst))
        return true;
    if (nLangB != nLangA && IsLanguageLookupEnabled())
        return LoadResourceBufferForLanguage(buffer, lpszType, lpszName, nLangB, pOutLang, pOutInst);
    return false;
}

bool CExtResourceManager::LoadResourceBuffer(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName,
                                             WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadResourceBufferForLanguages(buffer, lpszType, lpszName, m_nLang, GetDefaultLanguage(), pOutLang,
                                          pOutInst);
}

// Strings are stored in blocks of 16, so id 1000 lies in block 1000 / 16 + 1 = 63 at slot 1000 %
// 16 = 8. With lookup off LoadString does the work; with lookup on the block is loaded and walked
// by hand, since LoadString cannot be asked for a language. str is emptied first and stays empty
// on failure.
bool CExtResourceManager::LoadStringForLanguages(CString& str, UINT nId, WORD nLangA, WORD nLangB, WORD* pOutLang,
                                                 HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    str.Empty();
    if (!IsLanguageLookupEnabled()) {
        // The class library's resource search: the resource module, then the program's own.
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nId / 16 + 1), RT_STRING);
        HRSRC h = hInst ? ::FindResource(hInst, MAKEINTRESOURCE(nId / 16 + 1), RT_STRING) : NULL;
        if (h == NULL)
            return false;
        int nSize = 256;
        for (;;) {
            LPTSTR p = str.GetBuffer(nSize);
            int n = ::LoadString(hInst, nId, p, nSize);
            // A result that fills the buffer may have been cut, so the size is doubled and the
            // load repeated. A string of 300 characters gives 255 at size 256, then 300 at size
            // 512, which is below 511 and so complete. The size stops growing at 0x10000.
            if (n < nSize - 1 || nSize >= 0x10000) {
                str.ReleaseBuffer(n);
                if (n == 0)
                    return false;
                break;
            }
            // Drops the partial text, so it is not kept when the buffer grows.
            str.ReleaseBuffer(0);
            nSize *= 2;
        }
        if (pOutInst)
            *pOutInst = hInst;
        return true;
    }
    CExtResourceMemoryBuffer buffer;
    if (!LoadResourceBufferForLanguages(buffer, RT_STRING, MAKEINTRESOURCE(nId / 16 + 1), nLangA, nLangB, pOutLang,
                                        pOutInst))
        return false;
    // The block holds 16 counted UTF-16 strings; every length is checked
    // against the block's real size.
    const BYTE* p = buffer.GetBuffer();
    DWORD nSize = buffer.GetSize(), pos = 0;
    // Steps over the strings before the wanted one: two bytes of length, then two bytes per
    // character. For slot 2 after strings of 3 and 0 characters, pos goes 0, 8, 10.
    for (UINT i = 0; i < nId % 16; ++i) {
        if (pos + 2 > nSize)
            return false;
        WORD n = (WORD)(p[pos] | (p[pos + 1] << 8));
        pos += 2 + 2u * n;
    }
    if (pos + 2 > nSize)
        return false;
    WORD n = (WORD)(p[pos] | (p[pos + 1] << 8));
    pos += 2;
    // The text itself must also lie within the block, as the conversion below reads n characters
    // without looking for a terminator.
    if (pos + 2u * n > nSize)
        return false;
    // An unused slot in an existing block counts as found and gives an empty string.
    if (n == 0)
        return true;
    // The first call only measures, because the number of bytes in the ANSI code page can differ
    // from n. The stored text has no terminator, so n is passed explicitly; the extra character in
    // GetBuffer is for the one ReleaseBuffer writes. This code needs a CString made of char.
    int nOut = ::WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)(p + pos), n, NULL, 0, NULL, NULL);
    LPSTR pOut = str.GetBuffer(nOut + 1);
    ::WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)(p + pos), n, pOut, nOut, NULL, NULL);
    str.ReleaseBuffer(nOut);
    return true;
}

bool CExtResourceManager::LoadResourceString(CString& str, UINT nId, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadStringForLanguages(str, nId, m_nLang, GetDefaultLanguage(), pOutLang, pOutInst);
}

// Replaces the menu in *phMenu, which must be NULL or a menu the caller owns, because it is
// destroyed first. On failure *phMenu is NULL. With phMenu NULL the call only tests whether the
// menu can be loaded.
bool CExtResourceManager::LoadMenuForLanguages(HMENU* phMenu, LPCTSTR lpszName, WORD nLangA, WORD nLangB,
                                               WORD* pOutLang, HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    if (phMenu != NULL && *phMenu != NULL) {
        ::DestroyMenu(*phMenu);
        *phMenu = NULL;
    }
    HMENU hMenu = NULL;
    if (IsLanguageLookupEnabled()) {
        CExtResourceMemoryBuffer buffer;
        // LoadMenuIndirect builds a menu from the raw template, so the buffer may go out of scope
        // afterwards.
        if (LoadResourceBufferForLanguages(buffer, RT_MENU, lpszName, nLangA, nLangB, pOutLang, pOutInst))
            hMenu = ::LoadMenuIndirect(buffer.GetBuffer());
    } else {
        HINSTANCE hInst = AfxGetResourceHandle();
        hMenu = hInst ? ::LoadMenu(hInst, lpszName) : NULL;
        if (hMenu != NULL && pOutInst)
            *pOutInst = hInst;
    }
    if (phMenu != NULL)
        *phMenu = hMenu;
    else if (hMenu != NULL)
        ::DestroyMenu(hMenu); // nobody to hand it to
    return hMenu != NULL;
}

bool CExtResourceManager::LoadResourceMenu(HMENU* phMenu, UINT nId, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadResourceMenu(phMenu, MAKEINTRESOURCE(nId), pOutLang, pOutInst);
}

bool CExtResourceManager::LoadResourceMenu(HMENU* phMenu, LPCTSTR lpszName, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadMenuForLanguages(phMenu, lpszName, m_nLang, GetDefaultLanguage(), pOutLang, pOutInst);
}

// With lookup on, the table is built at run time from the raw resource, since LoadAccelerators
// takes no language. Such a table has to be freed with DestroyAcceleratorTable.
HACCEL CExtResourceManager::LoadAcceleratorsForLanguages(LPCTSTR lpszName, WORD nLangA, WORD nLangB, WORD* pOutLang,
                                                         HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    if (!IsLanguageLookupEnabled()) {
        HINSTANCE hInst = AfxGetResourceHandle();
        HACCEL h = hInst ? ::LoadAccelerators(hInst, lpszName) : NULL;
        if (h != NULL && pOutInst)
            *pOutInst = hInst;
        return h;
    }
    CExtResourceMemoryBuffer buffer;
    if (!LoadResourceBufferForLanguages(buffer, RT_ACCELERATOR, lpszName, nLangA, nLangB, pOutLang, pOutInst))
        return NULL;
    // A stored entry takes 8 bytes, so 40 bytes give 5 entries; a remainder shorter than one entry
    // is ignored.
    DWORD nCount = buffer.GetSize() / 8;
    if (nCount == 0)
        return NULL;
    ACCEL* arr = new ACCEL[nCount];
    const BYTE* p = buffer.GetBuffer();
    // Copied field by field because the ACCEL structure is 6 bytes long while a stored entry has
    // two more bytes of padding, so the resource cannot be used as an array directly.
    for (DWORD i = 0; i < nCount; ++i, p += 8) {
        arr[i].fVirt = p[0];
        arr[i].key = (WORD)(p[2] | (p[3] << 8));
        arr[i].cmd = (WORD)(p[4] | (p[5] << 8));
    }
    HACCEL h = ::CreateAcceleratorTable(arr, (int)nCount);
    // CreateAcceleratorTable makes its own copy, so the array can go whether or not the call
    // succeeded.
    delete[] arr;
    return h;
}

HACCEL CExtResourceManager::LoadResourceAccelerators(LPCTSTR lpszName, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadAcceleratorsForLanguages(lpszName, m_nLang, GetDefaultLanguage(), pOutLang, pOutInst);
}

HACCEL CExtResourceManager::LoadResourceAccelerators(UINT nId, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadResourceAccelerators(MAKEINTRESOURCE(nId), pOutLang, pOutInst);
}

// bmp is emptied first, and the result depends on whether it holds an image afterwards. A resource
// that is found but cannot be decoded therefore returns false and leaves *pOutInst NULL.
bool CExtResourceManager::LoadBitmapForLanguages(CExtBitmap& bmp, LPCTSTR lpszName, WORD nLangA, WORD nLangB,
                                                 WORD* pOutLang, HINSTANCE* pOutInst)
{
    ResetOut(pOutLang, pOutInst);
    bmp.Empty();
    if (IsLanguageLookupEnabled()) {
        HRSRC hRsrc = NULL;
        // Finds the handle instead of copying the data, because the bitmap loads itself from the
        // module and resource handle.
        HINSTANCE hInst = FindResourceInstanceForLanguages(RT_BITMAP, lpszName, nLangA, nLangB, pOutLang, &hRsrc);
        if (hInst == NULL)
            return false;
        bmp.LoadFromResourceHandle(hInst, hRsrc, false, false);
        if (pOutInst && !bmp.IsEmpty())
            *pOutInst = hInst;
    } else {
        HINSTANCE hInst = AfxGetResourceHandle();
        bmp.LoadBitmapResource(lpszName, RT_BITMAP, hInst, false, false);
        if (pOutInst && !bmp.IsEmpty())
            *pOutInst = hInst;
    }
    return !bmp.IsEmpty();
}

bool CExtResourceManager::LoadResourceBitmap(CExtBitmap& bmp, LPCTSTR lpszName, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadBitmapForLanguages(bmp, lpszName, m_nLang, GetDefaultLanguage(), pOutLang, pOutInst);
}

bool CExtResourceManager::LoadResourceBitmap(CExtBitmap& bmp, UINT nId, WORD* pOutLang, HINSTANCE* pOutInst)
{
    return LoadResourceBitmap(bmp, MAKEINTRESOURCE(nId), pOutLang, pOutInst);
}

/////////////////////////////////////////////////////////////////////////////
// CExtLocalResourceHelper

CExtLocalResourceHelper::CExtLocalResourceHelper() : m_hInstSaved(AfxGetResourceHandle()), m_nFlags(0)
{
    // The previous handle was saved in the initialiser list, before this change. While the helper
    // exists, resources are looked up in the program's instance module.
    AfxSetResourceHandle(AfxGetInstanceHandle());
}

CExtLocalResourceHelper::~CExtLocalResourceHelper()
{
    Restore();
}

// Puts the saved handle back before the end of the scope if needed. Helpers that are nested have
// to be restored in reverse order, or an older handle replaces a newer one.
void CExtLocalResourceHelper::Restore()
{
    // Bit 1 means the handle is already back. Without it, the destructor would set a second time,
    // and with NULL, after an explicit Restore.
    if ((m_nFlags & 1) != 0)
        return;
    AfxSetResourceHandle(m_hInstSaved);
    m_nFlags |= 1;
    m_hInstSaved = NULL;
}
