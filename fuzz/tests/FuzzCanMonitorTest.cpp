// Receive (.cmr) and transmit (.cmt) files of the CAN monitor through the archive, as the
// documents read them; an open document of each kind must stay as it was.
#include "FuzzHarness.h"

#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorTxMessageListe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class T>
void RunMonitorFile(const char* pszName, unsigned long nIterations, std::initializer_list<const char*> files)
{
    std::vector<std::string> seeds;
    for (const char* f : files)
        seeds.push_back(fuzz::ReadByteFile((std::string("canmonitor/tests/data/") + f).c_str()));
    // the open document: the first seed, loaded
    CObject* pOpen = nullptr;
    ASSERT_EQ(fuzz::ACCEPTED, fuzz::Load(seeds[0], T::GetThisClass(), &pOpen));
    std::unique_ptr<CObject> open(pOpen);
    fuzz::Driver d{pszName, seeds, {}, nIterations};
    d.load = [](const std::string& bytes) { return fuzz::Load(bytes, T::GetThisClass()); };
    d.snapshot = [&] { return fuzz::Store(open.get()); };
    fuzz::Run(d);
}

TEST(Fuzz, Cmr)
{
    RunMonitorFile<CCANMonitorRxDocDaten>("cmr", 2000, {"rx_frames.cmr.hex", "rx_new.cmr.hex", "rx_schema1.cmr.hex"});
}

TEST(Fuzz, Cmt)
{
    RunMonitorFile<CCANMonitorTxDocDaten>("cmt", 800,
                                          {"tx_schema3.cmt.hex", "tx_schema1.cmt.hex", "tx_schema2.cmt.hex"});
}

} // namespace
