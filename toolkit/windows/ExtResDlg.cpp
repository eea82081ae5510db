/*
 * Creates dialogs, property pages and property sheets whose templates come through the resource
 * manager and can be rewritten before the platform sees them. The dialog's Create and DoModal
 * paths meet in CreateFromTemplate, which asks the hooks, settles font and mirroring in private
 * copies and makes the window; OnInitDialog then fills the controls from the initialisation block.
 * A page's template is prepared earlier, while its sheet builds the page array, since the sheet
 * makes the page windows itself. The template parser and the copy functions serve both.
 * Constructors install the theme bridge and destructors remove it.
 */
#include "toolkit/windows/ExtResDlg.h"

#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <afxcmn.h>
#include <commctrl.h>
#include <memory>

IMPLEMENT_DYNCREATE(CExtResDlg, CDialog)
IMPLEMENT_DYNCREATE(CExtResPP, CPropertyPage)
IMPLEMENT_DYNCREATE(CExtResPS, CPropertySheet)

static const LPCTSTR RT_DLGINIT_TYPE = MAKEINTRESOURCE(240);

// Finds a resource through the resource manager and returns its locked data.
static const void* LoadManagedResource(LPCTSTR lpszType, LPCTSTR lpszName, HINSTANCE* pInst = NULL)
{
    if (lpszName == NULL)
        return NULL;
    HRSRC hRsrc = NULL;
    HINSTANCE hInst = g_ResourceManager->FindResourceInstance(lpszType, lpszName, NULL, &hRsrc);
    if (hInst == NULL)
        return NULL;
    // The manager may name a module without giving the resource handle; the resource is then
    // looked up in that module directly.
    if (hRsrc == NULL)
        hRsrc = ::FindResource(hInst, lpszName, lpszType);
    HGLOBAL hRes = hRsrc != NULL ? ::LoadResource(hInst, hRsrc) : NULL;
    if (hRes == NULL)
        return NULL;
    // Written after the load has succeeded, so on failure the caller's instance keeps the value it
    // had.
    if (pInst != NULL)
        *pInst = hInst;
    return ::LockResource(hRes); // module resources need no release
}

CExtResDlg::CExtResDlg()
    : m_lpszDlgInitTemplate(NULL), m_nDluScaleX(0), m_nDluScaleY(0), m_pTemplateCopy(NULL), m_hTemplateInstance(NULL)
{
    InstallBridge(true);
}

CExtResDlg::CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_lpszDlgInitTemplate(NULL), m_nDluScaleX(0), m_nDluScaleY(0),
      m_pTemplateCopy(NULL), m_hTemplateInstance(NULL)
{
    InstallBridge(true);
}

CExtResDlg::~CExtResDlg()
{
    UninstallBridge();
    FreeTemplateCopy();
}

// Clearing the pointer lets PrepareTemplate, CreateFromTemplate and the destructor call this one
// after another, since delete[] on null does nothing.
void CExtResDlg::FreeTemplateCopy()
{
    delete[] m_pTemplateCopy;
    m_pTemplateCopy = NULL;
}

// ---- dialog template parsing ----

static const WORD* SkipSzOrOrd(const WORD* p)
{
    // A field has one of three forms: a zero word is an empty field of one word, 0xFFFF is
    // followed by an ordinal and takes two words, and otherwise a string runs up to and including
    // its terminating zero.
    if (*p == 0)
        return p + 1;
    if (*p == 0xFFFF)
        return p + 2;
    while (*p != 0)
        p++;
    return p + 1;
}

// Rounds an offset up to a multiple of four: 54 gives 56, and 56 stays 56.
static size_t AlignDword(size_t n)
{
    return (n + 3) & ~(size_t)3;
}

// What ParseTemplate finds in a template. Offsets count bytes from the template's start, and the
// face offset and point size have meaning only when bFont is set.
struct TemplateLayout
{
    bool bEx = false, bFont = false;
    size_t nFontOffset = 0; // the point size, or where a font would go
    // With items, nSize is the end of the last item's creation data, without padding; without
    // items it equals nItemsOffset.
    size_t nFaceOffset = 0, nFaceEnd = 0, nItemsOffset = 0, nSize = 0;
    WORD nPointSize = 0;
};

// Walks the template field by field, because its strings give the later parts no fixed place. No
// length is passed in, so the template must be complete: the walk relies on its item count and
// string terminators.
static bool ParseTemplate(LPCDLGTEMPLATE pTemplate, TemplateLayout& l)
{
    if (pTemplate == NULL)
        return false;
    const BYTE* pBase = (const BYTE*)pTemplate;
    // An extended template has 0xFFFF as its second word. Its style, item count and item headers
    // lie elsewhere than in a standard one, hence the pairs of offsets below.
    l.bEx = ((const WORD*)pBase)[1] == 0xFFFF;
    DWORD dwStyle = l.bEx ? *(const DWORD*)(pBase + 12) : *(const DWORD*)pBase;
    WORD nItems = l.bEx ? *(const WORD*)(pBase + 16) : *(const WORD*)(pBase + 8);
    // The fixed header ends at byte 26 in an extended template and at byte 18 in a standard one.
    const WORD* p = (const WORD*)(pBase + (l.bEx ? 26 : 18));
    p = SkipSzOrOrd(p); // menu
    p = SkipSzOrOrd(p); // class
    p = SkipSzOrOrd(p); // title
    // Font fields are present only with this style; reading them without it would take item data
    // for a font.
    l.bFont = (dwStyle & DS_SETFONT) != 0;
    l.nFontOffset = (const BYTE*)p - pBase;
    if (l.bFont) {
        l.nPointSize = *p++;
        if (l.bEx)
            p += 2; // weight, italic, charset
        l.nFaceOffset = (const BYTE*)p - pBase;
        p = SkipSzOrOrd(p);
        l.nFaceEnd = (const BYTE*)p - pBase;
    }
    size_t nOff = AlignDword((const BYTE*)p - pBase);
    l.nItemsOffset = nOff;
    for (WORD i = 0; i < nItems; i++) {
        // Items start on four-byte boundaries, but the previous item's data may end between two of
        // them.
        nOff = AlignDword(nOff);
        const WORD* q = (const WORD*)(pBase + nOff + (l.bEx ? 24 : 18));
        q = SkipSzOrOrd(q); // class
        q = SkipSzOrOrd(q); // title
        // This word counts the bytes of creation data that follow; they are stepped over unread.
        WORD nExtra = *q++;
        nOff = ((const BYTE*)q - pBase) + nExtra;
    }
    l.nSize = nOff;
    return true;
}

// Returns false and leaves both outputs as they were for a null template or one without a font.
bool CExtResDlg::GetTemplateFont(LPCDLGTEMPLATE pTemplate, CString& strFace, WORD& nSize)
{
    TemplateLayout l;
    if (!ParseTemplate(pTemplate, l) || !l.bFont)
        return false;
    const WCHAR* pFace = (const WCHAR*)((const BYTE*)pTemplate + l.nFaceOffset);
    char sz[LF_FACESIZE * 2] = {};
    ::WideCharToMultiByte(CP_ACP, 0, pFace, -1, sz, sizeof(sz) - 1, NULL, NULL);
    strFace = sz;
    nSize = l.nPointSize;
    return true;
}

// Size 0 keeps the template's own point size, so a template without a font gives null here.
BYTE* CExtResDlg::CopyTemplateWithFace(LPCDLGTEMPLATE pTemplate, LPCTSTR lpszFace)
{
    return CopyTemplateWithFont(pTemplate, lpszFace, 0);
}

// The copy belongs to the caller, who frees it with delete[].
BYTE* CExtResDlg::CopyTemplate(LPCDLGTEMPLATE pTemplate)
{
    TemplateLayout l;
    if (!ParseTemplate(pTemplate, l))
        return NULL;
    BYTE* pCopy = new BYTE[l.nSize];
    memcpy(pCopy, pTemplate, l.nSize);
    return pCopy;
}

// Changes the template in place, so it needs a writable copy and not locked resource data. The
// extended style sits at byte 8 in an extended template and at byte 4 in a standard one.
void CExtResDlg::AddTemplateExStyle(BYTE* pTemplate, DWORD dwExStyle)
{
    if (pTemplate == NULL)
        return;
    bool bEx = ((const WORD*)pTemplate)[1] == 0xFFFF;
    DWORD* pExStyle = (DWORD*)(pTemplate + (bEx ? 8 : 4));
    *pExStyle |= dwExStyle;
}

// Joins three parts: the header with its font head, the new face, and the items at their new
// offset. Size 0 keeps the old size. The caller frees the result with delete[]. Null comes back
// for a null template or face, and for a template without a font when no size is given to add one.
BYTE* CExtResDlg::CopyTemplateWithFont(LPCDLGTEMPLATE pTemplate, LPCTSTR lpszFace, WORD nPointSize)
{
    TemplateLayout l;
    if (!ParseTemplate(pTemplate, l) || (!l.bFont && nPointSize == 0) || lpszFace == NULL)
        return NULL;
    // Zero-filled, and the conversion is given one character less than the array holds, so the
    // face stays terminated for wcslen.
    WCHAR wszFace[LF_FACESIZE] = {};
    ::MultiByteToWideChar(CP_ACP, 0, lpszFace, -1, wszFace, LF_FACESIZE - 1);
    size_t nFaceBytes = (wcslen(wszFace) + 1) * sizeof(WCHAR);
    // The point size comes before the face (extended templates: then weight, italic, charset).
    const size_t nFontHead = l.bEx ? 6 : 2;
    const size_t nFaceOffset = l.nFontOffset + nFontHead;
    // Example for a standard template with empty menu, class and title: the font starts at 24 and
    // the face at 26. "MS Sans Serif" takes 28 bytes up to 54, so its items begin at 56. "Tahoma"
    // takes 14 bytes up to 40, so the items move to 40 and the template shrinks by 16 bytes.
    size_t nNewItems = AlignDword(nFaceOffset + nFaceBytes);
    // The items move as one block. Old and new offset are both multiples of four, so the alignment
    // inside the block survives.
    size_t nNewSize = nNewItems + (l.nSize - l.nItemsOffset);
    BYTE* pCopy = new BYTE[nNewSize];
    // Leaves zeros in the padding before the items and in font fields that are not filled below.
    memset(pCopy, 0, nNewSize);
    // An existing font head is carried over with its weight, italic and charset; without a font
    // the copy stops where the new head goes.
    memcpy(pCopy, pTemplate, l.bFont ? nFaceOffset : l.nFontOffset);
    // The style has to announce the added font, or the platform would read the font fields as the
    // first item.
    if (!l.bFont) {
        *(DWORD*)(pCopy + (l.bEx ? 12 : 0)) |= DS_SETFONT;
        if (l.bEx) {
            *(WORD*)(pCopy + l.nFontOffset + 2) = FW_NORMAL;
            pCopy[l.nFontOffset + 5] = DEFAULT_CHARSET;
        }
    }
    memcpy(pCopy + nFaceOffset, wszFace, nFaceBytes);
    memcpy(pCopy + nNewItems, (const BYTE*)pTemplate + l.nItemsOffset, l.nSize - l.nItemsOffset);
    // Has to follow the header copy, which would otherwise put the old size back.
    if (nPointSize != 0)
        *(WORD*)(pCopy + l.nFontOffset) = nPointSize;
    return pCopy;
}

bool CExtResDlg::GetPropertySheetFont(CString& strFace, WORD& nSize, bool bWizard)
{
    // Read once from the common-controls library; the first call decides.
    // Sheets open on the CAN monitors' threads too: the first caller fills
    // the record while the others wait, and nobody writes it afterwards.
    struct SheetFont
    {
        CString strFace;
        // 0xFFFF marks that no font was read, and GetPropertySheetFont reports it as false.
        WORD nSize = 0xFFFF;
    };
    // The language runs this initialiser once and makes other threads wait for it. A failed read
    // is stored like a good one, so later calls return false without another try.
    static const SheetFont s_font = [bWizard] {
        SheetFont font;
        HMODULE hComCtl = ::GetModuleHandle(_T("COMCTL32.DLL"));
        CExtResourceManager::CExtResourceMemoryBuffer buffer;
        LPCDLGTEMPLATE p = hComCtl != NULL
                                   && buffer.FindAndLoad(hComCtl, RT_DIALOG, MAKEINTRESOURCE(bWizard ? 1020 : 1006),
                                                         g_ResourceManager->GetDefaultLanguage())
                               ? (LPCDLGTEMPLATE)buffer.GetBuffer()
                               : NULL;
        if (p == NULL || !GetTemplateFont(p, font.strFace, font.nSize)) {
            font.strFace.Empty();
            font.nSize = 0xFFFF;
        }
        return font;
    }();
    strFace = s_font.strFace;
    nSize = s_font.nSize;
    return s_font.nSize != 0xFFFF;
}

bool CExtResDlg::LoadDialogResource(LPCTSTR lpszName, LPCDLGTEMPLATE& pTemplate, HINSTANCE& hInst)
{
    pTemplate = (LPCDLGTEMPLATE)LoadManagedResource(RT_DIALOG, lpszName, &hInst);
    return pTemplate != NULL;
}

// The template hooks of the resource manager and of the current theme, in that order.
static LPCDLGTEMPLATE QueryTemplateHooks(LPCDLGTEMPLATE pTemplate, CObject* pDialog, bool bWizard)
{
    // An answer from the resource manager wins; the theme is asked only when the manager returns
    // null.
    if (LPCDLGTEMPLATE pHooked = g_ResourceManager->QueryDialogTemplate(pTemplate, pDialog, bWizard, 0))
        return pHooked;
    CExtPaintManager* pPM = CExtPmBridge::g_pfnGetPaintManager != NULL ? CExtPmBridge::g_pfnGetPaintManager() : NULL;
    return pPM != NULL ? pPM->AdjustDialogTemplate(pTemplate, pDialog, bWizard, 0) : NULL;
}

// Returns a hook's template or else a private copy in m_pTemplateCopy. That copy lasts until the
// next FreeTemplateCopy, so the result must be used before then.
LPCDLGTEMPLATE CExtResDlg::PrepareTemplate(LPCDLGTEMPLATE pTemplate)
{
    FreeTemplateCopy();
    LPCDLGTEMPLATE pResult = QueryTemplateHooks(pTemplate, this, false);
    if (pResult == NULL) {
        // Old standard faces at the sheet font's size take the sheet font's face.
        CString strSheetFace, strFace;
        WORD nSheetSize = 0, nSize = 0;
        // The sizes must match too: with a sheet font of 8 pt, "MS Shell Dlg" at 8 pt takes the
        // sheet's face, while at 10 pt the template is copied unchanged.
        if (GetPropertySheetFont(strSheetFace, nSheetSize, false) && GetTemplateFont(pTemplate, strFace, nSize)
            && (strFace.Compare(_T("MS Sans Serif")) == 0 || strFace.Compare(_T("MS Shell Dlg")) == 0)
            && strFace.Compare(strSheetFace) != 0 && nSize == nSheetSize) {
            m_pTemplateCopy = CopyTemplateWithFace(pTemplate, (LPCTSTR)strSheetFace);
        } else {
            m_pTemplateCopy = CopyTemplate(pTemplate);
        }
        pResult = (LPCDLGTEMPLATE)m_pTemplateCopy;
    }
    return pResult != NULL ? pResult : pTemplate;
}

// Face and point size of the system's dialog font (the default GUI font).
static void GetSystemDialogFont(CString& strFace, WORD& nSize)
{
    // These values stand when no stock font can be read.
    strFace = _T("System");
    nSize = 10;
    LOGFONT lf = {};
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    if (hFont == NULL || ::GetObject(hFont, sizeof(lf), &lf) == 0)
        return;
    strFace = lf.lfFaceName;
    HDC hDC = ::GetDC(NULL);
    // The sign is dropped and pixels become points: a height of -11 at 96 dots per inch gives 11 *
    // 72 / 96 = 8.25, rounded to 8.
    int nHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    nSize = (WORD)::MulDiv(nHeight, 72, ::GetDeviceCaps(hDC, LOGPIXELSY));
    ::ReleaseDC(NULL, hDC);
}

// The platform's font rules: a template without a font takes the system font; on
// double-byte systems the old standard faces do too (8 pt becoming its default size).
// Null: the template stays as it is.
static BYTE* ApplySystemFontRules(LPCDLGTEMPLATE pTemplate)
{
    CString strFace;
    WORD nSize = 0;
    bool bFont = CExtResDlg::GetTemplateFont(pTemplate, strFace, nSize);
    bool bOldFace = bFont && ::GetSystemMetrics(SM_DBCSENABLED)
                    && (strFace.CompareNoCase(_T("MS Shell Dlg")) == 0
                        || strFace.CompareNoCase(_T("MS Sans Serif")) == 0 || strFace.CompareNoCase(_T("Helv")) == 0);
    if (bFont && !bOldFace)
        return NULL;
    CString strSystemFace;
    WORD nDefaultSize = 0;
    GetSystemDialogFont(strSystemFace, nDefaultSize);
    // An old face at 8 pt takes the default size, while one at 10 pt keeps its 10.
    WORD nNewSize = (!bFont || nSize == 8) ? nDefaultSize : nSize;
    return CExtResDlg::CopyTemplateWithFont(pTemplate, (LPCTSTR)strSystemFace, nNewSize);
}

// Whether a template places the dialog at (0, 0): such dialogs are centred.
static bool TemplateAtOrigin(LPCDLGTEMPLATE pTemplate)
{
    // The position follows the item count, at bytes 18 and 20 in an extended template and at 10
    // and 12 in a standard one.
    const BYTE* p = (const BYTE*)pTemplate;
    bool bEx = ((const WORD*)p)[1] == 0xFFFF;
    short x = *(const short*)(p + (bEx ? 18 : 10));
    short y = *(const short*)(p + (bEx ? 20 : 12));
    return x == 0 && y == 0;
}

// Shared end of the modal and modeless paths. TRUE means that the window was made or that the
// dialog ended during its own creation, so both callers also check m_hWnd.
BOOL CExtResDlg::CreateFromTemplate(LPCDLGTEMPLATE pTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (pTemplate == NULL)
        return FALSE;
    BOOL bResult = FALSE;
    std::unique_ptr<BYTE[]> pRewritten; // released once the window is made
    try {
        LPCDLGTEMPLATE pUse = PrepareTemplate(pTemplate);
        if (hInst == NULL)
            hInst = AfxGetResourceHandle();
        if (hInst == NULL)
            hInst = AfxGetInstanceHandle();
        AfxInitCommonControls(ICC_WIN95_CLASSES);
        // Works on the result of PrepareTemplate, so these rules judge the face chosen there and
        // not the one in the resource.
        pRewritten.reset(ApplySystemFontRules(pUse));
        if (pRewritten != nullptr)
            pUse = (LPCDLGTEMPLATE)pRewritten.get();
        if (UseRightToLeftLayout() && g_ResourceManager->IsRightToLeft()) {
            // Right-to-left languages lay the dialog out mirrored; the style goes into our own copy.
            if (pRewritten == nullptr) {
                pRewritten.reset(CopyTemplate(pUse));
                pUse = (LPCDLGTEMPLATE)pRewritten.get();
            }
            AddTemplateExStyle(pRewritten.get(), WS_EX_LAYOUTRTL);
        }
        m_bAutoCenter = TemplateAtOrigin(pUse);
        // Set before creation so that an EndDialog called from OnInitDialog can clear it. The
        // check after CreateDlgIndirect then tells a dialog that ended early from one that could
        // not be made.
        m_nFlags |= WF_CONTINUEMODAL;
        m_nModalResult = -1;
        // The platform installs the creation hook and removes it (running the
        // post-destroy handling when the window was never attached).
        BOOL bCreated = CreateDlgIndirect(pUse, pParentWnd, hInst);
        bool bEnded = (m_nFlags & WF_CONTINUEMODAL) == 0;
        if (bCreated && bEnded)
            DestroyWindow();
        bResult = bCreated || bEnded;
    } catch (CException* e) {
        // An MFC exception turns into a failed creation with result -1, and the code below still
        // releases the copy.
        e->Delete();
        m_nModalResult = -1;
    }
    // Must wait until creation is over, because pUse may point into this copy.
    FreeTemplateCopy();
    return bResult;
}

BOOL CExtResDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

// The name is kept as a pointer, and OnInitDialog looks up the initialisation block under it, so a
// string name must stay valid at least until then.
BOOL CExtResDlg::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    m_lpszDlgInitTemplate = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((ULONG_PTR)lpszTemplateName);
    LPCDLGTEMPLATE pTemplate = NULL;
    HINSTANCE hInst = NULL;
    if (!LoadDialogResource(lpszTemplateName, pTemplate, hInst))
        return FALSE;
    // The member carries the instance to CreateFromTemplate, as CreateIndirect has no parameter
    // for it. It is cleared afterwards so that a later CreateIndirect falls back to the default
    // instance.
    m_hTemplateInstance = hInst;
    BOOL bResult = CreateIndirect(pTemplate, pParentWnd, NULL);
    m_hTemplateInstance = NULL;
    return bResult;
}

BOOL CExtResDlg::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    LPCDLGTEMPLATE pTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    if (pTemplate == NULL)
        return FALSE;
    // A template in global memory is created with the application's instance; the previous value
    // returns afterwards.
    HINSTANCE hInstSaved = m_hTemplateInstance;
    m_hTemplateInstance = AfxGetInstanceHandle();
    BOOL bResult = CreateIndirect(pTemplate, pParentWnd, NULL);
    m_hTemplateInstance = hInstSaved;
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CExtResDlg::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    // Applied by the platform's OnInitDialog, unless a template name was recorded: then our
    // OnInitDialog drops it for the named block.
    m_lpDialogInit = lpDialogInit;
    if (pParentWnd == NULL) {
        CWinThread* pThread = AfxGetThread();
        pParentWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    }
    m_pParentWnd = pParentWnd;
    BOOL bCreated = CreateFromTemplate(lpDialogTemplate, pParentWnd, m_hTemplateInstance);
    m_nFlags &= ~WF_CONTINUEMODAL; // a modeless dialog runs no modal loop
    // A dialog that ended while it was being made has no window: that is a failure here.
    return bCreated && m_hWnd != NULL;
}

// Records the name so that OnInitDialog loads the block itself. For a dialog made from memory the
// name is null, and the block is left to the platform.
INT_PTR CExtResDlg::DoModal()
{
    m_lpszDlgInitTemplate = m_lpszTemplateName;
    return RunModal();
}

// Runs the dialog to its end and returns its result, or -1 when a window already exists or when no
// template or window could be had.
INT_PTR CExtResDlg::RunModal()
{
    ASSERT(m_hWnd == NULL);
    if (m_hWnd != NULL)
        return -1;
    // A template name comes first, then a global memory handle, and this pointer serves when
    // neither is set.
    LPCDLGTEMPLATE pTemplate = m_lpDialogTemplate;
    HINSTANCE hInst = NULL;
    if (m_lpszTemplateName != NULL) {
        if (!LoadDialogResource(m_lpszTemplateName, pTemplate, hInst))
            return -1;
    } else if (m_hDialogTemplate != NULL) {
        pTemplate = (LPCDLGTEMPLATE)::GlobalLock(m_hDialogTemplate);
    }
    if (pTemplate == NULL)
        return -1;

    // PreModal finds the owner and also installs a creation hook. That hook is taken off at once,
    // because CreateDlgIndirect installs its own.
    HWND hWndOwner = PreModal();
    AfxUnhookWindowCreate();
    bool bEnableOwner = false;
    if (hWndOwner != NULL && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        // Remembered so that an owner which was already disabled stays disabled afterwards.
        bEnableOwner = true;
    }
    try {
        if (CreateFromTemplate(pTemplate, CWnd::FromHandle(hWndOwner), hInst) && m_hWnd != NULL) {
            if ((m_nFlags & WF_CONTINUEMODAL) != 0) {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if ((GetStyle() & DS_NOIDLEMSG) != 0)
                    dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // Hidden before the owner is enabled again, so the owner gets the activation.
            if (m_hWnd != NULL)
                ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndOwner);
    // The window goes before PostModal, which undoes what PreModal set up.
    DestroyWindow();
    PostModal();
    // Pairs with the GlobalLock above, under the same two conditions.
    if (m_lpszTemplateName == NULL && m_hDialogTemplate != NULL)
        ::GlobalUnlock(m_hDialogTemplate);
    return m_nModalResult;
}

BOOL CExtResDlg::OnInitDialog()
{
    // A dialog made from a named template takes that template's block, also
    // when a block was handed over in memory before.
    if (m_lpszDlgInitTemplate != NULL) {
        m_lpDialogInit = NULL;
        // A template without a block gives null here, which counts as success; a refused insertion
        // ends the dialog with -1.
        if (!ApplyDialogInit(LoadManagedResource(RT_DLGINIT_TYPE, m_lpszDlgInitTemplate))) {
            EndDialog(-1);
            return FALSE;
        }
    }
    // The platform must not apply the block a second time.
    LPCTSTR lpszName = m_lpszTemplateName;
    void* pInit = m_lpDialogInit;
    if (m_lpszDlgInitTemplate != NULL) {
        // With name and block both empty, CDialog::OnInitDialog finds nothing to apply. Both
        // members get their values back right after the call.
        m_lpszTemplateName = NULL;
        m_lpDialogInit = NULL;
    }
    BOOL bResult = CDialog::OnInitDialog();
    m_lpszTemplateName = lpszName;
    m_lpDialogInit = pInit;
    return bResult;
}

bool CExtResDlg::ApplyDialogInit(const void* pData)
{
    return ApplyDialogInitTo(m_hWnd, pData);
}

// Sends the block's records to the controls of hWnd and stops at the first one answered with -1. A
// null block counts as empty and succeeds.
bool CExtResDlg::ApplyDialogInitTo(HWND hWnd, const void* pData)
{
    if (hWnd == NULL)
        return false;
    bool bOk = true;
    const BYTE* p = (const BYTE*)pData;
    while (p != NULL) {
        // A record holds the control ID, the message, a four-byte data length and the data. The
        // text "Red" with its terminator has length 4, so the next record starts 8 + 4 = 12 bytes
        // on. An ID of 0 ends the block.
        WORD nID = *(const WORD*)p;
        if (nID == 0)
            break;
        WORD nMsg = *(const WORD*)(p + 2);
        DWORD nLen = *(const DWORD*)(p + 4);
        const char* pText = (const char*)(p + 8);
        if (nMsg == 0x0401)
            nMsg = LB_ADDSTRING;
        else if (nMsg == 0x0403)
            nMsg = CB_ADDSTRING;
        // Stays 0 for a message not handled below, so such a record is passed over and does not
        // count as a failure.
        LRESULT lr = 0;
        if (nMsg == CB_ADDSTRING || nMsg == LB_ADDSTRING)
            lr = ::SendDlgItemMessage(hWnd, nID, nMsg, 0, (LPARAM)pText);
        else if (nMsg == 0x1234) {
            COMBOBOXEXITEM item = {};
            item.mask = CBEIF_TEXT;
            // An index of -1 appends the item at the end of the list.
            item.iItem = -1;
            item.pszText = (LPSTR)pText;
            lr = ::SendDlgItemMessage(hWnd, nID, CBEM_INSERTITEM, 0, (LPARAM)&item);
        }
        if (lr == -1) {
            bOk = false;
            break;
        }
        p += 8 + nLen;
    }
    // Goes to the direct children also when the block was empty or an insertion failed.
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        ::SendMessage(h, 0x0364, 0, 0);
    return bOk;
}

// Maps 1000 units at once, so the scales keep fractions of a pixel per unit. Without a window the
// rectangle stays at 1000, which means one pixel per unit.
void CExtResDlg::MeasureDialogUnits()
{
    RECT rc = {0, 0, 1000, 1000};
    if (m_hWnd != NULL)
        ::MapDialogRect(m_hWnd, &rc);
    m_nDluScaleX = rc.right;
    m_nDluScaleY = rc.bottom;
}

// The first call measures, and later calls reuse the stored scale. With a scale of 1500, 7 units
// make 10.5 pixels, which MulDiv rounds to 11.
int CExtResDlg::DialogUnitsToPixelsX(int nValue)
{
    if (m_nDluScaleX == 0)
        MeasureDialogUnits();
    return ::MulDiv(nValue, m_nDluScaleX, 1000);
}

int CExtResDlg::DialogUnitsToPixelsY(int nValue)
{
    if (m_nDluScaleY == 0)
        MeasureDialogUnits();
    return ::MulDiv(nValue, m_nDluScaleY, 1000);
}

// Past the base call this concerns popup dialogs with a parent or owner. SWP_FRAMECHANGED makes
// the window compute its frame again at the same place and size, and the redraw then covers the
// children as well.
void CExtResDlg::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    CExtPmBridge::OnPaintManagerChanged(pPM);
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || ::GetParent(m_hWnd) == NULL
        || (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_POPUP) == 0)
        return;
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

/////////////////////////////////////////////////////////////////////////////

CExtResPP::CExtResPP() : m_bDlgInit(false), m_pAdjustedTemplate(NULL)
{
    InitPageDescriptor(NULL, 0);
    InstallBridge(true);
}

CExtResPP::CExtResPP(UINT nIDTemplate, UINT nIDCaption) : m_bDlgInit(false), m_pAdjustedTemplate(NULL)
{
    InitPageDescriptor(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
    InstallBridge(true);
}

void CExtResPP::InitPageDescriptor(LPCTSTR lpszTemplate, UINT nIDCaption)
{
    // The platform's page procedure and creation callback, as its constructor set them.
    DLGPROC pfnDlgProc = m_psp.pfnDlgProc;
    LPFNPSPCALLBACK pfnCallback = m_psp.pfnCallback;
    // Clears the procedures as well, which is why they were saved above and are put back below.
    memset(&m_psp, 0, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
    if (lpszTemplate != NULL) {
        m_psp.hInstance = g_ResourceManager->FindResourceInstance(RT_DIALOG, lpszTemplate);
        m_psp.pszTemplate = lpszTemplate;
    }
    m_psp.pfnDlgProc = pfnDlgProc;
    m_psp.lParam = (LPARAM)this;
    m_psp.pfnCallback = pfnCallback;
    CString sCaption;
    if (nIDCaption != 0 && g_ResourceManager->LoadResourceString(sCaption, nIDCaption)) {
        m_strCaption = sCaption;
        // Points into the buffer of m_strCaption, so a later change to that string must also renew
        // this pointer.
        m_psp.pszTitle = (LPCTSTR)m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    // The platform has no help switch to ask, so no page carries the help flag
    // (the program shows no help button in its sheets).
    if (IS_INTRESOURCE(lpszTemplate) && lpszTemplate != NULL)
        m_nIDHelp = LOWORD((ULONG_PTR)lpszTemplate);
    m_lpszTemplateName = lpszTemplate;
    m_bFirstSetActive = TRUE;
}

CExtResPP::~CExtResPP()
{
    UninstallBridge();
    delete[] m_pAdjustedTemplate;
}

// Null means that the template stays as it is. That is the case when the sheet font is unknown,
// when the template already has its face and size, or when no copy could be built. Nonzero wizard
// flags ask for the wizard's font.
LPCDLGTEMPLATE CExtResPP::AdjustPageTemplate(LPCDLGTEMPLATE pTemplate, DWORD dwWizardFlags)
{
    if (LPCDLGTEMPLATE pHooked = QueryTemplateHooks(pTemplate, this, dwWizardFlags != 0))
        return pHooked;
    // The page takes the property-sheet font, face and size (also a template
    // without a font of its own).
    CString strSheetFace, strFace;
    WORD nSheetSize = 0, nSize = 0;
    if (!CExtResDlg::GetPropertySheetFont(strSheetFace, nSheetSize, dwWizardFlags != 0))
        return NULL;
    if (CExtResDlg::GetTemplateFont(pTemplate, strFace, nSize) && strFace.Compare(strSheetFace) == 0
        && nSize == nSheetSize)
        return NULL;
    return (LPCDLGTEMPLATE)CExtResDlg::CopyTemplateWithFont(pTemplate, (LPCTSTR)strSheetFace, nSheetSize);
}

// Works on the entry in the sheet's page array, so the page's own m_psp stays as it was. On false
// the entry is unchanged.
bool CExtResPP::PreparePageTemplate(PROPSHEETPAGE& psp, DWORD dwWizardFlags)
{
    LPCDLGTEMPLATE pTemplate = NULL;
    if ((psp.dwFlags & PSP_DLGINDIRECT) != 0) {
        pTemplate = psp.pResource;
        m_bDlgInit = false;
    } else {
        pTemplate = (LPCDLGTEMPLATE)LoadManagedResource(RT_DIALOG, psp.pszTemplate);
    }
    if (pTemplate == NULL)
        return false;
    // The adjusted template, a hook's as well as the page's own copy, is the page's from now on.
    if (LPCDLGTEMPLATE pAdjusted = AdjustPageTemplate(pTemplate, dwWizardFlags)) {
        // A sheet that builds its array again replaces the template kept from the earlier build.
        delete[] m_pAdjustedTemplate;
        m_pAdjustedTemplate = (BYTE*)pAdjusted;
        pTemplate = pAdjusted;
    }
    // pResource shares its storage with pszTemplate, so the flag has to change together with the
    // pointer; otherwise the address would be read as a resource name.
    psp.dwFlags |= PSP_DLGINDIRECT;
    psp.pResource = pTemplate;
    return true;
}

BOOL CExtResPP::OnInitDialog()
{
    // With the flag the page's block comes through the resource manager, and the platform must not apply
    // a block a second time.
    LPCTSTR lpszName = m_lpszTemplateName;
    void* pInit = m_lpDialogInit;
    if (m_bDlgInit) {
        m_lpDialogInit = NULL;
        if (!CExtResDlg::ApplyDialogInitTo(m_hWnd, LoadManagedResource(RT_DLGINIT_TYPE, m_psp.pszTemplate))) {
            EndDialog(-1);
            return FALSE;
        }
        m_lpszTemplateName = NULL;
    }
    BOOL bResult = CPropertyPage::OnInitDialog();
    m_lpszTemplateName = lpszName;
    m_lpDialogInit = pInit;
    // Comes after the base call, so the font is applied to a page that the platform has already
    // set up.
    if (m_hWnd != NULL)
        g_ResourceManager->ApplyFont(m_hWnd, 0x7FFE, true);
    return bResult;
}

CExtResPS::CExtResPS()
{
    InstallBridge(true);
}

CExtResPS::CExtResPS(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    InstallBridge(true);
}

CExtResPS::~CExtResPS()
{
    UninstallBridge();
}

void CExtResPS::BuildPropPageArray()
{
    // The platform's array (descriptors and header titles), then the toolkit's
    // pages get their adjusted templates in their copies.
    CPropertySheet::BuildPropPageArray();
    // If one of these bits is set, the pages take the wizard's font instead of the ordinary
    // sheet's.
    const DWORD dwWizardFlags = m_psh.dwFlags & 0x1002020;
    for (int i = 0; i < (int)m_pages.GetSize() && m_pPageArray != NULL; ++i) {
        CPropertyPage* pPage = (CPropertyPage*)m_pages[i];
        // Pages of other classes keep the descriptor that the platform built.
        if (pPage->IsKindOf(RUNTIME_CLASS(CExtResPP)))
            ((CExtResPP*)pPage)->PreparePageTemplate(m_pPageArray[i], dwWizardFlags);
    }
}

LRESULT CExtResPS::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The platform handles the message first, so its own WM_CREATE work is done when
    // OnSheetWindowReady runs.
    LRESULT lResult = CPropertySheet::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE)
        OnSheetWindowReady();
    return lResult;
}

BOOL CExtResPS::OnInitDialog()
{
    BOOL bResult = CPropertySheet::OnInitDialog();
    // Also called after WM_CREATE, so it can run twice for the same sheet.
    OnSheetWindowReady();
    // Visits the sheet's direct children, after the base call has set up the sheet.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        g_ResourceManager->ApplyFont(h, 0x7FFE, true);
    return bResult;
}
