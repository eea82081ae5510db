// Composes and prints a test record of 20 pages to the default printer (the
// CUPS test queue of tools/cups-env) and prints 20 blank pages through the
// same printer in the same run; reports both rates and their ratio. Each job
// counts until its file has landed in the queue's output folder.
#include <afxwin.h>
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "platform/afx/testing/PrintQueue.h"
#include "report/tests/PruefprotokollDruck.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const int SEITEN = 20;
CVELKDocDaten* s_pDaten = NULL;
CVELKDocDaten* AktuelleDaten()
{
    return s_pDaten;
}

class CBenchDoc : public CVELKDoc
{
public:
    void SetzeDaten(CVELKDocDaten* p)
    {
        delete m_pDocDaten;
        m_pDocDaten = p;
    }
};

double Sekunden(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A project whose record with the node list and the quality table fills
// nNodes rows twice.
void Fuelle(CVELKDocDaten* p, int nKnoten)
{
    p->GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{1, 1, "", "Schaltschrank 1", {1700000000, 0}});
    for (int i = 0; i < nKnoten; i++) {
        const DWORD dwID = 0x100 + i;
        p->AddTeilnehmer(-1, &dwID);
        CString strName;
        strName.Format("Knoten %03d", i);
        p->GetTeilnehmerListe()->GetTeilnehmer(i)->SetName(strName);
    }
    _STRUCT_DRUCKEINSTELLUNGEN e = {};
    e.adwSchalter[2] = e.adwSchalter[6] = e.adwSchalter[8] = 1;
    for (DWORD& dw : e.adwUebernehmen)
        dw = 1;
    p->SetDruckEinstellungen(e);
}

} // namespace

int main()
{
    CWinApp app("VelkReportBench");
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_HIDE);
    CWnd wnd;
    wnd.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL);
    app.m_pMainWnd = &wnd;
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    if (afxtest::PrintDir().IsEmpty() || !app.GetPrinterDeviceDefaults(&pd)) {
        printf("no printer: run with the CUPS test queue (tools/cups-env, VELK_PRINT_DIR); nothing measured\n");
        return 0;
    }

    // The record: nodes enough for 20 pages (counted, then cut to 20 rows less).
    std::unique_ptr<CBenchDoc> pDoc(new CBenchDoc);
    pDoc->m_bAutoDelete = FALSE;
    int nKnoten = 400;
    WORD wSeiten = 0;
    for (int nVersuch = 0; nVersuch < 8; nVersuch++) {
        s_pDaten = new CVELKDocDatenCAN;
        pDoc->SetzeDaten(s_pDaten);
        g_ModelHooks.pfnGetDocDaten = AktuelleDaten;
        Fuelle(s_pDaten, nKnoten);
        pDoc->SetAusgabeAuswahl(1, -1);
        CPruefprotokoll zaehler(pDoc.get());
        CDC dc;
        dc.Attach(app.CreatePrinterDC());
        CPrintInfo info;
        zaehler.BeginPrinting(&dc, &info);
        // The first page of a job counts the pages.
        info.m_nCurPage = 1;
        zaehler.PrintPruefprotokoll(&dc, &info);
        zaehler.EndPrinting(&dc, &info);
        ::DeleteDC(dc.Detach());
        wSeiten = zaehler.GetSeitenzahl();
        if (wSeiten == SEITEN)
            break;
        nKnoten = nKnoten * SEITEN / (wSeiten != 0 ? wSeiten : 1) + (wSeiten < SEITEN ? 1 : -1);
    }
    printf("record: %d nodes, %u pages\n", nKnoten, (unsigned)wSeiten);

    CString strTitel;
    strTitel.Format("VELK Bench Protokoll %lu", ::GetCurrentProcessId());
    pDoc->SetTitle(strTitel);
    const CString strJob = afxtest::PrintJobFile(strTitel);
    ::DeleteFileA(strJob);
    auto t0 = std::chrono::steady_clock::now();
    CPruefprotokollDruck druck(pDoc.get(), &wnd);
    const BOOL bOK = druck.Drucken(FALSE) && afxtest::WaitForPrintJob(strJob);
    const double dProtokoll = Sekunden(t0);
    ::DeleteFileA(strJob);

    // The baseline: 20 blank pages, same printer, same way to the queue.
    CString strLeer;
    strLeer.Format("VELK Bench Leer %lu", ::GetCurrentProcessId());
    const CString strLeerJob = afxtest::PrintJobFile(strLeer);
    ::DeleteFileA(strLeerJob);
    t0 = std::chrono::steady_clock::now();
    HDC hDC = app.CreatePrinterDC();
    DOCINFOA di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = strLeer;
    BOOL bLeer = hDC != NULL && ::StartDocA(hDC, &di) > 0;
    for (int i = 0; bLeer && i < SEITEN; i++)
        bLeer = ::StartPage(hDC) > 0 && ::EndPage(hDC) > 0;
    if (bLeer)
        ::EndDoc(hDC);
    if (hDC != NULL)
        ::DeleteDC(hDC);
    bLeer = bLeer && afxtest::WaitForPrintJob(strLeerJob);
    const double dLeer = Sekunden(t0);
    ::DeleteFileA(strLeerJob);

    if (!bOK || !bLeer) {
        printf("a job failed (record %d, blank %d)\n", bOK, bLeer);
        return 1;
    }
    printf("record of %u pages: %.3f s (%.1f pages/s)\n", (unsigned)wSeiten, dProtokoll, wSeiten / dProtokoll);
    printf("%d blank pages:      %.3f s (%.1f pages/s)\n", SEITEN, dLeer, SEITEN / dLeer);
    printf("ratio record/blank time: %.2f\n", dProtokoll / dLeer);
    pDoc.reset();
    g_ModelHooks.pfnGetDocDaten = NULL;
    app.m_pMainWnd = NULL;
    wnd.DestroyWindow();
    return 0;
}
