// Observation files of the bus monitor, read the way the import reads them: root attributes, the value
// groups by name, and the eight slot texts.
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "XmlTestUtil.h"

namespace {

// Read loads a file through CXmlDocument and copies what the tests need into a plain Observation:
// root attributes, four named groups and the slot texts. The document is local to Read, so nothing
// in the result may point into the tree. A refused load leaves loaded false and the other members
// empty, which is why the tests assert loaded before they compare values. One test expects the
// same values from three data files, the others write damaged or oversized texts to a scratch
// directory first.
struct Observation
{
    bool loaded = false;
    std::map<std::string, std::string> root;
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::vector<std::string> slots;
};

// Attribute names and values through fixed 264-byte buffers, as the import holds them.
std::map<std::string, std::string> Attributes(const CXmlElement* e)
{
    // Keyed by name, so of two attributes with the same name the later value stays and size()
    // counts distinct names.
    std::map<std::string, std::string> m;
    for (int i = 0; i < e->GetAttributeCount(); i++) {
        char name[264], value[264];
        e->GetAttributes()[i]->GetName(name, 0, sizeof name);
        e->GetAttributes()[i]->GetValue(value, 0, sizeof value);
        m[name] = value;
    }
    return m;
}

Observation Read(const std::string& path)
{
    Observation o;
    // Both checks are needed. A missing file leaves the status at 0 but the document invalid,
    // while a text without a declaration is repaired into a valid tree and shows only as status 1.
    CXmlDocument doc(path.c_str(), XML_LOAD_FILE, nullptr, 0);
    if (!doc.IsValid() || doc.GetLoadStatus() != 0)
        return o;
    o.loaded = true;
    const CXmlElement* r = doc.GetRoot();
    o.root = Attributes(r);
    for (const char* g : {"criticalvalues", "currentvalues", "bestvalues", "worstvalues"}) {
        // FindChild gives -1 when there is no such child. The group then has no entry, and a test
        // that looks it up compares against an empty map.
        int i = r->FindChild(g);
        if (i >= 0)
            o.groups[g] = Attributes(r->GetChildren()[i]);
    }
    int s = r->FindChild("slotvalues");
    // With any other number of children than eight the slots stay empty altogether, so a partial
    // list never reaches a test.
    if (s >= 0 && r->GetChildren()[s]->GetChildCount() == 8) {
        const CXmlElement* sv = r->GetChildren()[s];
        for (int k = 0; k < 8; k++) {
            const CXmlElement* ch = sv->GetChildren()[k];
            std::string text;
            // A slot element without text still adds an empty string, which keeps index k in step
            // with the child.
            if (ch->GetContentCount() > 0) {
                // Room for 604800 characters and the terminator, taken from the heap because it is
                // large for a stack frame.
                std::vector<char> buf(604801);
                ch->GetContents()[0]->GetText(buf.data(), 0, buf.size());
                text = buf.data();
            }
            o.slots.push_back(text);
        }
    }
    return o;
}

} // namespace

TEST(ObservationFile, ShapesParseToTheExpectedValues)
{
    for (const char* file : {"observation_utf8.xml", "observation_utf8bom.xml", "observation_utf16le.xml"}) {
        SCOPED_TRACE(file);
        Observation o = Read(xmltest::DataDir() + file);
        ASSERT_TRUE(o.loaded);
        EXPECT_EQ("5", o.root["obsResolution"]);
        EXPECT_EQ("12", o.root["obsNumberOfSlots"]);
        EXPECT_EQ("2024/03/05-14:07:09", o.root["obsStartDateTimeUTC"]);
        EXPECT_EQ("Halle & Linie 3", o.root["obsComment"]);
        // Four attributes are compared by value above; the count shows that there is exactly one
        // more.
        EXPECT_EQ(5u, o.root.size());

        std::map<std::string, std::string> crit = {{"critQualityLevel", "60"},
                                                   {"critDisturbanceFreeVoltageRange", "500"},
                                                   {"critRisingEdge", "10"},
                                                   {"critFallingEdge", "12"}};
        EXPECT_EQ(crit, o.groups["criticalvalues"]);
        std::map<std::string, std::string> cur = {{"curQualityLevel", "85"},
                                                  {"curDisturbanceFreeVoltageRange", "1200"},
                                                  {"curRisingEdge", "4"},
                                                  {"curFallingEdge", "5"}};
        EXPECT_EQ(cur, o.groups["currentvalues"]);
        std::map<std::string, std::string> best = {{"bestQualityLevel", "97"},
                                                   {"bestDisturbanceFreeVoltageRange", "1850"},
                                                   {"bestRisingEdge", "3"},
                                                   {"bestFallingEdge", "3"}};
        EXPECT_EQ(best, o.groups["bestvalues"]);
        std::map<std::string, std::string> worst = {{"worstQualityLevel", "-1"},
                                                    {"worstDisturbanceFreeVoltageRange", "640"},
                                                    {"worstRisingEdge", "9"},
                                                    {"worstFallingEdge", "11"}};
        EXPECT_EQ(worst, o.groups["worstvalues"]);

        std::vector<std::string> slots = {"000111000111", "111111111111", "000000000000", "010101010101",
                                          "100000000001", "001100110011", "0000000000x0", "1"};
        EXPECT_EQ(slots, o.slots);
    }
}

TEST(ObservationFile, DamagedFilesAreRefused)
{
    xmltest::ScratchDir dir;
    std::string good = xmltest::ReadAll(xmltest::DataDir() + "observation_utf8.xml");
    ASSERT_FALSE(good.empty());
    // The text without its declaration depends on the status check in Read: the reader supplies a
    // default declaration and goes on, so validity alone would let it pass.
    struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"no declaration", good.substr(good.find("?>") + 2)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string path = dir.Path("obs.xml");
        xmltest::WriteAll(path, c.text);
        EXPECT_FALSE(Read(path).loaded) << c.what;
    }
    EXPECT_FALSE(Read(dir.Path("missing.xml")).loaded);
}

TEST(ObservationFile, LongValuesAreCutToTheBuffers)
{
    xmltest::ScratchDir dir;
    // Both texts exceed their buffers in Read: 5000 characters meet 264 bytes and leave 263,
    // 700000 meet 604801 and leave 604800, one byte each going to the terminator.
    std::string longValue(5000, '7');
    std::string slot(700000, '1');
    std::string text = "<?xml version=\"1.0\"?><observation obsResolution=\"" + longValue + "\"><slotvalues>";
    for (int k = 0; k < 8; k++)
        text += "<c>" + slot + "</c>";
    text += "</slotvalues></observation>";
    std::string path = dir.Path("long.xml");
    xmltest::WriteAll(path, text);
    Observation o = Read(path);
    ASSERT_TRUE(o.loaded);
    EXPECT_EQ(std::string(263, '7'), o.root["obsResolution"]);
    // Must stop the test on failure, as slots[7] below would otherwise index past the end.
    ASSERT_EQ(8u, o.slots.size());
    EXPECT_EQ(604800u, o.slots[7].size());
}
