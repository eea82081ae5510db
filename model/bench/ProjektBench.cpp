// Saves and loads a large project (128 nodes, 1000 stored measurements with
// online-trigger recordings) and compares the times with copying the same
// bytes through CFile; then saves and loads a project of 65,535 nodes with
// and without the load/save window.
#include <afx.h>
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "base/ObArrays.h"
#include "model/LoadSaveDlg.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "platform/afx/testing/BenchClock.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

CVELKDocDaten* s_pDaten = NULL;
// The archive buffer the document uses for its files.
const int c_nArchivPuffer = 64 * 1024;
CVELKDocDaten* GetDaten()
{
    return s_pDaten;
}

double Sekunden(double t0)
{
    return BenchNow() - t0;
}

void Fuelle(CVELKDocDaten& d)
{
    const int nQualitaet = 940, nStoerabstand = 20, nTrigger = 40;
    for (DWORD id = 1; id <= 1000; id++) {
        const int nArt = id <= nQualitaet                   ? MESSART_QUALITAETSFAKTOR
                         : id <= nQualitaet + nStoerabstand ? MESSART_STOERABSTAND
                                                            : MESSART_ONLINETRIGGER;
        d.GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{id, nArt, "Messung", "Ort", {1700000000, 0}});
    }
    (void)nTrigger;
    for (int i = 0; i < 128; i++) {
        const DWORD dwRaw = static_cast<DWORD>(0x100 + i);
        d.AddTeilnehmer(-1, &dwRaw);
    }
    _STRUCT_M3_READDATA m3 = {};
    m3.Status = StatusAusQualitaetswert(75);
    std::unique_ptr<_STRUCT_M2_READDATA> pM2(new _STRUCT_M2_READDATA());
    pM2->Status = StatusAusStoerspannungsabstand(2000);
    CTeilnehmerListe* pListe = d.GetTeilnehmerListe();
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        const CMessObjekteListe& objekte = pListe->GetTeilnehmer(i)->GetMessObjekte();
        for (INT_PTR k = 0; k < objekte.GetSize(); k++) {
            objekte.GetMessObjekt(k)->SetQualitaetsfaktorDaten(m3);
            objekte.GetMessObjekt(k)->SetStoerabstandDaten(*pM2);
        }
    }
    // Online-trigger recordings of 5000 slots each.
    _STRUCT_M5A_READDATA m5a = {};
    m5a.bTelegrammverkehr = 1;
    m5a.wAnzahl = 1000;
    for (int s = 0; s < 1000; s++)
        m5a.abStatus[s] = static_cast<BYTE>((s / 7) & 0x33);
    const CMessObjekteListe& trigger = pListe->GetOnlineTriggerTeilnehmer()->GetMessObjekte();
    for (INT_PTR k = 0; k < trigger.GetSize(); k++)
        for (int n = 0; n < 5; n++)
            trigger.GetMessObjekt(k)->AddLoggerDaten(m5a);
}

// Seconds to store pDaten to the file; with bFenster the load/save window
// shows the progress, as when the document saves.
double Speichern(CVELKDocDaten* pDaten, const CString& strDatei, BOOL bFenster)
{
    const double t0 = BenchNow();
    std::unique_ptr<CLoadSaveDlg> pDlg;
    if (bFenster) {
        pDlg.reset(new CLoadSaveDlg("Sichere Datei, bitte warten...", NULL));
        g_pLoadSaveDlg = pDlg.get();
    }
    {
        CFile file(strDatei, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, c_nArchivPuffer);
        ar << static_cast<CObject*>(pDaten);
        ar.Close();
    }
    g_pLoadSaveDlg = NULL;
    pDlg.reset();
    return Sekunden(t0);
}

// Seconds to load the file (the project read is freed afterwards, outside the
// time); false in bGeladen when nothing was read.
double Laden(const CString& strDatei, BOOL bFenster, bool& bGeladen)
{
    const double t0 = BenchNow();
    std::unique_ptr<CLoadSaveDlg> pDlg;
    if (bFenster) {
        pDlg.reset(new CLoadSaveDlg("Lade Datei, bitte warten...", NULL));
        g_pLoadSaveDlg = pDlg.get();
    }
    std::unique_ptr<CObject> pGeladen;
    {
        CFile file(strDatei, CFile::modeRead);
        CArchive ar(&file, CArchive::load, c_nArchivPuffer);
        pGeladen.reset(ar.ReadObject(RUNTIME_CLASS(CVELKDocDaten)));
        ar.Close();
    }
    g_pLoadSaveDlg = NULL;
    pDlg.reset();
    const double d = Sekunden(t0);
    bGeladen = bGeladen && pGeladen != nullptr;
    pGeladen.reset();
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    // The node count of the second project (65535 without an argument), then
    // the rounds of the large project's save, load and copy (5 without one).
    const int nViele = argc > 1 ? atoi(argv[1]) : 65535;
    const int nRunden = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    g_ModelHooks.pfnGetDocDaten = GetDaten;
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const CString strDatei = CString(szTemp) + "model_bench.velk";
    const CString strKopie = CString(szTemp) + "model_bench_copy.velk";

    std::unique_ptr<CVELKDocDatenCAN> pDaten(new CVELKDocDatenCAN);
    s_pDaten = pDaten.get();
    Fuelle(*pDaten);

    // Each round saves, loads and copies the same bytes; the best time of
    // each counts, so a busy machine in one round does not decide the ratio
    // (after the first save the file is in the cache for the load and the copy).
    double dSpeichern = 1e9, dLaden = 1e9, dKopie = 1e9;
    ULONGLONG ullBytes = 0;
    bool bGeladen = true;
    for (int r = 0; r < nRunden; r++) {
        s_pDaten = pDaten.get();
        dSpeichern = std::min(dSpeichern, Speichern(pDaten.get(), strDatei, FALSE));

        // The document holds no project data while it reads a file (so nodes
        // read build no measurement objects from a current project): so does
        // the benchmark.
        s_pDaten = NULL;
        dLaden = std::min(dLaden, Laden(strDatei, FALSE, bGeladen));

        const double t1 = BenchNow();
        ullBytes = 0;
        {
            CFile quelle(strDatei, CFile::modeRead);
            CFile ziel(strKopie, CFile::modeCreate | CFile::modeWrite);
            std::vector<BYTE> puffer(4096);
            UINT n;
            while ((n = quelle.Read(puffer.data(), static_cast<UINT>(puffer.size()))) > 0) {
                ziel.Write(puffer.data(), n);
                ullBytes += n;
            }
        }
        dKopie = std::min(dKopie, Sekunden(t1));
    }

    printf("project: 128 nodes, 1000 stored measurements, %llu bytes (best of %d rounds)\n", ullBytes, nRunden);
    printf("save  %8.3f s  (%.1fx the copy)\n", dSpeichern, dSpeichern / dKopie);
    printf("load  %8.3f s  (%.1fx the copy)\n", dLaden, dLaden / dKopie);
    printf("copy  %8.3f s  (CFile, 4 KiB blocks)\n", dKopie);

    // Many nodes: one progress step per node. One project in memory at a time.
    s_pDaten = NULL;
    pDaten.reset();
    std::unique_ptr<CVELKDocDatenCAN> pViele(new CVELKDocDatenCAN);
    s_pDaten = pViele.get();
    for (int i = 0; i < nViele; i++)
        pViele->AddTeilnehmer(-1, NULL);
    const double dSpeichernOhne = Speichern(pViele.get(), strDatei, FALSE);
    const double dSpeichernMit = Speichern(pViele.get(), strDatei, TRUE);
    pViele.reset();
    s_pDaten = NULL;
    const double dLadenOhne = Laden(strDatei, FALSE, bGeladen);
    const double dLadenMit = Laden(strDatei, TRUE, bGeladen);
    printf("%d nodes: save %.3f s with the load/save window, %.3f s without (%.1fx)\n", nViele, dSpeichernMit,
           dSpeichernOhne, dSpeichernMit / dSpeichernOhne);
    printf("%d nodes: open %.3f s with the load/save window, %.3f s without (%.1fx)\n", nViele, dLadenMit, dLadenOhne,
           dLadenMit / dLadenOhne);

    s_pDaten = NULL;
    ::DeleteFileA(strDatei);
    ::DeleteFileA(strKopie);
    return bGeladen ? 0 : 1;
}
