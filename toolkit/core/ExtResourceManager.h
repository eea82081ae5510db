// The toolkit's process-wide resource manager: finds and loads resources by
// type, name and language, formats locale values and imposes a dialog font.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <objidl.h>

class CExtBitmap;

// Keeps process-wide toolkit state (the theme, the resource manager) the same
// between the owners of several modules: an owner hands its peers a stream
// with its state, and a peer applies it. Peers are other sinks of the same
// thread; the list does not own them.
class CExtPmSynchronizeSink
{
public:
    CExtPmSynchronizeSink();
    virtual ~CExtPmSynchronizeSink();
    virtual DWORD GetOwnerThreadId() const { return m_dwOwnerThreadId; }
    virtual bool IsSynchronizing() const { return (m_nSyncFlags & 1) != 0; }
    virtual bool IsSameSink(const CExtPmSynchronizeSink* pOther) const { return pOther == this; }
    // Register: a peer of the same thread, once; with bSynchronizeNow it gets
    // the current state at once. Unregister: the peer, or all for null.
    virtual bool RegisterSink(CExtPmSynchronizeSink* pSink, bool bRegister = true, bool bSynchronizeNow = true);
    // The current state as a stream at its start (null on failure); the
    // caller releases it. With null a new memory block is made and freed with
    // the stream.
    virtual LPSTREAM CreateSynchronizationStream(HGLOBAL hGlobal = NULL) = 0;
    virtual void ApplySynchronizationStream(LPSTREAM pStream) = 0;
    // Hands the current state to every peer in turn.
    virtual void SynchronizeSinks(HGLOBAL hGlobal = NULL);
    int GetSinkCount() const { return (int)m_arrSinks.GetSize(); }

protected:
    int FindSink(const CExtPmSynchronizeSink* pSink) const;
    typedef void (*PFN_SyncData)(CObject* pObject, CArchive& ar);
    // A stream with the object's run-time class and the data pfnData writes.
    static LPSTREAM WriteSynchronizeStream(HGLOBAL hGlobal, CObject* pObject, PFN_SyncData pfnData);
    // An object of the class the stream names, with the data pfnData reads;
    // null when the stream cannot be read or the class is not pBaseClass or
    // one derived from it (such an object is deleted).
    static CObject* ReadSynchronizeStream(LPSTREAM pStream, CRuntimeClass* pBaseClass, PFN_SyncData pfnData);
    BYTE m_nSyncFlags;
    DWORD m_dwOwnerThreadId;
    CArray<CExtPmSynchronizeSink*, CExtPmSynchronizeSink*> m_arrSinks;
};

class CExtResourceManager : public CObject
{
    DECLARE_SERIAL(CExtResourceManager)
public:
    // A heap copy of one resource.
    class CExtResourceMemoryBuffer
    {
    public:
        CExtResourceMemoryBuffer();
        virtual ~CExtResourceMemoryBuffer();
        void Free();
        bool Allocate(DWORD nSize, bool bZero = true);
        bool LoadFrom(HINSTANCE hInst, HRSRC hRsrc);
        bool FindAndLoad(HINSTANCE hInst, LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang);
        BYTE* GetBuffer() const { return m_pData; }
        DWORD GetSize() const { return m_nSize; }

    private:
        BYTE* m_pData;
        DWORD m_nSize;
        CExtResourceMemoryBuffer(const CExtResourceMemoryBuffer&) = delete;
        void operator=(const CExtResourceMemoryBuffer&) = delete;
    };

    struct RscInstEntry
    {
        HINSTANCE m_hInstance = NULL;
        virtual ~RscInstEntry() {}
    };

    // Owner of the installed manager; one global instance. Its state stream
    // holds the manager's class and synchronisation data.
    class CExtResourceManagerAutoPtr : public CExtPmSynchronizeSink
    {
    public:
        CExtResourceManagerAutoPtr();
        virtual ~CExtResourceManagerAutoPtr();
        virtual LPSTREAM CreateSynchronizationStream(HGLOBAL hGlobal = NULL) override;
        virtual void ApplySynchronizationStream(LPSTREAM pStream) override;
        CExtResourceManager* operator->();
        CExtResourceManager* GetResourceManager() { return operator->(); }
        void InstallResourceManager(CExtResourceManager* pManager = NULL);

    private:
        CExtResourceManager* m_pManager;
    };

    CExtResourceManager();
    virtual ~CExtResourceManager();

    virtual void SerializeSynchronizationData(CArchive& ar);
    // A template to create the dialog or page from instead (null: none); one given for a property
    // page is new BYTE[] memory that the page frees.
    virtual LPCDLGTEMPLATE QueryDialogTemplate(LPCDLGTEMPLATE pTemplate, CObject* pDialog, bool bWizard,
                                               LPARAM lParam = 0);
    virtual bool IsLanguageLookupEnabled() const;
    virtual void EnableLanguageLookup(bool bEnable);
    virtual bool IsRightToLeft() const;
    virtual int GetRightToLeftMode() const;
    virtual int SetRightToLeftMode(int nMode);
    virtual WORD GetLanguage() const;
    virtual void SetLanguage(WORD nLang);
    virtual WORD GetDefaultLanguage() const;
    virtual int QueryLocaleInfo(LCTYPE nType, LPTSTR lpData, int cchData) const;
    virtual int FormatTime(DWORD dwFlags, const SYSTEMTIME* pTime, LPCTSTR lpszFormat, LPTSTR lpOut, int cchOut) const;
    virtual int FormatDate(DWORD dwFlags, const SYSTEMTIME* pDate, LPCTSTR lpszFormat, LPTSTR lpOut, int cchOut) const;
    virtual int FormatNumber(DWORD dwFlags, LPCTSTR lpszValue, const NUMBERFMT* pFormat, LPTSTR lpOut,
                             int cchOut) const;
    virtual int FormatCurrency(DWORD dwFlags, LPCTSTR lpszValue, const CURRENCYFMT* pFormat, LPTSTR lpOut,
                               int cchOut) const;
    virtual bool LoadFromInstanceList(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang,
                                      WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual HINSTANCE FindInInstanceList(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang, WORD* pOutLang = NULL,
                                         HRSRC* pOutRsrc = NULL);
    virtual LPCTSTR GetFontFaceName() const;
    virtual void SetFontFaceName(LPCTSTR lpszFace);
    virtual HFONT GetFont();
    virtual void ApplyFont(HWND hWnd, int nDepth = 0x7FFE, bool bRedraw = true);
    virtual HINSTANCE FindResourceInstanceForLanguage(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLang,
                                                      WORD* pOutLang = NULL, HRSRC* pOutRsrc = NULL);
    virtual HINSTANCE FindResourceInstanceForLanguages(LPCTSTR lpszType, LPCTSTR lpszName, WORD nLangA, WORD nLangB,
                                                       WORD* pOutLang = NULL, HRSRC* pOutRsrc = NULL);
    virtual HINSTANCE FindResourceInstance(LPCTSTR lpszType, LPCTSTR lpszName, WORD* pOutLang = NULL,
                                           HRSRC* pOutRsrc = NULL);
    virtual bool LoadResourceBufferForLanguage(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName,
                                               WORD nLang, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceBufferForLanguages(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName,
                                                WORD nLangA, WORD nLangB, WORD* pOutLang = NULL,
                                                HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceBuffer(CExtResourceMemoryBuffer& buffer, LPCTSTR lpszType, LPCTSTR lpszName,
                                    WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual bool LoadStringForLanguages(CString& str, UINT nId, WORD nLangA, WORD nLangB, WORD* pOutLang = NULL,
                                        HINSTANCE* pOutInst = NULL);
    // The manager's language, then the default language. Declared once: its twin of the same behaviour would
    // have the same name and parameters, which C++ does not allow in one class.
    virtual bool LoadResourceString(CString& str, UINT nId, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    // The loaded menu goes to *phMenu (a menu there is destroyed first); true when one was loaded.
    virtual bool LoadMenuForLanguages(HMENU* phMenu, LPCTSTR lpszName, WORD nLangA, WORD nLangB, WORD* pOutLang = NULL,
                                      HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceMenu(HMENU* phMenu, UINT nId, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceMenu(HMENU* phMenu, LPCTSTR lpszName, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual HACCEL LoadAcceleratorsForLanguages(LPCTSTR lpszName, WORD nLangA, WORD nLangB, WORD* pOutLang = NULL,
                                                HINSTANCE* pOutInst = NULL);
    virtual HACCEL LoadResourceAccelerators(LPCTSTR lpszName, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual HACCEL LoadResourceAccelerators(UINT nId, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual bool LoadBitmapForLanguages(CExtBitmap& bmp, LPCTSTR lpszName, WORD nLangA, WORD nLangB,
                                        WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceBitmap(CExtBitmap& bmp, LPCTSTR lpszName, WORD* pOutLang = NULL,
                                    HINSTANCE* pOutInst = NULL);
    virtual bool LoadResourceBitmap(CExtBitmap& bmp, UINT nId, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL);

    // The theme's normal font, whose logical font the imposed font starts from; installed by the paint-manager
    // owner, which lives above this library (null: the system's message font).
    static HFONT (*g_pfnGetNormalFont)();

    // Module instances searched first when language lookup is on (owned).
    CTypedPtrArray<CPtrArray, RscInstEntry*> m_arrInstances;

protected:
    BYTE m_nFlags;
    WORD m_nLang;
    int m_nRightToLeftMode;
    CString m_strFontFaceName;
    HFONT m_hFont;
    void ResetOut(WORD* pOutLang, HINSTANCE* pOutInst) const;
};

extern CExtResourceManager::CExtResourceManagerAutoPtr g_ResourceManager;

// Makes the module's own instance the current resource handle for a scope.
class CExtLocalResourceHelper
{
public:
    CExtLocalResourceHelper();
    virtual ~CExtLocalResourceHelper();
    void Restore();

private:
    HINSTANCE m_hInstSaved;
    BYTE m_nFlags;
};
