// The application object: start-up, shut-down and the application services.
#include "app/shell/VELKApp.h"

#include "base/Crypt.h"
#include "base/StringEx.h"
#include "base/VersionInfo.h"
#include "app/shell/MainFrm.h"
#include "app/shell/MiniDump.h"
#include "app/shell/OutputWin.h"
#include "app/shell/ProgOptions.h"
#include "app/shell/ProfileSection.h"
#include "app/shell/ShellResource.h"
#include "app/shell/SingleDocTemplateEx.h"
#include "views/VELKViews.h"
#include "graphics/GrafikExport.h"
#include "graphics/GraphicsHooks.h"
#include "app/shell/VELKAppHost.h"
#include "app/shell/ViewsHinweis.h"
#include "mail/NotificationMail.h"
#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/ModelHooks.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "report/ExportGrafikTypes.h"
#include "report/Pruefprotokoll.h"
#include "resources/resource.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <shlwapi.h>

#include <cstdarg>
#include <vector>

// InitInstance calls this, when it is set, just before it makes the host and the model; with NULL
// the step is skipped.
void (*g_pfnVELKInstallTesters)() = NULL;

namespace {

#pragma pack(push, 2)
// The 2-byte packing keeps an entry at its stored 14 bytes (4 single bytes, 2 words, a double
// word, a word). With the default alignment it would grow to 16, and from the second entry on the
// fields would be read from the wrong place.
struct GroupIconEntry
{
    BYTE bWidth, bHeight, bColorCount, bReserved;
    WORD wPlanes, wBitCount;
    DWORD dwBytesInRes;
    WORD nId;
};
// The header takes 6 bytes and the entries follow at once. The array of one stands for idCount
// entries, so a higher index may be used only after the resource's size has been checked against
// idCount.
struct GroupIconDir
{
    WORD idReserved, idType, idCount;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// The 32-bit image of the given size in the icon resource: its header, or NULL.
const BITMAPINFOHEADER* FindIconImage(HINSTANCE hInst, UINT nIcon, int cx, int cy)
{
    HRSRC hGroup = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIcon), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    const auto* pDir = hGroup != NULL ? static_cast<const GroupIconDir*>(::LockResource(::LoadResource(hInst, hGroup)))
                                      : NULL;
    // A directory cut short is refused before its entries are read. With 4 images the resource
    // must have at least 6 + 4 * 14 = 62 bytes.
    if (pDir == NULL || ::SizeofResource(hInst, hGroup) < 6 + pDir->idCount * sizeof(GroupIconEntry))
        return NULL;
    for (WORD i = 0; i < pDir->idCount; i++) {
        const GroupIconEntry& e = pDir->entries[i];
        // The directory keeps width and height in one byte each and stores 256 as 0, so an image
        // of 256 pixels does not match here and the caller loads the icon the ordinary way.
        if (e.bWidth != cx || e.bHeight != cy || e.wBitCount != 32)
            continue;
        HRSRC hImage = ::FindResourceA(hInst, MAKEINTRESOURCEA(e.nId), MAKEINTRESOURCEA(3)); // RT_ICON
        const auto* pInfo =
            hImage != NULL ? static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(hInst, hImage))) : NULL;
        // The mask has one bit per pixel and its rows are filled up to 32 bits. For 16 x 16 that
        // is (47 / 32) * 4 = 4 bytes a row, 64 bytes in all.
        DWORD nMaskBytes = ((cx + 31) / 32) * 4 * cy;
        // The directory entry alone is not relied on: the image's own header must agree. Its
        // height counts the colour and the mask rows together, so 16 x 16 is stored as 16 x 32.
        // The size test covers what AddIconImage copies later, here 40 + 1024 + 64 = 1128 bytes.
        if (pInfo != NULL && pInfo->biSize >= sizeof(BITMAPINFOHEADER) && pInfo->biWidth == cx
            && pInfo->biHeight == 2 * cy && pInfo->biBitCount == 32 && pInfo->biCompression == BI_RGB
            && ::SizeofResource(hInst, hImage) >= pInfo->biSize + cx * cy * 4 + nMaskBytes)
            return pInfo;
    }
    return NULL;
}

} // namespace

// The image is taken from the resource's bitmap where it has one of the
// list's size at 32 bits: loading it as an icon made Wine read the display's
// colour depth and make screen bitmaps, about 16 checks of the display per
// icon. Other icons are loaded as icons.
int AddIconImage(CImageList& list, HINSTANCE hInst, UINT nIcon)
{
    // The list decides the size, so an icon with several images gives the one that fits the list
    // without scaling.
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list.m_hImageList, &cx, &cy);
    const BITMAPINFOHEADER* pImage = FindIconImage(hInst, nIcon, cx, cy);
    if (pImage == NULL) {
        HICON hIcon = (HICON)::LoadImageA(hInst, MAKEINTRESOURCEA(nIcon), IMAGE_ICON, cx, cy, 0);
        // The list takes its own copy of the icon, so the handle is destroyed here whether or not
        // adding worked. The result is the new index or -1.
        int n = hIcon != NULL ? list.Add(hIcon) : -1;
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
        return n;
    }
    // A 32-bit image has no colour table here, so the colour rows start right behind the header
    // and the mask rows right behind them, 1024 bytes further for 16 x 16.
    const BYTE* pColor = reinterpret_cast<const BYTE*>(pImage) + pImage->biSize;
    const BYTE* pMask = pColor + cx * cy * 4;
    // BITMAPINFO has room for one colour only. The one-bit mask needs two, so the header is
    // followed by a table of two, and the same structure serves both bitmaps.
    struct
    {
        BITMAPINFOHEADER bmih;
        RGBQUAD colors[2];
    } info = {};
    info.bmih.biSize = sizeof(BITMAPINFOHEADER);
    info.bmih.biWidth = cx;
    // Only the colour rows count here, not the doubled height of the resource. The positive height
    // means bottom-up rows, the order in which the resource holds them, so the blocks can be
    // copied whole.
    info.bmih.biHeight = cy;
    info.bmih.biPlanes = 1;
    info.bmih.biBitCount = 32;
    info.bmih.biCompression = BI_RGB;
    void* pBits = NULL;
    CBitmap color, mask;
    color.Attach(::CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pBits, NULL, 0));
    if (color.m_hObject != NULL)
        memcpy(pBits, pColor, cx * cy * 4);
    // From here the structure describes the mask. Colour 0 stays black from the zero
    // initialisation and colour 1 becomes white; white mask bits mark the transparent pixels.
    info.bmih.biBitCount = 1;
    info.colors[1] = {255, 255, 255, 0};
    mask.Attach(::CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pBits, NULL, 0));
    if (mask.m_hObject != NULL)
        memcpy(pBits, pMask, ((cx + 31) / 32) * 4 * cy);
    // The list copies both bitmaps; the CBitmap objects delete theirs on return. If either could
    // not be made, nothing is added and the result is -1.
    return color.m_hObject != NULL && mask.m_hObject != NULL ? list.Add(&color, &mask) : -1;
}

static const char s_szOptions[] = "Options";
static const char s_szCANMonitor[] = "CANMonitor";

// The two activation messages are posted to the thread and belong to no window, so the
// application's own map receives them. New and open each have two command ids that end in the same
// handler.
BEGIN_MESSAGE_MAP(CVELKApp, CWinApp)
ON_REGISTERED_THREAD_MESSAGE(WM_USER_CANMONITOR_ACTIVATE_TX_WINDOW, OnThreadActivateTx)
ON_REGISTERED_THREAD_MESSAGE(WM_USER_CANMONITOR_ACTIVATE_RX_WINDOW, OnThreadActivateRx)
ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, OnUpdateRecentFileMenu)
ON_COMMAND(ID_FILE_NEW, OnFileNewProject)
ON_COMMAND(ID_VELK_NEU_GROSS, OnFileNewProject)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_VELK_OEFFNEN_GROSS, CWinApp::OnFileOpen)
ON_COMMAND(ID_VELK_DRUCKEREINRICHTUNG, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// Program options the project data asks for (installed while the program runs).
static BOOL HookNurGueltigeTelegramme()
{
    // The option is read on each call, so a change in m_Options takes effect without installing
    // the hook again.
    return VELKGetApp()->m_Options.nMeasureValidTelegramsOnly != 0;
}

static BOOL HookTriggeroutInLaufenderMessung()
{
    return VELKGetApp()->m_Options.nTriggeroutInRunningMeasurement != 0;
}

static BOOL HookIsCanTypAuswahlBeimStart()
{
    return VELKGetApp()->m_Options.nShowCANTypeSelectDlg != 0;
}

static void HookSetCanTypAuswahlBeimStart(BOOL bAnzeigen)
{
    // Changes the value in memory only; nothing is written to the profile here.
    VELKGetApp()->m_Options.nShowCANTypeSelectDlg = bAnzeigen ? 1 : 0;
}

// The test record prints the tester's contact data the program runs with.
static CString HookKontaktText(LPCTSTR pszName)
{
    // A name that KontaktOption does not find gives an empty text.
    const CString* p = KontaktOption(VELKGetApp()->m_Options, pszName);
    return p != NULL ? *p : CString();
}

// The graphics' hint tips and the display options they read.
static void HookShowTrackingToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon)
{
    VELKGetApp()->ShowTrackingToolTip(nKind, bShow, pszText, nIcon);
}

static BOOL HookGrafikOption(LPCSTR pszName)
{
    const _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    // The table is filled on each call and so holds the present values. Names are compared with
    // regard to case, and a name that is not in the table counts as switched off.
    const struct
    {
        LPCSTR pszName;
        int nWert;
    } aOptionen[] = {{"ShowTelegramTraffic", o.nShowTelegramTraffic},
                     {"ShowDisturbanceFreeVoltageRange", o.nShowDisturbanceFreeVoltageRange},
                     {"ShowPeakToPeakVoltage", o.nShowPeakToPeakVoltage}};
    for (const auto& a : aOptionen)
        if (lstrcmpA(a.pszName, pszName) == 0)
            return a.nWert != 0;
    return FALSE;
}

static const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* HookAdditionalBaudrates()
{
    return VELKGetApp()->m_BaudratesDLL.GetAdditionalBaudrates();
}

CVELKApp::CVELKApp()
    : m_pMiniDump(NULL), m_pVersionInfo(NULL), m_pExportGrafikTypen(NULL), m_Snapper(10), m_bStarted(FALSE), m_pTxMonitor(NULL), m_pRxMonitor(NULL),
      m_pOutputWin(NULL), m_nToolInfoSize(44), m_pHost(NULL), m_pLogQueue(NULL)
{
    g_pVELKModell = NULL;
    // Makes the member reachable through the class's static pointer. The destructor takes it back,
    // but only if it still points to this object.
    CSnapper::g_pAppSnapper = &m_Snapper;
    for (BOOL& b : m_abHintShown)
        b = FALSE;
    m_Options.nTxWindowActive = m_Options.nRxWindowActive = 0;
}

// The crash handler goes with the application object, not in ExitInstance:
// a crash while the program ends (the threads and the toolkit's objects
// going) leaves its dump too.
CVELKApp::~CVELKApp()
{
    if (CSnapper::g_pAppSnapper == &m_Snapper)
        CSnapper::g_pAppSnapper = NULL;
    delete m_pMiniDump;
}

// SetRegistryKey must have run before, as GetSectionKey forms the path from the names it sets. An
// entry that is missing takes the default given as second argument, which is what a first start
// runs with. InitInstance calls this before it creates the tool tips and the document, which
// depend on the options.
void CVELKApp::ReadOptions()
{
    _STRUCT_OPTIONS& o = m_Options;
    const CProfileSection monitor(GetSectionKey(s_szCANMonitor)), options(GetSectionKey(s_szOptions));
    o.nTxWindowActive = monitor.Int("TxWindowActive", 0);
    o.nRxWindowActive = monitor.Int("RxWindowActive", 0);
    o.strCANMonitorTxLastPathName = monitor.String("CANMonitorTxLastPathName", "");
    o.strCANMonitorRxLastPathName = monitor.String("CANMonitorRxLastPathName", "");
    o.nEnableToolTips = options.Int("EnableToolTips", 1);
    o.nDenySuspend = options.Int("DenySuspend", 1);
    o.nShowCANTypeSelectDlg = options.Int("ShowCANTypeSelectDlg", 1);
    o.nShowDisturbanceFreeVoltageRange = options.Int("ShowDisturbanceFreeVoltageRange", 0);
    o.nShowPeakToPeakVoltage = options.Int("ShowPeakToPeakVoltage", 0);
    o.nTriggeroutInRunningMeasurement = options.Int("TriggeroutInRunningMeasurement", 0);
    o.nShowTelegramTraffic = options.Int("ShowTelegramTraffic", 0);
    o.nMeasureValidTelegramsOnly = options.Int("MeasureValidTelegramsOnly", 1);
    o.nSelectedConnector = options.Int("SelectedConnector", 0);
    o.nErrorFrameDisplayMode = options.Int("ErrorFrameDisplayMode", 0);
    o.strContactCompany = options.String("Contact_Company", "");
    o.strContactName = options.String("Contact_Name", "");
    o.strContactStreet = options.String("Contact_Street", "");
    o.strContactTown = options.String("Contact_Town", "");
    o.strContactCountry = options.String("Contact_Country", "");
    o.strContactPhone = options.String("Contact_Phone", "");
    o.strContactEMail = options.String("Contact_EMail", "");
    o.strSMTPServerHostname = options.String("EMailNotification_SMTPServerHostname", "");
    o.nUseAuthentication = options.Int("EMailNotification_Use_Authentication", 0);
    o.strUsername = options.String("EMailNotification_Username", "");
    // The stored form stays in this local variable; m_Options only ever receives the deciphered
    // text or an empty one.
    CString strStored = options.String("EMailNotification_Password", "");
    o.strAddressSource = options.String("EMailNotification_AddressSource", "");
    o.strAddressDestination = options.String("EMailNotification_AddressDestination", "");
    o.strSubject = options.String("EMailNotification_Subject", CStringEx(IDS_VELK_MAIL_BETREFF));
    // The password is stored enciphered; a value that cannot be read back
    // leaves it empty (the user enters it again).
    o.strPassword.Empty();
    if (!strStored.IsEmpty()) {
        CCrypt crypt;
        if (!crypt.DecryptFromStorage(strStored, o.strPassword))
            o.strPassword.Empty();
    }
}

// Stores the mail settings alone. The entry names must stay the same as in ReadOptions, or a saved
// value would be replaced by its default at the next start.
void CVELKApp::WriteMailOptions()
{
    const _STRUCT_OPTIONS& o = m_Options;
    WriteProfileString(s_szOptions, "EMailNotification_SMTPServerHostname", o.strSMTPServerHostname);
    WriteProfileInt(s_szOptions, "EMailNotification_Use_Authentication", o.nUseAuthentication);
    WriteProfileString(s_szOptions, "EMailNotification_Username", o.strUsername);
    CCrypt crypt;
    // An empty password is stored as an empty text and not enciphered. ReadOptions skips
    // deciphering for it, so empty comes back as empty.
    WriteProfileString(s_szOptions, "EMailNotification_Password",
                       o.strPassword.IsEmpty() ? CString() : crypt.EncryptForStorage(o.strPassword));
    WriteProfileString(s_szOptions, "EMailNotification_AddressDestination", o.strAddressDestination);
    WriteProfileString(s_szOptions, "EMailNotification_AddressSource", o.strAddressSource);
    WriteProfileString(s_szOptions, "EMailNotification_Subject", o.strSubject);
}

// Returns the size of the tool-info structure, not a version. The version is packed with the major
// number in the high word: 6.0 gives 0x60000 and so 48, 5.82 gives 0x50052 and so 44. Without the
// library or its version function the value stays 0, which also leads to 44.
int CVELKApp::GetComCtl32Version()
{
    HMODULE hDll = ::GetModuleHandleA("comctl32.dll");
    DWORD dwVersion = 0;
    if (hDll != NULL) {
        typedef HRESULT(CALLBACK * PFNDLLGETVERSION)(DLLVERSIONINFO*);
        auto pfn =
            reinterpret_cast<PFNDLLGETVERSION>(reinterpret_cast<void (*)()>(::GetProcAddress(hDll, "DllGetVersion")));
        if (pfn != NULL) {
            DLLVERSIONINFO dvi = {};
            dvi.cbSize = sizeof(dvi);
            if (SUCCEEDED(pfn(&dvi)))
                dwVersion = (dvi.dwMajorVersion << 16) | dvi.dwMinorVersion;
        }
    }
    return dwVersion < 0x60000 ? 44 : 48;
}

BOOL CVELKApp::IsBalloonTipsEnabled()
{
    HKEY hKey;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\", 0,
                        KEY_READ, &hKey)
        != ERROR_SUCCESS)
        return FALSE;
    BOOL bResult = FALSE;
    DWORD cb = 0;
    // The first query asks only for the length, the second fetches the data into a buffer of that
    // length. An entry that is missing or empty leaves the result FALSE.
    if (::RegQueryValueExA(hKey, "EnableBalloonTips", NULL, NULL, NULL, &cb) == ERROR_SUCCESS && cb > 0) {
        std::vector<BYTE> data(cb);
        // Only the first byte is compared. For a DWORD of 1 that is the low byte, since the
        // platform stores it first.
        bResult = ::RegQueryValueExA(hKey, "EnableBalloonTips", NULL, NULL, data.data(), &cb) == ERROR_SUCCESS
                  && cb > 0 && data[0] == 1;
    }
    ::RegCloseKey(hKey);
    return bResult;
}

// If the window cannot be created, the tip is left without a handle. The users of both tips
// therefore test GetSafeHwnd before they touch them.
void CVELKApp::CreateToolTip(CToolTipCtrl& tip)
{
    DWORD dwStyle = TTS_ALWAYSTIP | (IsBalloonTipsEnabled() ? TTS_BALLOON : 0);
    if (!tip.Create(NULL, dwStyle))
        return;
    // Times are in milliseconds: the tip waits one second before it appears and stays for five.
    // The maximum width of 200 pixels makes longer texts wrap into several lines.
    tip.SetDelayTime(TTDT_INITIAL, 1000);
    tip.SetDelayTime(TTDT_AUTOPOP, 5000);
    tip.SetMaxTipWidth(200);
}

// The order of the steps matters: registry names before themes and options, hooks and model before
// the first document, the main window before the model is initialised. When this returns FALSE,
// MFC still calls ExitInstance, which must then cope with whatever has been created so far.
BOOL CVELKApp::InitInstance()
{
    // Comes first so that a crash in the rest of the start is covered as well.
    m_pMiniDump = new CMiniDump("VELK");
    m_LogoDLL.Load();
    VELKSetLogoDLL(&m_LogoDLL);
    // Without the branding library there is no picture: the splash then stays unseen.
    if (m_Splash.Create(NULL, 0,
                        CSplashScreen::SPLASH_FADEIN | CSplashScreen::SPLASH_FADEOUT
                            | CSplashScreen::SPLASH_CENTER_SCREEN)) {
        m_Splash.SetBitmap(m_LogoDLL.GetSplashScreenBitmap());
        // This text becomes item 0, the line that the later SetText(0, ...) calls replace to show
        // how far the start has come.
        m_Splash.AddText(m_LogoDLL.GetSplashScreenFont(), m_LogoDLL.GetSplashScreenStatusRect(),
                         m_LogoDLL.GetSplashScreenColor(), CStringEx(IDS_VELK_SPLASH_TITEL), 0);
        m_Splash.Show();
    }
    // Sets the registry and profile names that the theme's LoadState, ReadOptions and the list of
    // recent files use below.
    SetRegistryKey(IDS_COMPANY_KEY);

    // Theme: the stored one, else Office 2007 Luna Blue with visual styles and
    // the native one without them (or when that theme cannot be installed).
    if (!g_PaintManager.LoadState(m_pszRegistryKey, m_pszProfileName, m_pszProfileName, HKEY_CURRENT_USER)) {
        BOOL bThemed = g_PaintManager.m_UxTheme.IsAppThemed() && g_PaintManager.m_UxTheme.IsThemeActive();
        // FromName gives NULL when no class of that name is registered in the program; the native
        // theme is installed then.
        CRuntimeClass* pOffice = bThemed ? CRuntimeClass::FromName("CExtPaintManagerOffice2007_R2_LunaBlue") : NULL;
        if (pOffice == NULL || !g_PaintManager.InstallPaintManagerClass(pOffice))
            g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP);
    }
    if (g_PaintManager.IsInstalled())
        g_PaintManager.GetPaintManager()->SetDockerBkgndEnabled(true);

    m_ImageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
    // The order of the ids gives the index in the list: 236 becomes 0, 237 becomes 1, 238 becomes
    // 2 and 255 becomes 3. The results are not looked at, so an icon that fails to load would move
    // the following ones down by one.
    for (UINT nIcon : {236u, 237u, 238u, 255u})
        AddIconImage(m_ImageList, AfxGetResourceHandle(), nIcon);
    CVELKDocDaten::SetMessartImageList(&m_ImageList);

    // The buffer starts as zeros and the call gets one character less than its size, so the path
    // stays terminated even when it is cut off.
    char szModule[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szModule, MAX_PATH - 1);
    m_pVersionInfo = new CVersionInfo(szModule);
    m_pExportGrafikTypen = new CExportGrafikTypes(756);
    CExportGrafikTypes::g_pAppTypen = m_pExportGrafikTypen;
    m_BaudratesDLL.Load();
    // The hooks are installed before the model and the first document are made, so project data
    // created during this start already finds them.
    g_ModelHooks.pfnGetAdditionalBaudrates = HookAdditionalBaudrates;
    g_ModelHooks.pfnIsNurGueltigeTelegramme = HookNurGueltigeTelegramme;
    g_ModelHooks.pfnIsTriggeroutInLaufenderMessung = HookTriggeroutInLaufenderMessung;
    g_ModelHooks.pfnIsCanTypAuswahlBeimStart = HookIsCanTypAuswahlBeimStart;
    g_ModelHooks.pfnSetCanTypAuswahlBeimStart = HookSetCanTypAuswahlBeimStart;
    g_pfnKontaktText = HookKontaktText;
    g_ViewGraphicsHooks.pfnShowTrackingToolTip = HookShowTrackingToolTip;
    g_ViewGraphicsHooks.pfnGetOption = HookGrafikOption;
    InstallViewHinweisHooks();

    INITCOMMONCONTROLSEX icc = {8, 0xFF};
    ::InitCommonControlsEx(&icc);
    CExtPaintManager::FixPlatformStaticMnemonics();
    CExtPaintManager::FixPlatformButtonMnemonics();
    CWinApp::InitInstance();

    // The debug output thread; the start waits for its window (or its end,
    // should the window fail, so that the program never waits for ever).
    m_pOutputWin = static_cast<COutputWin*>(AfxBeginThread(RUNTIME_CLASS(COutputWin)));
    if (m_pOutputWin != NULL) {
        if (!m_pOutputWin->WaitUntilReady()) {
            delete m_pOutputWin;
            // NULL from here on means running without debug output: PrintOut1, PrintOut2 and
            // ShowOutputWindow return at once, and the model is given no log procedure.
            m_pOutputWin = NULL;
        }
    }

    if (g_pfnVELKInstallTesters != NULL)
        g_pfnVELKInstallTesters();
    // The host is made first because the model receives a pointer to it. ExitInstance deletes the
    // two in the reverse order.
    m_pHost = new CVELKAppHost;
    g_pVELKModell = new CVELKModell;
    g_pVELKModell->SetHost(m_pHost);
    // The model's log goes to the left queue, the same one that PrintOut1 appends to.
    if (m_pOutputWin != NULL)
        g_pVELKModell->SetLogProc(CVELKLogQueue::LogProc, m_pOutputWin->GetQueueLeft());
    // MFC shows the main frame with m_nCmdShow when the shell command below creates it. SW_HIDE
    // keeps it unseen until the view has been chosen and the window centred.
    m_nCmdShow = SW_HIDE;

    m_Splash.SetText(0, CStringEx(IDS_VELK_SPLASH_EINSTELLUNGEN), TRUE);
    ReadOptions();
    CreateToolTip(m_ToolTip);
    if (m_ToolTip.GetSafeHwnd() != NULL) {
        m_ToolTip.SetTitle(TTI_INFO, CStringEx(IDS_VELK_HINWEIS));
        m_ToolTip.Activate(m_Options.nEnableToolTips != 0);
    }
    // The EnableToolTips option is applied to the first tip only. This second one is shown and
    // hidden by ShowTrackingToolTip.
    CreateToolTip(m_HintToolTip);
    // ShowTrackingToolTip uses this to choose the layout of its tool structure.
    m_nToolInfoSize = GetComCtl32Version();
    LoadStdProfileSettings(4);

    // The first entry of the view table is the view that a new frame opens with; ApplyViewSwitch
    // may exchange it before the window is shown.
    CSingleDocTemplateEx* pTemplate = new CSingleDocTemplateEx(IDR_VELK_MAINFRAME, RUNTIME_CLASS(CVELKDoc),
                                                               RUNTIME_CLASS(CMainFrame), g_aVELKViews[0].pClass);
    if (pTemplate == NULL)
        return FALSE;
    // From here the application owns the template and deletes it at its end.
    AddDocTemplate(pTemplate);
    // Must come before RegisterShellFileTypes, so that the file types are registered for opening
    // from the shell in the running program.
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);
    // No "New" entry of the shell for projects. Wine's HKEY_CLASSES_ROOT shows
    // only the machine's classes, so the user's class key is cleared as well.
    CString strExt;
    // The extension includes its dot, so the key has the form ".ext\ShellNew". The results of the
    // deletions are ignored, as a key that is not there is the wanted state already.
    if (pTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty()) {
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, strExt + "\\ShellNew");
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\" + strExt + "\\ShellNew");
    }

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // A file on the command line that the template does not recognise as a project is not opened.
    // The program starts with a new project instead, and both monitor windows are marked active,
    // whatever ReadOptions found.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        CDocument* pMatch = NULL;
        if (pTemplate->MatchDocType(cmdInfo.m_strFileName, pMatch) != CDocTemplate::yesAttemptNative) {
            cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
            cmdInfo.m_bShowSplash = TRUE;
            cmdInfo.m_bRunEmbedded = FALSE;
            cmdInfo.m_bRunAutomated = FALSE;
            m_Options.nTxWindowActive = m_Options.nRxWindowActive = 1;
        }
    }
    // Creates the document, the frame and the view and so sets m_pMainWnd, which the steps after
    // it need.
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    if (m_pMainWnd == NULL)
        return FALSE;
    m_pMainWnd->DragAcceptFiles(TRUE);
    m_Splash.SetText(0, CStringEx(IDS_VELK_SPLASH_OBERFLAECHE), TRUE);

    // Waits until here because it needs the handle of the main window. Any result other than 0
    // ends the start.
    if (g_pVELKModell->Initialize(m_pMainWnd->GetSafeHwnd()) != 0)
        return FALSE;
    CVELKDoc* pDoc = g_pVELKModell->GetDocument();
    if (pDoc == NULL || !pDoc->CreateMessageWindow(m_pMainWnd))
        return FALSE;

    // Done while the frame is still hidden, so the change of view is not seen.
    ApplyViewSwitch();
    m_pMainWnd->SendMessage(WM_USER_VELKBUSINFOCHANGED, 0, 0);
    m_pMainWnd->CenterWindow();
    m_pMainWnd->SetForegroundWindow();
    m_nCmdShow = SW_SHOW;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    OnActivateTxWindow(m_Options.nTxWindowActive, 0);
    OnActivateRxWindow(m_Options.nRxWindowActive, 0);
    ::Sleep(500);
    m_Splash.SetText(0, CStringEx(IDS_VELK_SPLASH_FERTIG), TRUE);
    m_Splash.Hide();

    // The command is posted, not sent, so it runs only when the message loop does, after this
    // method has returned. A project opened from the command line has a path, and then the command
    // is left out.
    if (m_Options.nShowCANTypeSelectDlg != 0 && pDoc->GetPathName().IsEmpty())
        m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
    // Set as the last step, so a start that ended early leaves it FALSE.
    m_bStarted = TRUE;
    return TRUE;
}

void CVELKApp::ApplyViewSwitch()
{
    LPCSTR pszCmdLine = ::GetCommandLineA();
    LPCSTR pszView = pszCmdLine != NULL ? strstr(pszCmdLine, "/View=") : NULL;
    if (pszView == NULL || m_pMainWnd == NULL)
        return;
    static const UINT ids[4] = {IDD_VELK_VIEW2, IDD_VELK_VIEW3, IDD_VELK_VIEW4, IDD_VELK_VIEW5};
    // The number starts after the 6 characters of "/View=". "/View=3" gives 3 and so ids[1], which
    // is IDD_VELK_VIEW3. Text that is no number gives 0, and values outside 2 to 5 keep the
    // present view.
    int n = atoi(pszView + 6);
    if (n >= 2 && n <= 5)
        static_cast<CMainFrame*>(m_pMainWnd)->SwitchView(ids[n - 2]);
}

// Takes things down in the order of their dependence: windows, model, host, log window, hooks,
// then the libraries. It also runs after a failed start, so the pointers may still be NULL.
int CVELKApp::ExitInstance()
{
    g_PaintManager.SaveState(m_pszRegistryKey, m_pszProfileName, m_pszProfileName, HKEY_CURRENT_USER);
    WriteProfileInt(s_szCANMonitor, "TxWindowActive", m_Options.nTxWindowActive);
    WriteProfileInt(s_szCANMonitor, "RxWindowActive", m_Options.nRxWindowActive);
    // The splash picture came from the branding library, so the window goes well before that
    // library is freed below.
    if (m_Splash.GetSafeHwnd() != NULL)
        m_Splash.DestroyWindow();
    CloseMonitors();

    // The model stops its measurement and reader threads and closes the
    // tester; only then goes the log window that they write to.
    if (m_pHost != NULL)
        m_pHost->SetClosed();
    if (g_pVELKModell != NULL) {
        // The global is cleared only after the destructor has returned, so code that goes through
        // it while the model shuts down still finds the model.
        CVELKModell* pModell = g_pVELKModell;
        delete pModell;
        g_pVELKModell = NULL;
    }
    // Goes after the model, which was given this pointer in SetHost.
    delete m_pHost;
    m_pHost = NULL;
    if (m_pOutputWin != NULL) {
        COutputWin* pOutput = m_pOutputWin;
        // Cleared before the window is closed, so PrintOut1 and PrintOut2 find NULL from now on
        // and append nothing more.
        m_pOutputWin = NULL;
        pOutput->Close();
    }
    // The hooks read m_Options and m_BaudratesDLL. They are taken out after the model has gone and
    // before the library behind the baud rates is freed.
    g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
    g_ModelHooks.pfnIsNurGueltigeTelegramme = NULL;
    g_ModelHooks.pfnIsTriggeroutInLaufenderMessung = NULL;
    g_ModelHooks.pfnIsCanTypAuswahlBeimStart = NULL;
    g_ModelHooks.pfnSetCanTypAuswahlBeimStart = NULL;
    g_pfnKontaktText = NULL;
    CVELKDocDaten::SetMessartImageList(NULL);
    m_BaudratesDLL.Free();
    VELKSetLogoDLL(NULL);
    m_LogoDLL.Free();
    // Stores the image type chosen last.
    if (CExportGrafikTypes::g_pAppTypen == m_pExportGrafikTypen)
        CExportGrafikTypes::g_pAppTypen = NULL;
    delete m_pExportGrafikTypen;
    m_pExportGrafikTypen = NULL;
    delete m_pVersionInfo;
    m_pVersionInfo = NULL;
    return CWinApp::ExitInstance();
}

BOOL CVELKApp::PreTranslateMessage(MSG* pMsg)
{
    // The tips are told of the message before it is dispatched. Relaying does not consume it;
    // whether it is translated is left to the base class.
    if (m_ToolTip.GetSafeHwnd() != NULL)
        m_ToolTip.RelayEvent(pMsg);
    if (m_HintToolTip.GetSafeHwnd() != NULL)
        m_HintToolTip.RelayEvent(pMsg);
    return CWinApp::PreTranslateMessage(pMsg);
}

void CVELKApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    // InitInstance adds a single template, so the first one is the project's.
    POSITION pos = GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos != NULL ? GetNextDocTemplate(pos) : NULL;
    CString strExt;
    if (pTemplate == NULL || !pTemplate->GetDocString(strExt, CDocTemplate::filterExt))
        return;
    // The extension found includes the dot, as does the template's. A path without one gives an
    // empty text, which matches nothing, so files of other kinds stay out of the list.
    LPCSTR pszExt = ::PathFindExtensionA(lpszPathName);
    if (pszExt != NULL && strExt == pszExt)
        CWinApp::AddToRecentFileList(lpszPathName);
}

void CVELKApp::OnFileNewProject()
{
    // Also runs during the start, because ProcessShellCommand issues ID_FILE_NEW as a command for
    // an empty command line. The host exists by then, since InitInstance makes it earlier.
    CWinApp::OnFileNew();
    // The new project records the tester that is connected.
    if (m_pHost != NULL)
        m_pHost->ApplyVersionen();
}

void CVELKApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    CWinApp::OnUpdateRecentFileMenu(pCmdUI);
    if (g_pVELKModell != NULL)
        pCmdUI->Enable(!g_pVELKModell->IsMeasurementRunning());
}

void CVELKApp::PrintOut1(LPCSTR pszFormat, ...)
{
    // The pointer is read once, so the test and the use below work with the same value.
    COutputWin* pOutput = m_pOutputWin;
    if (pOutput == NULL)
        return;
    CString strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    pOutput->GetQueueLeft()->Append(strText);
}

void CVELKApp::PrintOut2(LPCSTR pszText)
{
    // The text goes to the right queue as it is. Unlike in PrintOut1 it is no format, so percent
    // signs in it have no meaning.
    if (COutputWin* pOutput = m_pOutputWin)
        pOutput->GetQueueRight()->Append(pszText);
}

void CVELKApp::ShowOutputWindow(int nCmdShow)
{
    // The window belongs to the debug output thread, so the wish to show or hide it is passed on
    // as a message.
    if (COutputWin* pOutput = m_pOutputWin)
        pOutput->SendToWindow(WM_USER_SHOW_OUTPUT_WIN, nCmdShow, 0);
}

// All kinds of hint share one tip window. Each kind has a flag for being shown, and the tip is
// hidden only when no flag is left. Showing goes through a fixed sequence: register the tool, set
// title and text, activate, place.
void CVELKApp::ShowTrackingToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon)
{
    // The position in this table is the index into m_abHintShown and m_astrHintText. The same
    // number serves as the tool's id and as the string resource of the title.
    static const UINT kinds[VELK_HINT_COUNT] = {455, 480, 487, 492, 493, 494, 495, 530};
    for (int i = 0; i < VELK_HINT_COUNT; ++i)
        if (kinds[i] == nKind)
            m_abHintShown[i] = bShow;
    // The flags above are kept up to date even when there is no tip window.
    HWND hTip = m_HintToolTip.GetSafeHwnd();
    if (hTip == NULL)
        return;
    const CString strText = pszText != NULL ? pszText : "";
    if (bShow) {
        CPoint pt;
        ::GetCursorPos(&pt);
        CWnd* pMain = AfxGetMainWnd();
        TTTOOLINFOA ti = {};
        // The tool-info size names the layout of the loaded controls library;
        // in a 64-bit build the structure is wider than the 32-bit 44 and 48.
        ti.cbSize = m_nToolInfoSize >= 48 ? sizeof(TTTOOLINFOA) : TTTOOLINFOA_V2_SIZE;
        // A tracking tip does not follow the mouse by itself; the messages below show and move it.
        // With the absolute flag it appears exactly at the position sent, 15 pixels right of and
        // below the pointer.
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
        ti.uId = nKind;
        // The query copies the tool's text into its own buffer.
        TTTOOLINFOA tiKnown = ti;
        char szKnown[1024] = "";
        tiKnown.lpszText = szKnown;
        ti.lpszText = const_cast<LPSTR>((LPCSTR)strText);
        // Window and id together name a tool, so each kind is a tool of its own. It is added when
        // it is shown for the first time; later calls find it.
        if (!::SendMessageA(hTip, TTM_GETTOOLINFOA, 0, (LPARAM)&tiKnown))
            ::SendMessageA(hTip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
        m_HintToolTip.SetTitle(nIcon, CStringEx(nKind));
        // The text goes to the tool before the tip is shown and placed: a new
        // text given to the tip that shows already is not drawn until the
        // next showing, so the tip would show the hint of the pointer's
        // previous place.
        for (int i = 0; i < VELK_HINT_COUNT; ++i)
            if (m_abHintShown[i] && m_astrHintText[i] != strText) {
                // Remembering the text spares the control an update when the same hint is shown
                // again, for instance while only the pointer's position has changed.
                m_astrHintText[i] = strText;
                ::SendMessageA(hTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
            }
        ::SendMessageA(hTip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
        ::SendMessageA(hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 15, pt.y + 15));
        return;
    }
    // If kind 480 is hidden while 492 is still shown, the flag of 492 ends the call here and the
    // tip stays.
    for (BOOL b : m_abHintShown)
        if (b)
            return;
    ::SendMessageA(hTip, TTM_TRACKACTIVATE, FALSE, 0);
    m_HintToolTip.SetTitle(TTI_INFO, CStringEx(IDS_VELK_HINWEIS));
}

BOOL CVELKApp::SaveImageAsJpeg(Gdiplus::Image* pImage, LPCSTR pszPath)
{
    if (pImage == NULL || pszPath == NULL)
        return FALSE;
    CLSID clsid;
    // A negative result means that no JPEG encoder is installed.
    if (GetEncoderClsid(L"image/jpeg", &clsid) < 0)
        return FALSE;
    // Transparent parts become white. The white and the picture go into a
    // copy: the caller's image (the branding library's splash picture) stays
    // as it is, and an image of indexed colours, on which no graphics can
    // draw, is flattened all the same.
    Gdiplus::Bitmap flat(pImage->GetWidth(), pImage->GetHeight(), PixelFormat32bppARGB);
    {
        // The graphics object lives in a block of its own, so drawing is complete and the bitmap
        // is released before it is saved.
        Gdiplus::Graphics g(&flat);
        g.Clear(Gdiplus::Color(255, 255, 255, 255));
        // Width and height are given because GDI+ would otherwise scale the picture by its stored
        // resolution, and it might not fill the copy.
        g.DrawImage(pImage, 0, 0, pImage->GetWidth(), pImage->GetHeight());
    }
    Gdiplus::EncoderParameters params;
    // The parameter holds only a pointer to this variable, so it must live until Save has
    // returned. 100 is the highest quality on the encoder's scale of 0 to 100.
    ULONG nQuality = 100;
    params.Count = 1;
    params.Parameter[0].Guid = Gdiplus::EncoderQuality;
    params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Value = &nQuality;
    WCHAR wszPath[MAX_PATH];
    // The conversion gives 0 when the path and its terminator do not fit into MAX_PATH characters;
    // nothing is written then.
    if (::MultiByteToWideChar(CP_ACP, 0, pszPath, -1, wszPath, MAX_PATH) == 0)
        return FALSE;
    return flat.Save(wszPath, &clsid, &params) == Gdiplus::Ok;
}

BOOL CVELKApp::SaveWindowAsJpeg(CWnd* pWnd, LPCSTR pszPath)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return FALSE;
    CRect rc;
    pWnd->GetClientRect(&rc);
    HDC hDC = ::GetDC(pWnd->GetSafeHwnd());
    HDC hMem = ::CreateCompatibleDC(hDC);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hDC, rc.Width(), rc.Height());
    // The old bitmap is selected back after the copy, because GDI+ must not be given a bitmap that
    // is still selected into a device context.
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, rc.Width(), rc.Height(), hDC, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    BOOL bResult;
    {
        // The inner block ends the life of the GDI+ object before the bitmap handle is deleted
        // below.
        Gdiplus::Bitmap bmp(hBmp, NULL);
        bResult = SaveImageAsJpeg(&bmp, pszPath);
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(pWnd->GetSafeHwnd(), hDC);
    return bResult;
}

// Filled anew from the options for each mail, so a changed setting counts from the next one on.
ZANMailSettings CVELKApp::MailSettings(const _STRUCT_OPTIONS& o)
{
    ZANMailSettings settings;
    settings.sServer = o.strSMTPServerHostname;
    settings.sSource = o.strAddressSource;
    settings.sDestination = o.strAddressDestination;
    settings.sSubject = o.strSubject;
    settings.bUseAuthentication = o.nUseAuthentication != 0;
    settings.sUsername = o.strUsername;
    settings.sPassword = o.strPassword;
    settings.sXMailer = CStringEx(IDS_VELK_MAIL_XMAILER);
    return settings;
}

namespace {

// Pictures the view that is active when the mail is made. The second parameter belongs to the
// callback's form and is not used.
BOOL WriteActiveView(LPCTSTR lpszPath, void*)
{
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd);
    CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
    return pView != NULL && CVELKApp::SaveWindowAsJpeg(pView, lpszPath);
}

BOOL WriteSplashPicture(LPCTSTR lpszPath, void*)
{
    // Without a picture the result is FALSE and no file is written.
    Gdiplus::Image* pImage = VELKLogoDLL().GetSplashScreenBitmap();
    return pImage != NULL && CVELKApp::SaveImageAsJpeg(pImage, lpszPath);
}

} // namespace

BOOL CVELKApp::SendNotificationMail(LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart, CString& strLog)
{
    // The leading :: reaches the free function of the same name; the plain name would find this
    // member.
    BOOL bResult = ::SendNotificationMail(MailSettings(m_Options), lpszHtml, inlinePart, strLog);
    // A failure is also noted in the debug output. The log is passed as an argument and not as the
    // format, so percent signs in a server's answer do no harm.
    if (!bResult && !strLog.IsEmpty())
        PrintOut1("%s\r\n", (LPCSTR)strLog);
    return bResult;
}

// The mail library calls back through a plain function pointer, so the application object travels
// in the last parameter, where SendPictureMail puts it.
static BOOL SendByApp(LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart, CString& strLog, void* pApp)
{
    return static_cast<CVELKApp*>(pApp)->SendNotificationMail(lpszHtml, inlinePart, strLog);
}

// A notification mail with one picture that pfnWrite makes; the body comes
// from the main window's document. The mail library makes the temporary
// picture and its part; the application sends it.
static BOOL SendPictureMail(CVELKApp* pApp, BOOL bTrigger, LPCTSTR lpszImageTitle, ZANWRITEIMAGEPROC pfnWrite,
                            CString& strLog)
{
    // The mail's text needs a document. Without a main window or a project document the method
    // ends here, before a picture is made.
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(pApp->m_pMainWnd);
    CVELKDoc* pDoc = pFrame != NULL ? DYNAMIC_DOWNCAST(CVELKDoc, pFrame->GetActiveDocument()) : NULL;
    if (pDoc == NULL)
        return FALSE;
    const CString strHtml = bTrigger ? pDoc->GetTriggerMailHtml() : pDoc->GetTestMailHtml();
    // The NULL is the extra argument for pfnWrite, which both picture functions ignore.
    return SendImageMailBy(strHtml, lpszImageTitle, pfnWrite, NULL, SendByApp, pApp, strLog);
}

BOOL CVELKApp::SendScreenshotMail()
{
    // The log is not handed to the caller; after a failed sending it can be seen in the debug
    // output only.
    CString strLog;
    return SendPictureMail(this, TRUE, "Screenshot.jpg", WriteActiveView, strLog);
}

BOOL CVELKApp::SendTestMail(CString& strLog)
{
    strLog.Empty();
    // Tested before anything is prepared. The caller gets FALSE with an empty log, as no sending
    // has been tried.
    if (VELKLogoDLL().GetSplashScreenBitmap() == NULL)
        return FALSE;
    return SendPictureMail(this, FALSE, "SplashScreen.jpg", WriteSplashPicture, strLog);
}
