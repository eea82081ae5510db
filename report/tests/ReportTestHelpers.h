// What the report tests (and the views' export tests) share: the language of
// the run, its string DLL, the document with test data, signal/noise data and
// reading files whole.
#pragma once

#include <gtest/gtest.h>
#include <afxwin.h>
#include "model/MessObjekt.h"
#include "model/VELKDoc.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace reporttest {

inline bool IsGerman()
{
    const char* psz = getenv("VELK_LANG");
    return psz != nullptr && strcmp(psz, "de") == 0;
}

// The string table of the run's language (resource DLLs beside the test).
inline void SetzeSprache()
{
    static HINSTANCE s_h = nullptr;
    if (s_h == nullptr) {
        char sz[MAX_PATH];
        ::GetModuleFileNameA(nullptr, sz, MAX_PATH);
        std::string strDir(sz);
        strDir = strDir.substr(0, strDir.find_last_of("\\/") + 1);
        s_h = ::LoadLibraryA((strDir + (IsGerman() ? "report_tests_de.dll" : "report_tests_en.dll")).c_str());
    }
    ASSERT_NE(s_h, nullptr);
    AfxSetResourceHandle(s_h);
}

// A signal/noise measurement of quality 80 % and the given noise margin.
inline void SetzeStoerabstand(CMessObjekt* pObjekt, int nMillivolt)
{
    std::unique_ptr<_STRUCT_M2_READDATA> m2(new _STRUCT_M2_READDATA());
    m2->Status = StatusAusQualitaetswert(80);
    m2->Status.bStoerabstand = StatusAusStoerspannungsabstand(nMillivolt).bStoerabstand;
    pObjekt->SetStoerabstandDaten(*m2);
}

inline std::string LeseDatei(const std::string& strPfad)
{
    std::ifstream in(strPfad, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The tester's contact data in the program options.
inline void SchreibeKontaktdaten(CWinApp* pApp)
{
    const char* const apszKontakt[][2] = {{"Contact_Name", "Erika Prüfer"},        {"Contact_Company", "Prüfdienst AG"},
                                          {"Contact_Street", "Messweg 1"},         {"Contact_Town", "54321 Prüfstadt"},
                                          {"Contact_Country", "Deutschland"},      {"Contact_Phone", "+49 123 4567"},
                                          {"Contact_EMail", "pruefer@example.com"}};
    for (const auto& k : apszKontakt)
        pApp->WriteProfileString("Options", k[0], k[1]);
}

// A document whose project data the test puts in.
class CTestDoc : public CVELKDoc
{
public:
    void SetzeDaten(CVELKDocDaten* p)
    {
        delete m_pDocDaten;
        m_pDocDaten = p;
    }
    // As a project never saved.
    void VergissPfad() { m_strPathName.Empty(); }
};

} // namespace reporttest
