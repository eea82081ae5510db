// Bodies being filled in.
#include "views/graphics/GraphicsHooks.h"
#include "views/graphics/StatusLED.h"
#include "views/graphics/LCDPlus.h"
#include "views/graphics/StaticTriggerGrafik.h"
#include "views/graphics/OsziGrafik.h"
#include "views/graphics/OnlineTriggerGrafik.h"
#include "views/graphics/BalkenGrafik.h"
#include "views/graphics/VoltmeterGrafik.h"
#include "views/graphics/KabelGrafik.h"
#include "views/graphics/InfoGrafik.h"
#include "views/graphics/FlankenGrafik.h"
#include "views/graphics/BuslastCtrl.h"
#include "views/graphics/GrafikExport.h"

VIEW_GRAPHICS_HOOKS g_ViewGraphicsHooks = {};

IMPLEMENT_DYNCREATE(CStatusLED, CStatic)
BEGIN_MESSAGE_MAP(CStatusLED, CStatic)
END_MESSAGE_MAP()
CStatusLED::CStatusLED() : m_nStatus(0) {}
CStatusLED::~CStatusLED() {}
void CStatusLED::SetStatus(int nStatus) { m_nStatus = nStatus; }
void CStatusLED::InstallBridge(bool bAddTail) { CExtPmBridge::InstallBridge(bAddTail); }
void CStatusLED::UninstallBridge() { CExtPmBridge::UninstallBridge(); }
CExtPaintManager* CStatusLED::GetBridgePaintManager() { return CExtPmBridge::GetBridgePaintManager(); }
void CStatusLED::PreSubclassWindow() { CStatic::PreSubclassWindow(); }
void CStatusLED::OnPaint() {}

CLCDPlus::CLCDPlus(float) {}
void CLCDPlus::SetGroesse(float) {}
void CLCDPlus::Draw(Gdiplus::Graphics&, float, float, const Gdiplus::Color&, const Gdiplus::Color&, int, BOOL) {}
void CLCDPlus::Draw(Gdiplus::Graphics&, float, float, const Gdiplus::Color&, const Gdiplus::Color&, BOOL, int, BOOL) {}
BYTE CLCDPlus::GetSegmente(int) { return 0; }
const Gdiplus::PointF* CLCDPlus::GetSegment(int, int* pn) const { *pn = 0; return NULL; }

CStaticTriggerGrafik::CStaticTriggerGrafik() : m_pView(NULL) {}
void CStaticTriggerGrafik::SetParameter(int l, int t, int r, int b, CWnd* pView) { m_rc.SetRect(l, t, r, b); m_pView = pView; }
void CStaticTriggerGrafik::Draw(Gdiplus::Graphics&) {}

COsziGrafik::COsziGrafik() {}
COsziGrafik::~COsziGrafik() {}
void COsziGrafik::SetParameter(CVELKDoc*, int, int, int, int, CWnd*, int, short, const CCANDaten*, const BYTE*) {}
void COsziGrafik::SetDaten(const CCANDaten*, const BYTE*) {}
void COsziGrafik::Draw(Gdiplus::Graphics&, BOOL, BOOL, BOOL) {}
void COsziGrafik::OnMouseMessage(const MSG*) {}
void COsziGrafik::ZoomIn() {}
void COsziGrafik::ZoomOut() {}
void COsziGrafik::LoadBitmaps() {}
void COsziGrafik::SetModus(int) {}
CString COsziGrafik::GetSkalaText() const { return CString(); }
CString COsziGrafik::GetMessText(int, int) const { return CString(); }

const Gdiplus::Color g_aOnlineTriggerKanalFarben[8] = {};
COnlineTriggerGrafik::COnlineTriggerGrafik() {}
COnlineTriggerGrafik::~COnlineTriggerGrafik() {}
void COnlineTriggerGrafik::SetParameter(CVELKDoc*, int, int, int, int, CWnd*, int, CScrollBar*, BOOL) {}
void COnlineTriggerGrafik::Draw(Gdiplus::Graphics&, BOOL, BOOL) {}
void COnlineTriggerGrafik::OnMouseMessage(const MSG*) {}
void COnlineTriggerGrafik::OnHScroll(UINT, UINT, CScrollBar*) {}
void COnlineTriggerGrafik::UpdateColors() {}
void COnlineTriggerGrafik::BuildSummenkanal(CVELKDoc*, int) {}
void COnlineTriggerGrafik::MergeKanaele(const CDWordArray*[], const BOOL[], int, CDWordArray&) {}

CBalkenGrafik::CBalkenGrafik() {}
CBalkenGrafik::~CBalkenGrafik() {}
void CBalkenGrafik::SetDaten(CVELKDoc*, RECT, CWnd*, int, int, CScrollBar*, int) {}
void CBalkenGrafik::Draw(Gdiplus::Graphics&) {}
void CBalkenGrafik::OnHScroll(UINT, UINT, CScrollBar*) {}
void CBalkenGrafik::OnMouse(UINT, int, int) {}
void CBalkenGrafik::InitFarben() {}

CVoltmeterGrafik::CVoltmeterGrafik() {}
CVoltmeterGrafik::~CVoltmeterGrafik() {}
void CVoltmeterGrafik::LoadBild() {}
void CVoltmeterGrafik::SetDaten(CVELKDoc*, RECT, CWnd*, int) {}
void CVoltmeterGrafik::Draw(Gdiplus::Graphics&) {}
void CVoltmeterGrafik::OnMouseMessage(const MSG*) {}
Gdiplus::PointF CVoltmeterGrafik::Punkt(double, double) { return Gdiplus::PointF(); }
double CVoltmeterGrafik::Winkel(double) { return 0; }

CKabelGrafik::CKabelGrafik() {}
CKabelGrafik::~CKabelGrafik() {}
void CKabelGrafik::InitFarben() {}
void CKabelGrafik::SetVerdrahtungstestDaten(CVELKDoc*, const _STRUCT_VERDRAHTUNGSTEST_DATEN*, RECT) {}
void CKabelGrafik::Draw(Gdiplus::Graphics&, BOOL) {}

CInfoGrafikBasis::CInfoGrafikBasis() {}
void CInfoGrafikBasis::InitFarben() {}
void CInfoGrafikBasis::Draw(Gdiplus::Graphics&) {}
void CInfoQualitaetsfaktorGrafik::SetDaten(CVELKDoc*, RECT, int, int) {}
void CInfoStoerabstandGrafik::SetDaten(CVELKDoc*, RECT, int) {}

CFlankenGrafik::CFlankenGrafik() {}
CFlankenGrafik::~CFlankenGrafik() {}
void CFlankenGrafik::LoadBild() {}
void CFlankenGrafik::SetDaten(CVELKDoc*, RECT, CWnd*, int) {}
void CFlankenGrafik::Draw(Gdiplus::Graphics&) {}
void CFlankenGrafik::OnMouseMessage(const MSG*) {}

BEGIN_MESSAGE_MAP(CBuslastCtrl, CProgressCtrl)
END_MESSAGE_MAP()
CBuslastCtrl::CBuslastCtrl() : m_dBuslast(0) {}
CBuslastCtrl::~CBuslastCtrl() {}
void CBuslastCtrl::SetBuslast(double d) { m_dBuslast = d; }
BOOL CBuslastCtrl::EnableWindow(BOOL b) { return CProgressCtrl::EnableWindow(b); }
int CBuslastCtrl::GetBloecke(double) { return 0; }
BOOL CBuslastCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
void CBuslastCtrl::OnPaint() {}

CString MakeGrafikDateiname(const CString& s) { return s; }
CString MakeGrafikPfad(const CString& o, const CString& n, const CString& e) { return o + n + e; }
BOOL GetGrafikEncoder(const CString&, CLSID*) { return FALSE; }
BOOL SaveGrafikBild(const CString&, int, int, const std::function<void(Gdiplus::Graphics&)>&) { return FALSE; }
