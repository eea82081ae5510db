// Project files (.velk) through the archive, as the document reads them, with a project open
// (the one the model's hooks hand out) that must stay as it was.
#include "FuzzHarness.h"

#include "model/ModelHooks.h"
#include "model/VELKDocDaten.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CVELKDocDaten* s_pOffen = nullptr;
CVELKDocDaten* GetOffen()
{
    return s_pOffen;
}
void Konvertiert(CDocument*)
{}

TEST(Fuzz, Velk)
{
    std::vector<std::string> seeds;
    for (const char* f :
         {"can_v4.txt", "canopen_v4.txt", "devicenet_v4.txt", "j1939_v4.txt", "can_v1.txt", "can_v2.txt", "can_v3.txt"})
        seeds.push_back(fuzz::ReadByteFile((std::string("model/tests/data/") + f).c_str()));
    CObject* pOpen = nullptr;
    ASSERT_EQ(fuzz::ACCEPTED, fuzz::Load(seeds[0], RUNTIME_CLASS(CVELKDocDaten), &pOpen));
    std::unique_ptr<CVELKDocDaten> offen(static_cast<CVELKDocDaten*>(pOpen));
    const VELK_MODEL_HOOKS alt = g_ModelHooks;
    s_pOffen = offen.get();
    g_ModelHooks.pfnGetDocDaten = GetOffen;
    g_ModelHooks.pfnSetKonvertiert = Konvertiert;
    fuzz::Driver d{"velk", seeds, {}, 500};
    d.load = [](const std::string& bytes) { return fuzz::Load(bytes, RUNTIME_CLASS(CVELKDocDaten)); };
    d.snapshot = [&] { return fuzz::Store(offen.get()); };
    fuzz::Run(d);
    g_ModelHooks = alt;
    s_pOffen = nullptr;
}

} // namespace
