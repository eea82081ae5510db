// XML document model: escaping, decoding, getters, arrays, validity.
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "XmlTestUtil.h"

using xmltest::Get;

namespace {

// These tests build attributes, elements, contents and small documents by hand and check what the
// model stores against what its getters return. Texts are kept in escaped form: a flag of 0 on a
// setter or constructor escapes the input and 1 takes it as it stands, while on a getter 0 decodes
// and 1 returns the stored form. Elements take over the nodes added to them and release them on
// destruction, so only detached or parentless nodes are deleted here. The last tests free and
// recreate nodes in mixed order and compare every text afterwards, to show that blocks in use
// never overlap.
std::string Escape(const char* s)
{
    // Without a buffer the call only counts: "a&b" gives 7 for "a&amp;b", so 8 bytes are set
    // aside. The 'Z' fill makes a missing terminator visible.
    int n = XmlEscape(s, nullptr, 0);
    std::string out((size_t)n + 1, 'Z');
    EXPECT_EQ(n, XmlEscape(s, out.data(), out.size()));
    EXPECT_EQ('\0', out[(size_t)n]);
    out.resize((size_t)n);
    return out;
}

std::string Decode(const char* s)
{
    // The length of the input plus one is enough, since a reference is never shorter than what it
    // stands for: "&#x20AC;" takes eight bytes and decodes to three.
    std::string out(strlen(s) + 1, 'Z');
    int n = XmlDecode(s, out.data(), out.size());
    EXPECT_EQ('\0', out[(size_t)n]);
    out.resize((size_t)n);
    return out;
}

} // namespace

TEST(XmlEscape, Table)
{
    // An ampersand that starts a numeric reference stays, so "&#65;" is not escaped twice, while a
    // bare one at the end of "x&" is. Bytes of UTF-8 sequences pass through unchanged.
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&b", "a&amp;b"}, {"&#65;", "&#65;"}, {"\"'", "&quot;&apos;"},  {"<b>", "&lt;b&gt;"},
        {"", ""},           {"x&", "x&amp;"},   {"\xC3\xA4", "\xC3\xA4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Escape(c.in)) << c.in;
}

TEST(XmlEscape, CutToBufferAndStillCounted)
{
    char buf[5];
    memset(buf, 'Z', sizeof buf);
    // Two times "&lt;" makes 8 characters, but five bytes hold only the first and the terminator.
    // The full length is still returned, so a caller can tell that the text was cut.
    EXPECT_EQ(8, XmlEscape("<<", buf, sizeof buf));
    EXPECT_STREQ("&lt;", buf);
}

TEST(XmlDecode, Table)
{
    // Named references match in lower case only, while the x of a hexadecimal one may be either
    // case. One character after the digits is consumed even if it is no semicolon, so "&#65 x"
    // gives "Ax". Code 0 adds nothing, and whatever is no complete reference stays as text.
    // 4294967361 is 2 to the power of 32 plus 65, so its low 16 bits give "A".
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#x41;&#66;", "AB"},
        {"&#xE4;", "\xC3\xA4"},
        {"&#65 x", "Ax"},
        {"&lt;b&gt;", "<b>"},
        {"AT&T", "AT&T"},
        {"&AMP;", "&AMP;"},
        {"&amp;&quot;&apos;", "&\"'"},
        {"&#X4a;", "J"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#0;x", "x"},
        {"&#;", "&#;"},
        {"&#xg;", "&#xg;"},
        // low 16 bits: 0x10041 -> 0x41, also past ten digits
        {"&#x10041;", "A"},
        {"&#x0000000000000041;", "A"},
        {"&#00000000000000065;", "A"},
        {"&#4294967361;", "A"},
        // a reference at the very end: nothing skipped beyond the text
        {"&#65", "A"},
        {"&#x41", "A"},
        {"&", "&"},
        {"&am", "&am"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Decode(c.in)) << c.in;
}

TEST(XmlDecode, WithoutBufferGivesStoredLength)
{
    // The result is the length before decoding, 5 and not 1. It serves as an upper bound for the
    // buffer, to which the terminator has to be added.
    EXPECT_EQ(5, XmlDecode("&amp;", nullptr, 0));
}

TEST(XmlDecode, CutToBuffer)
{
    char buf[3];
    // The whole result "<abc" counts 4, of which three bytes hold two characters and the
    // terminator.
    EXPECT_EQ(4, XmlDecode("&lt;abc", buf, sizeof buf));
    EXPECT_STREQ("<a", buf);
}

TEST(XmlAttribute, GetValueForms)
{
    CXmlAttribute a("n", "&amp;", 1);
    // Without a buffer the stored length comes back whatever the flag says; with one, flag 0
    // returns the decoded length 1 and flag 1 the stored length 5.
    EXPECT_EQ(5, a.GetValue(nullptr, 0, 0));
    char buf[16];
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(1, a.GetValue(buf, 0, sizeof buf));
    EXPECT_STREQ("&", buf);
    EXPECT_EQ(5, a.GetValue(buf, 1, sizeof buf));
    EXPECT_STREQ("&amp;", buf);
}

TEST(XmlAttribute, GetValueIsBoundedByTheBuffer)
{
    std::string longValue(1000, 'v');
    CXmlAttribute a("n", longValue.c_str(), 1);
    char buf[264];
    memset(buf, 'Z', sizeof buf);
    char guard[8];
    memset(guard, 'G', sizeof guard);
    // The return value is the full length, not what fitted: 1000 against the 263 characters in the
    // buffer. A caller must not use it as an index into the buffer.
    EXPECT_EQ(1000, a.GetValue(buf, 0, sizeof buf));
    EXPECT_EQ(263u, strlen(buf));
    EXPECT_EQ(1000, a.GetValue(buf, 1, sizeof buf));
    EXPECT_EQ(263u, strlen(buf));
    EXPECT_EQ(std::string(8, 'G'), std::string(guard, 8));
}

TEST(XmlAttribute, EscapesUnlessRawAndTrimsName)
{
    // With flag 0 name and value are both escaped, and the spaces at the end of the name are
    // dropped. A name of nothing but spaces becomes empty.
    CXmlAttribute a("a<b  ", "x&y", 0);
    EXPECT_STREQ("a&lt;b", a.GetRawName());
    EXPECT_STREQ("x&amp;y", a.GetRawValue());
    CXmlAttribute b("   ", "v", 1);
    EXPECT_STREQ("", b.GetRawName());
}

TEST(XmlElement, FindChildComparesDecodedNamesExactly)
{
    CXmlElement r(nullptr, "<r>");
    r.AddChild(new CXmlElement(nullptr, "criticalvalues"));
    // The null entry takes a slot of its own, so "currentvalues" is found at index 2, and the
    // search has to step over the gap.
    r.AddChild(nullptr);
    r.AddChild(new CXmlElement(nullptr, "currentvalues"));
    r.AddChild(new CXmlElement(nullptr, "a&amp;b"));
    EXPECT_EQ(2, r.FindChild("currentvalues"));
    EXPECT_EQ(-1, r.FindChild("CURRENTVALUES"));
    // The stored name is "a&amp;b"; it is decoded before the comparison, so callers search for the
    // plain text.
    EXPECT_EQ(3, r.FindChild("a&b"));
    EXPECT_EQ(-1, r.FindChild("missing"));
    r.GetChildren()[1] = new CXmlElement(&r, "x"); // no temporary file to delete on destruction
}

TEST(XmlElement, ArraysGrowByTheirSteps)
{
    CXmlElement r(nullptr, "r");
    // The capacity starts at one step of 20. Twenty children fill it exactly, and only the
    // twenty-first brings it to 40.
    EXPECT_EQ(20, r.GetChildCapacity());
    for (int i = 0; i < 20; i++)
        r.AddChild(new CXmlElement(nullptr, "c"));
    EXPECT_EQ(20, r.GetChildCapacity());
    // AddChild returns the new count, so the index of the added child is one less.
    EXPECT_EQ(21, r.AddChild(new CXmlElement(nullptr, "c")));
    EXPECT_EQ(40, r.GetChildCapacity());
    // The child was made without a parent; adding it sets the link.
    EXPECT_EQ(&r, r.GetChildren()[20]->GetParent());
    // A long list still grows by the step, one step at a time.
    for (int i = 21; i < 400; i++)
        r.AddChild(new CXmlElement(nullptr, "c"));
    // 400 is 20 steps of 20 and exactly full, so the next child must give 420 and not a doubled
    // capacity.
    EXPECT_EQ(400, r.GetChildCapacity());
    r.AddChild(new CXmlElement(nullptr, "c"));
    EXPECT_EQ(420, r.GetChildCapacity());

    EXPECT_EQ(4, r.GetContentCapacity());
    for (int i = 0; i < 4; i++)
        r.AddContent(new CXmlContent(nullptr, 0, "t", 0), 0);
    EXPECT_EQ(4, r.GetContentCapacity());
    // The second argument becomes the position of the content, independent of its index: this one
    // is entry 4 with position 7.
    r.AddContent(new CXmlContent(nullptr, 0, "t", 0), 7);
    EXPECT_EQ(8, r.GetContentCapacity());
    EXPECT_EQ(7, r.GetContents()[4]->GetPosition());
    EXPECT_EQ(&r, r.GetContents()[4]->GetParent());

    CXmlHeader h("d");
    // Comments of the header start with room for 5 and grow by 10, so the sixth brings the
    // capacity to 15.
    EXPECT_EQ(5, h.GetCommentCapacity());
    for (int i = 0; i < 6; i++)
        h.AddComment(new CXmlComment(nullptr, 0, "c"), 1);
    EXPECT_EQ(15, h.GetCommentCapacity());
}

// The storage behind an array moves as it fills (one entry in the object, then slots of 4, 8, ...):
// every entry stays in place through each move, through Clear and through refilling.
TEST(XmlElement, ArrayEntriesSurviveEveryStorageStep)
{
    // The counts lie on and next to the storage steps, such as 1 and 2, 4 and 5, 8 and 9 or 64 and
    // 65, with 0 for arrays that are never filled.
    for (int n : {0, 1, 2, 3, 4, 5, 8, 9, 17, 64, 65, 200}) {
        CXmlElement r(nullptr, "r");
        // The second round fills the same element after its arrays were emptied, so the counts
        // must start at 1 again.
        for (int nRound = 0; nRound < 2; nRound++) {
            for (int i = 0; i < n; i++) {
                EXPECT_EQ(i + 1, r.AddAttribute(new CXmlAttribute(("a" + std::to_string(i)).c_str(), "v", 1)));
                r.AddContent(new CXmlContent(nullptr, i, "t", 0), i);
            }
            // These stop the test before the loop below could index past the end.
            ASSERT_EQ(n, r.GetAttributeCount());
            ASSERT_EQ(n, r.GetContentCount());
            for (int i = 0; i < n; i++) {
                EXPECT_EQ("a" + std::to_string(i), r.GetAttributes()[i]->GetRawName()) << n;
                EXPECT_EQ(i, r.GetContents()[i]->GetPosition()) << n;
                EXPECT_EQ(&r, r.GetContents()[i]->GetParent()) << n;
            }
            r.RemoveAllAttributes();
            r.RemoveAllContents();
            EXPECT_EQ(0, r.GetAttributeCount());
            EXPECT_EQ(0, r.GetContentCount());
        }
    }
}

TEST(XmlElement, TagTextGivesNameAndAttributes)
{
    // The outer brackets and the closing slash may be present or not. A tab ends the element name
    // but a line break does not, hence the name "r\r\nx". Values count only in double quotes:
    // single quotes give no attribute, and neither does a value whose closing quote is missing. A
    // quote directly behind the name ends it and becomes part of the attribute name.
    struct
    {
        const char* tag;
        const char* name;
        int attrs;
        const char* n1;
        const char* v1;
    } cases[] = {
        {"<r a=\"1\" b=\"x&amp;y\">", "r", 2, "a", "1"},
        {"r/", "r", 0, nullptr, nullptr},
        {"<r a='1'/>", "r", 0, nullptr, nullptr},
        {"<r\ta = \"1\"/>", "r", 1, "a", "1"},
        {"<r a=\"1\"\r\n b=\"2\"/>", "r", 2, "a", "1"},
        {"<r\r\nx>", "r\r\nx", 0, nullptr, nullptr},
        {"<<r\"a=\"1\">", "r", 1, "\"a", "1"},
        {"<r a=\"1>", "r", 0, nullptr, nullptr},
        {"", "", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CXmlElement e(nullptr, c.tag);
        EXPECT_STREQ(c.name, e.GetRawName()) << c.tag;
        ASSERT_EQ(c.attrs, e.GetAttributeCount()) << c.tag;
        if (c.attrs) {
            EXPECT_STREQ(c.n1, e.GetAttributes()[0]->GetRawName()) << c.tag;
            EXPECT_STREQ(c.v1, e.GetAttributes()[0]->GetRawValue()) << c.tag;
            EXPECT_EQ(&e, e.GetAttributes()[0]->GetOwner());
        }
    }
    CXmlElement e(nullptr, "<r a=\"1\"\r\n b=\"2\"/>");
    // Only the space was skipped in front of the first name; a line break between attributes stays
    // in the stored name of the second.
    EXPECT_STREQ("\r\n b", e.GetAttributes()[1]->GetRawName());
}

TEST(XmlDocument, MissingFileIsNotValid)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc(dir.Path("missing.xml").c_str(), XML_LOAD_FILE, nullptr, 0);
    EXPECT_EQ(0, doc.GetLoadStatus());
    EXPECT_EQ(nullptr, doc.GetHeader());
    ASSERT_NE(nullptr, doc.GetRoot());
    EXPECT_STREQ("root", doc.GetRoot()->GetRawName());
    EXPECT_EQ(0, doc.GetRoot()->GetChildCount());
    EXPECT_FALSE(doc.IsValid());
}

TEST(XmlDocument, ValidityChecksTreeButNotCData)
{
    CXmlDocument doc("<?xml?><r><c>t</c><![CDATA[x]]></r>", XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_TRUE(doc.IsValid());
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ(1, r->GetCDataCount());
    // damage in a CDATA section is not examined
    r->GetCDatas()[0]->SetParent(doc.GetRoot()->GetChildren()[0]);
    EXPECT_TRUE(doc.IsValid());
    // an empty child slot fails
    CXmlElement* c = r->GetChildren()[0];
    r->GetChildren()[0] = nullptr;
    EXPECT_FALSE(doc.IsValid());
    r->GetChildren()[0] = c;
    EXPECT_TRUE(doc.IsValid());
    // a child whose parent is another element fails
    c->SetParent(nullptr);
    c->SetParent(c);
    EXPECT_FALSE(doc.IsValid());
    // Each damage is undone before the next one, so that every failure has a single cause.
    c->SetParent(r);
    // so does a content of another element
    c->GetContents()[0]->SetParent(r);
    EXPECT_FALSE(doc.IsValid());
    c->GetContents()[0]->SetParent(c);
    EXPECT_TRUE(doc.IsValid());
}

TEST(XmlDocument, SecondStatusWordIsZero)
{
    CXmlDocument doc("<?xml?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    // Starts at -1, so the 0 below shows that the call wrote to it.
    int n2 = -1;
    EXPECT_EQ(0, doc.GetLoadStatus(&n2));
    EXPECT_EQ(0, n2);
}

TEST(XmlDocument, DetachRootLeavesElementRoot)
{
    CXmlDocument doc("<?xml?><r><c/></r>", XML_LOAD_MEMORY, nullptr, 0);
    // The caller owns the detached tree and deletes it below. The document goes on with a new,
    // empty root and never holds nullptr after this call.
    CXmlElement* old = doc.DetachRoot();
    ASSERT_NE(nullptr, old);
    EXPECT_STREQ("r", old->GetRawName());
    EXPECT_STREQ("root", doc.GetRoot()->GetRawName());
    EXPECT_EQ(0, doc.GetRoot()->GetAttributeCount());
    delete old;
}

TEST(XmlDocument, CloseEmptiesDocument)
{
    CXmlDocument doc("<?xml?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    // Unlike DetachRoot this leaves no root behind, so GetRoot may return nullptr afterwards.
    doc.Close();
    EXPECT_EQ(nullptr, doc.GetRoot());
    EXPECT_EQ(nullptr, doc.GetHeader());
    EXPECT_FALSE(doc.IsValid());
}

TEST(XmlCompare, NamesIgnoringCase)
{
    CXmlElement r(nullptr, "r");
    r.AddChild(new CXmlElement(nullptr, "Beta"));
    r.AddChild(new CXmlElement(nullptr, "alpha"));
    r.AddChild(new CXmlElement(nullptr, "ALPHA"));
    CXmlElement** c = r.GetChildren();
    // The functions take addresses of array slots, not the elements themselves, as a qsort
    // callback would. That is why the arrays are passed as &c[0].
    EXPECT_GT(XmlCompareElementsByName(&c[0], &c[1]), 0);
    EXPECT_LT(XmlCompareElementsByName(&c[1], &c[0]), 0);
    EXPECT_EQ(0, XmlCompareElementsByName(&c[1], &c[2]));
    r.AddAttribute(new CXmlAttribute("b&amp;", "1", 1));
    r.AddAttribute(new CXmlAttribute("B&", "1", 1));
    CXmlAttribute** a = r.GetAttributes();
    // One name is stored as "b&amp;" and the other as "B&". They are equal only because both are
    // decoded before case is ignored.
    EXPECT_EQ(0, XmlCompareAttributesByName(&a[0], &a[1]));
}

TEST(XmlElement, IndexPathAndTemporaryFileNames)
{
    CXmlElement r(nullptr, "r");
    for (int i = 0; i < 6; i++)
        r.AddChild(new CXmlElement(nullptr, "c"));
    CXmlElement* c5 = r.GetChildren()[5];
    for (int i = 0; i < 3; i++)
        c5->AddChild(new CXmlElement(nullptr, "d"));
    char buf[64];
    // The return value is the number of levels below the root and the text holds one index per
    // level: nothing for the root, "5" for its sixth child, "5-2" for the third child of that one.
    EXPECT_EQ(0, r.GetIndexPath(buf, sizeof buf));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(1, c5->GetIndexPath(buf, sizeof buf));
    EXPECT_STREQ("5", buf);
    c5->GetChildren()[2]->GetIndexPath(buf, sizeof buf);
    EXPECT_STREQ("5-2", buf);
    // The name is the index path of the element, the given index and the extension. The index need
    // not exist: the root has six children, yet 7 is accepted.
    r.GetChildFileName(7, buf, sizeof buf);
    EXPECT_STREQ("7.xmltmp", buf);
    c5->GetChildFileName(3, buf, sizeof buf);
    EXPECT_STREQ("5-3.xmltmp", buf);
    EXPECT_EQ(2, c5->GetChildren()[2]->GetDepth());
    EXPECT_EQ(2, c5->IndexOfChild(c5->GetChildren()[2]));
    // Only direct children are searched, so a grandchild gives -1.
    EXPECT_EQ(-1, r.IndexOfChild(c5->GetChildren()[2]));
}

TEST(XmlElement, MemorySizeEstimate)
{
    CXmlElement e(nullptr, "<ab x=\"12\">");
    e.AddContent(new CXmlContent(nullptr, 0, "hello", 1), 0);
    e.AddComment(new CXmlComment(nullptr, 0, ""), 0);
    // 100 + name 2 + attribute (1 + 2 + 12) + content (5 + 12) + comment 12 + 4 * (20+20+10+4+10)
    EXPECT_EQ(100u + 2 + 15 + 17 + 12 + 4 * 64, e.GetMemorySize());
    // The estimate counts array capacities, not entries, so adding the child costs only its own
    // size: 100, one character of name and 4 * 64 for its arrays. That takes 402 to 759.
    CXmlElement* c = new CXmlElement(nullptr, "c");
    e.AddChild(c);
    EXPECT_EQ(100u + 2 + 15 + 17 + 12 + 4 * 64 + 101 + 4 * 64, e.GetMemorySize());
}

TEST(XmlNodes, SettersTakeTheirOwnText)
{
    std::string longText(100, 'x');
    CXmlAttribute a(longText.c_str(), longText.c_str(), 1);
    // The new name lies inside the old one, so the setter has to copy it before it gives up or
    // overwrites the old text. From 100 characters, offset 10 leaves 90 and offset 20 leaves 80.
    a.SetName(a.GetRawName() + 10, 1);
    a.SetValue(a.GetRawValue() + 20, 1);
    EXPECT_EQ(std::string(90, 'x'), a.GetRawName());
    EXPECT_EQ(std::string(80, 'x'), a.GetRawValue());
    CXmlAttribute shortOne("n", 1, "v", 1);
    // The value is taken from the name of the same attribute, so replacing one must not disturb
    // the other.
    shortOne.SetValue(shortOne.GetRawName(), 0);
    EXPECT_STREQ("n", shortOne.GetRawValue());

    // A short and a longer text, each then shortened from itself, set to itself, escaped and
    // finally grown to 100 characters.
    for (size_t len : {(size_t)5, (size_t)60}) {
        std::string t(len, 'y');
        CXmlContent* c = CXmlNode::CreateWithText<CXmlContent>(nullptr, 0, t.c_str(), t.size());
        EXPECT_EQ(t, c->GetRawText());
        c->SetText(c->GetRawText() + 1, 1);
        EXPECT_EQ(std::string(len - 1, 'y'), c->GetRawText());
        c->SetText(c->GetRawText(), 0);
        c->SetText("a<b", 0);
        EXPECT_STREQ("a&lt;b", c->GetRawText());
        c->SetText(longText.c_str(), 1);
        EXPECT_EQ(longText, c->GetRawText());
        delete c;
    }
}

// Nodes come from a block pool: blocks given back are handed out again, and once all are back the
// pool starts over. Texts of every size must stay intact through frees and reuse around them.
TEST(XmlPool, BlocksReusedWithoutOverlap)
{
    // Each round ends with the whole tree deleted, so the next one starts with its blocks given
    // back.
    for (int nRound = 0; nRound < 3; nRound++) {
        CXmlElement* pRoot = new CXmlElement(nullptr, "<root>");
        std::vector<std::string> aTexts;
        // Lengths 0, 7, 14 up to 693, one hundred texts. The letter changes with the length, so a
        // block overwritten by its neighbour shows in the comparison.
        for (size_t n = 0; n < 700; n += 7) {
            std::string s(n, (char)('a' + n % 26));
            aTexts.push_back(s);
            pRoot->AddContent(CXmlNode::CreateWithText<CXmlContent>(pRoot, 0, s.data(), s.size()), 0);
            pRoot->AddAttribute(new CXmlAttribute(s.c_str(), "v", 1));
            // PoolAlloc promises 16-byte alignment, and nodes created together with their text
            // have to keep it.
            EXPECT_EQ(0u, (uintptr_t)pRoot->GetContents()[pRoot->GetContentCount() - 1] % 16);
        }
        // free every other child element while adding new ones into the gaps
        for (int i = 0; i < 40; i++)
            pRoot->AddChild(new CXmlElement(pRoot, ("<c" + std::to_string(i) + " a=\"1\">").c_str()));
        for (int i = 0; i < 40; i += 2) {
            // The slot holds a stale pointer until the next line replaces it. AddChild is bypassed
            // here, so the parent has to come from the constructor.
            delete pRoot->GetChildren()[i];
            pRoot->GetChildren()[i] = new CXmlElement(pRoot, ("<d" + std::to_string(i) + ">").c_str());
        }
        for (size_t i = 0; i < aTexts.size(); i++) {
            EXPECT_EQ(aTexts[i], pRoot->GetContents()[i]->GetRawText());
            EXPECT_EQ(aTexts[i], pRoot->GetAttributes()[i]->GetRawName());
        }
        for (int i = 0; i < 40; i++)
            EXPECT_EQ((i % 2 ? "c" : "d") + std::to_string(i), pRoot->GetChildren()[i]->GetRawName());
        // Child 1 was never replaced, so its attribute has lived through all the freeing around
        // it.
        EXPECT_STREQ("1", pRoot->GetChildren()[1]->GetAttributes()[0]->GetRawValue());
        delete pRoot;
    }
}

// Attributes read from a tag take a block of their own size: names and values of every length stay
// intact while elements are freed and made again in the gaps, and after a name or value is replaced.
TEST(XmlPool, AttributesOfTheirOwnSizeReusedWithoutOverlap)
{
    // Every name length is paired with every value length, giving 100 elements. Element k has name
    // length aLen[k / 10] and value length aLen[k % 10]: 37 stands for 9 and 100.
    const size_t aLen[] = {0, 1, 3, 9, 14, 20, 40, 100, 250, 600};
    // For lengths 3 and 1 and index 2 this gives <e2 nccc="v" z="2">. The second attribute repeats
    // the index, so a mix-up between elements shows.
    auto tag = [](size_t nName, size_t nValue, int i) {
        return "<e" + std::to_string(i) + " n" + std::string(nName, (char)('a' + i % 26)) + "=\""
               + std::string(nValue, 'v') + "\" z=\"" + std::to_string(i) + "\">";
    };
    auto check = [&](const CXmlElement* e, size_t nName, size_t nValue, int i) {
        ASSERT_EQ(2, e->GetAttributeCount()) << i;
        EXPECT_EQ("n" + std::string(nName, (char)('a' + i % 26)), e->GetAttributes()[0]->GetRawName()) << i;
        EXPECT_EQ(std::string(nValue, 'v'), e->GetAttributes()[0]->GetRawValue()) << i;
        EXPECT_EQ(std::to_string(i), e->GetAttributes()[1]->GetRawValue()) << i;
    };
    std::vector<CXmlElement*> v;
    int i = 0;
    for (size_t nName : aLen)
        for (size_t nValue : aLen)
            v.push_back(new CXmlElement(nullptr, tag(nName, nValue, i++).c_str()));
    // replace names and values of some, free every other element and fill the gaps again
    for (size_t k = 0; k < v.size(); k += 3) {
        // The value grows to 70 characters and then returns to its old text, so check still holds
        // for these elements.
        v[k]->GetAttributes()[1]->SetValue(std::string(70, 'w').c_str(), 1);
        v[k]->GetAttributes()[1]->SetValue(std::to_string(k).c_str(), 1);
    }
    for (size_t k = 0; k < v.size(); k += 2) {
        delete v[k];
        // Rebuilt with the same lengths and index as before, so the final loop needs no exception
        // for replaced elements.
        v[k] = new CXmlElement(nullptr, tag(aLen[(k / 10) % 10], aLen[k % 10], (int)k).c_str());
    }
    for (size_t k = 0; k < v.size(); k++) {
        // Checking and deleting alternate, so each later element must also survive the release of
        // those before it.
        check(v[k], aLen[k / 10], aLen[k % 10], (int)k);
        delete v[k];
    }
}
