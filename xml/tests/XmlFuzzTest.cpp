// Mutation fuzzing of the XML reader and writer: a bounded run with a fixed seed in every test run,
// a longer one on demand (VELK_XML_FUZZ_ITERATIONS, VELK_XML_FUZZ_SEED).
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XmlTestUtil.h"
#include "fuzz/FuzzMutator.h"

namespace {

using fuzz::Rng;

// Each fuzz round picks a seed text, mutates it and passes it to Exercise, which parses it, walks
// the tree, saves it to memory, reads the result back and now and then repeats the parse from a
// file. Walk only has to get through the getters, as no particular content is expected. A fatal
// assertion leaves just the function it stands in, so the loop asks for failures after each round.
// The second test feeds random reference-like strings to XmlDecode and XmlEscape and checks counts
// and buffer bounds.
std::vector<std::string> Seeds()
{
    std::vector<std::string> v = {
        "<?xml version=\"1.0\"?><r a=\"1\" b=\"x&amp;y\"><c>t</c><d/></r>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!--h--><r>\r\n\t<!--c--><a k=\"v\">x &#65; &#x42; &lt;</a>"
        "<![CDATA[<raw>]]><?pi p?>tail</r><!--after-->",
        "<r><a><b><c><d>deep</d></c></b></a></r>",
        "<?xml?><r x=\"1/2\" y=\"\"><e/><e z=\"&quot;\"/>\r\n<e\r\n a=\"1\"/></r>",
        "<?xml?><!DOCTYPE r><r><![CDATA[a]]]]><![CDATA[>]]></r>",
    };
    for (const char* f : {"observation_utf8.xml", "observation_utf8bom.xml", "small_utf8.xml"})
        v.push_back(xmltest::ReadAll(xmltest::DataDir() + f));
    // Nested 20 levels beyond XML_MAX_DEPTH, so the nesting limit is passed even before a
    // mutation.
    std::string deep = "<?xml?>";
    for (int i = 0; i < XML_MAX_DEPTH + 20; i++)
        deep += "<n>";
    for (int i = 0; i < XML_MAX_DEPTH + 20; i++)
        deep += "</n>";
    v.push_back(deep);
    return v;
}

std::string MutateXml(const std::string& in, const std::vector<std::string>& seeds, Rng& rng)
{
    // Whole markup pieces, references and the UTF-16 and UTF-8 byte order marks for the mutator to
    // work with, built once for all calls.
    static const std::vector<std::string> tokens = {
        "<",  ">",  "/",  "\"",  "!",    "?",     "-",        "[",           "]",   "&",
        "#",  ";",  "=",  " ",   "\r\n", "<!--",  "-->",      "<![CDATA[",   "]]>", "<?",
        "?>", "</", "/>", "&#x", "&#",   "&amp;", "\xFF\xFE", "\xEF\xBB\xBF"};
    return fuzz::Mutate(in, seeds, rng, tokens);
}

// Reads every part of the tree through the public getters with small buffers.
void Walk(const CXmlElement* e, int depth)
{
    // Also bounds the recursion: when it fails, this call returns before it reaches the children.
    ASSERT_LE(depth, XML_MAX_DEPTH + 1);
    // Seven characters and the terminator, so longer names and texts take the cutting path.
    char small[8];
    e->GetName(small, 0, sizeof small);
    e->GetName(small, 1, sizeof small);
    for (int i = 0; i < e->GetAttributeCount(); i++) {
        e->GetAttributes()[i]->GetName(small, 0, sizeof small);
        e->GetAttributes()[i]->GetValue(small, 0, sizeof small);
    }
    for (int i = 0; i < e->GetContentCount(); i++)
        e->GetContents()[i]->GetText(small, 0, sizeof small);
    e->FindChild("c");
    // A child slot may hold nullptr, so each one is tested before the descent.
    for (int i = 0; i < e->GetChildCount(); i++)
        if (e->GetChildren()[i])
            Walk(e->GetChildren()[i], depth + 1);
}

void Exercise(const std::string& text, const std::string& scratchFile)
{
    // Puts the mutated text into the message of any failure below, so a failing case can be
    // repeated on its own.
    SCOPED_TRACE(::testing::PrintToString(text));
    CXmlDocument doc(text.c_str(), XML_LOAD_MEMORY, nullptr, 0);
    int status = doc.GetLoadStatus();
    ASSERT_TRUE(status >= 0 && status <= 2);
    doc.IsValid();
    if (!doc.GetRoot())
        return;
    Walk(doc.GetRoot(), 0);
    doc.GetRoot()->GetMemorySize();
    // what is written reads back without harm
    std::string buf(text.size() * 4 + 4096 * 4, '\0');
    // The buffer has four times the text plus 16384 bytes: a text of 1000 bytes gets 20384.
    CXmlMemoryTarget t = XmlMemoryTarget(buf.data(), buf.size());
    if (doc.Save(&t, 1, XML_SAVE_MEMORY, nullptr, 0) && doc.IsValid()) {
        // Cuts the buffer to the written text; the rest is still the zero fill.
        buf.resize(strlen(buf.c_str()));
        CXmlDocument again(buf.c_str(), XML_LOAD_MEMORY, nullptr, 0);
        if (again.GetRoot())
            Walk(again.GetRoot(), 0);
    }
    // A longer document has to be cut to 63 characters with the terminator in the last byte.
    std::string small(64, '\0');
    CXmlMemoryTarget s = XmlMemoryTarget(small.data(), small.size());
    doc.Save(&s, 0, XML_SAVE_MEMORY, nullptr, 0);
    ASSERT_EQ('\0', small[63]);
    // the file path: zero bytes and UTF-16 marks reach the reader as they stand
    if (!scratchFile.empty()) {
        xmltest::WriteAll(scratchFile, text);
        CXmlDocument f(scratchFile.c_str(), XML_LOAD_FILE, nullptr, 0);
        if (f.GetRoot())
            Walk(f.GetRoot(), 0);
    }
}

unsigned long EnvNumber(const char* name, unsigned long def)
{
    // An unset or empty variable gives the default. Text that is no number gives 0 from strtoul,
    // which means no rounds at all when it is the iteration count.
    const char* v = getenv(name);
    return v && *v ? strtoul(v, nullptr, 10) : def;
}

} // namespace

TEST(XmlFuzz, MutatedDocuments)
{
    xmltest::ScratchDir dir;
    std::vector<std::string> seeds = Seeds();
    const unsigned long iterations = EnvNumber("VELK_XML_FUZZ_ITERATIONS", 10000);
    Rng rng(EnvNumber("VELK_XML_FUZZ_SEED", 20261212));
    std::string file = dir.Path("fuzz.xml");
    for (unsigned long i = 0; i < iterations; i++) {
        const std::string& seed = seeds[rng.Below(seeds.size())];
        std::string text = MutateXml(seed, seeds, rng);
        // every eighth case also goes through a file
        Exercise(text, (i % 8) == 0 ? file : std::string());
        // Without this the loop would run on after a failed assertion in Exercise or Walk.
        if (::testing::Test::HasFatalFailure())
            break;
    }
}

TEST(XmlFuzz, DecodeOfRandomReferences)
{
    Rng rng(77);
    static const char alphabet[] = "&#xX0123456789abcdefABCDEF;ampltgquos \xC3\xA4";
    for (int i = 0; i < 20000; i++) {
        std::string s;
        size_t len = rng.Below(24);
        // The bound leaves out the terminator of the alphabet, so no zero byte gets into s.
        for (size_t k = 0; k < len; k++)
            s += alphabet[rng.Below(sizeof alphabet - 1)];
        // exactly the stored length plus one: decoding never needs more
        std::vector<char> out(s.size() + 1 + 8, 'G');
        int n = XmlDecode(s.c_str(), out.data(), s.size() + 1);
        // Checked first because n is the index into out on the next line. Decoding may only
        // shorten: "&#65;" has five characters and gives one.
        ASSERT_LE(n, (int)s.size()) << s;
        ASSERT_EQ('\0', out[(size_t)n]) << s;
        // The eight bytes after the stated size must keep their fill, which shows that nothing was
        // written past it.
        for (size_t k = s.size() + 1; k < out.size(); k++)
            ASSERT_EQ('G', out[k]) << s;
        // The first call only measures, the second fills a buffer of exactly that size and must
        // return the same count.
        int e = XmlEscape(s.c_str(), nullptr, 0);
        std::vector<char> esc((size_t)e + 1);
        ASSERT_EQ(e, XmlEscape(s.c_str(), esc.data(), esc.size()));
    }
}
