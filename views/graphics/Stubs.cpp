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


// Empty braces run Gdiplus::Color's default constructor on all eight entries, which yields opaque
// black, not transparent.
const Gdiplus::Color g_aOnlineTriggerKanalFarben[8] = {};
COnlineTriggerGrafik::COnlineTriggerGrafik() {}
COnlineTriggerGrafik::~COnlineTriggerGrafik() {}
// Keeps and dereferences none of its pointers, so the call ties no lifetime to the document,
// window or scroll bar.
void COnlineTriggerGrafik::SetParameter(CVELKDoc*, int, int, int, int, CWnd*, int, CScrollBar*, BOOL) {}
void COnlineTriggerGrafik::Draw(Gdiplus::Graphics&, BOOL, BOOL) {}
void COnlineTriggerGrafik::OnMouseMessage(const MSG*) {}
void COnlineTriggerGrafik::OnHScroll(UINT, UINT, CScrollBar*) {}
void COnlineTriggerGrafik::UpdateColors() {}
void COnlineTriggerGrafik::BuildSummenkanal(CVELKDoc*, int) {}
// The by-reference array comes back exactly as passed in, earlier contents included.
void COnlineTriggerGrafik::MergeKanaele(const CDWordArray*[], const BOOL[], int, CDWordArray&) {}



// Members with constructors of their own, such as the RectF and CStringEx ones, start defined; the
// BOOL, int, float and ARGB members hold no defined value until assigned.
CKabelGrafik::CKabelGrafik() {}
// Members are still destroyed after the empty body, in reverse order of declaration.
CKabelGrafik::~CKabelGrafik() {}
void CKabelGrafik::InitFarben() {}
void CKabelGrafik::SetVerdrahtungstestDaten(CVELKDoc*, const _STRUCT_VERDRAHTUNGSTEST_DATEN*, RECT) {}
void CKabelGrafik::Draw(Gdiplus::Graphics&, BOOL) {}


CFlankenGrafik::CFlankenGrafik() {}
CFlankenGrafik::~CFlankenGrafik() {}
void CFlankenGrafik::LoadBild() {}
void CFlankenGrafik::SetDaten(CVELKDoc*, RECT, CWnd*, int) {}
void CFlankenGrafik::Draw(Gdiplus::Graphics&) {}
void CFlankenGrafik::OnMouseMessage(const MSG*) {}

