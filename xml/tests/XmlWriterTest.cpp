// XML writer: byte-exact output of the three kinds, layout rules, children held in temporary files.
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "XmlTestUtil.h"

namespace {

// Checks the XML writer byte for byte: documents built from literals or files are saved to memory,
// UTF-8 files or UTF-16 files, and the result is compared with the full expected text. Memory
// saves go through SaveToMemory and keep the loaded declaration. File saves put one of these two
// declarations in its place, so the same <?x?> source is expected back unchanged from memory but
// as DECL8 or DECL16 from a file. ExpectSameTree compares trees after a saved text is loaded
// again. Tests that touch files create a ScratchDir first, because the .xmltmp names are relative
// to the current folder.
const std::string DECL8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";
const std::string DECL16 = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\r\n";

// Saves into a zeroed buffer of 65536 bytes and returns the text up to the first NUL. The writer
// appends behind text already in the buffer, so before goes in first and comes back as the start
// of the result. Both texts and the final NUL have to fit, otherwise the expected return value of
// 1 is not met.
std::string SaveToMemory(CXmlDocument& doc, unsigned char raw, const std::string& before = "")
{
    std::string buf(1 << 16, '\0');
    memcpy(buf.data(), before.data(), before.size());
    CXmlMemoryTarget t = XmlMemoryTarget(buf.data(), buf.size());
    EXPECT_EQ(1, doc.Save(&t, raw, XML_SAVE_MEMORY, nullptr, 0));
    buf.resize(strlen(buf.c_str()));
    return buf;
}

// Widens ASCII text to UTF-16LE bytes.
std::string Utf16(const std::string& ascii)
{
    // Each character is followed by a zero high byte, so "a" becomes 61 00. This holds for ASCII
    // only; the tests spell out other characters as explicit bytes.
    std::string s;
    for (char c : ascii) {
        s += c;
        s += '\0';
    }
    return s;
}

// Structural equality of two subtrees in stored form.
void ExpectSameTree(const CXmlElement* a, const CXmlElement* b)
{
    // A failed ASSERT returns from this call only. A mismatch deep in the tree therefore ends the
    // comparison of that subtree, while the callers go on with its siblings.
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ(a->GetRawName(), b->GetRawName());
    ASSERT_EQ(a->GetAttributeCount(), b->GetAttributeCount()) << a->GetRawName();
    for (int i = 0; i < a->GetAttributeCount(); i++) {
        EXPECT_STREQ(a->GetAttributes()[i]->GetRawName(), b->GetAttributes()[i]->GetRawName());
        EXPECT_STREQ(a->GetAttributes()[i]->GetRawValue(), b->GetAttributes()[i]->GetRawValue());
    }
    // An ASSERT in the lambda leaves just the lambda, so differing comment counts do not stop the
    // checks of CDATA sections and children. The counts are compared first because the loop
    // indexes both arrays up to n1.
    auto nodes = [](int n1, int n2, CXmlNode** x, CXmlNode** y) {
        ASSERT_EQ(n1, n2);
        for (int i = 0; i < n1; i++) {
            EXPECT_STREQ(x[i]->GetRawText(), y[i]->GetRawText());
            EXPECT_EQ(x[i]->GetPosition(), y[i]->GetPosition());
        }
    };
    // The casts reinterpret whole pointer arrays without adjusting the pointers in them, so they
    // rely on the CXmlNode part lying at the start of each node object.
    nodes(a->GetContentCount(), b->GetContentCount(), (CXmlNode**)a->GetContents(), (CXmlNode**)b->GetContents());
    nodes(a->GetCommentCount(), b->GetCommentCount(), (CXmlNode**)a->GetComments(), (CXmlNode**)b->GetComments());
    nodes(a->GetCDataCount(), b->GetCDataCount(), (CXmlNode**)a->GetCDatas(), (CXmlNode**)b->GetCDatas());
    // Equal counts are required before the recursion, which indexes the children of b with the
    // count of a.
    ASSERT_EQ(a->GetChildCount(), b->GetChildCount()) << a->GetRawName();
    for (int i = 0; i < a->GetChildCount(); i++)
        ExpectSameTree(a->GetChildren()[i], b->GetChildren()[i]);
}

} // namespace

TEST(XmlWriter, SixLinesOfTheUtf8File)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc("<?xml version=\"1.0\"?><r a=\"1\"><c>t</c></r>", XML_LOAD_MEMORY, nullptr, 0);
    std::string path = dir.Path("out.xml");
    ASSERT_EQ(1, doc.Save(path.c_str(), 0, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ(DECL8 + "<r a=\"1\">\r\n\t<c>\r\n\t\tt\r\n\t</c>\r\n</r>\r\n", xmltest::ReadAll(path));
    // the replaced declaration stays in the header
    EXPECT_EQ(DECL8, std::string(doc.GetHeader()->GetDeclaration()) + "\r\n");
    // The target name plus ".part" must not remain after a successful save;
    // FailedSaveKeepsTheOldFile demands the same after a failed one.
    EXPECT_FALSE(xmltest::Exists(path + ".part"));
}

// Source order between kinds of node is not kept, only the position relative to the children. In
// <r>t<!--c--><a/></r> the text and the comment both stand before the first child, so the comment
// is written first although the text came first.
TEST(XmlWriter, LayoutTable)
{
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        // no attributes, children or nodes
        {"<?x?><e/>", "<?x?>\r\n<e/>\r\n"},
        {"<?x?><e></e>", "<?x?>\r\n<e/>\r\n"},
        // comment, text of position 0, then the child
        {"<?x?><r>t<!--c--><a/></r>", "<?x?>\r\n<r>\r\n\t<!--c-->\r\n\tt\r\n\t<a/>\r\n</r>\r\n"},
        // after the last child: comments, CDATA sections, then texts
        {"<?x?><r><a/>t<![CDATA[d]]><!--c--></r>",
         "<?x?>\r\n<r>\r\n\t<a/>\r\n\t<!--c-->\r\n\t<![CDATA[d]]>\r\n\tt\r\n</r>\r\n"},
        // between children: comments, texts, CDATA sections
        {"<?x?><r><a/><![CDATA[d]]>t<!--c--><b/></r>",
         "<?x?>\r\n<r>\r\n\t<a/>\r\n\t<!--c-->\r\n\tt\r\n\t<![CDATA[d]]>\r\n\t<b/>\r\n</r>\r\n"},
        // header comments before and after the root
        {"<?x?><!--h0--><r/><!--h1-->", "<?x?>\r\n<!--h0-->\r\n<r/>\r\n<!--h1-->\r\n"},
        // nesting with tabs, attributes in order
        {"<?x?><r><a b=\"1\" c=\"2\"><d>x</d></a></r>",
         "<?x?>\r\n<r>\r\n\t<a b=\"1\" c=\"2\">\r\n\t\t<d>\r\n\t\t\tx\r\n\t\t</d>\r\n\t</a>\r\n</r>\r\n"},
    };
    for (const auto& c : cases) {
        CXmlDocument doc(c.in, XML_LOAD_MEMORY, nullptr, 0);
        EXPECT_EQ(c.out, SaveToMemory(doc, 1)) << c.in;
    }
}

// Header comments are written before the root with position 0 and after it with position 1; one of
// another position is written on neither side.
TEST(XmlWriter, HeaderCommentsByTheirPosition)
{
    // The comments are added in the order 1, 2, 0, so the expected output can only come from their
    // positions and not from the order of the calls.
    CXmlDocument doc("<?x?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    doc.GetHeader()->AddComment(new CXmlComment(nullptr, 0, "after"), 1);
    doc.GetHeader()->AddComment(new CXmlComment(nullptr, 0, "none"), 2);
    doc.GetHeader()->AddComment(new CXmlComment(nullptr, 0, "before"), 0);
    EXPECT_EQ("<?x?>\r\n<!--before-->\r\n<r/>\r\n<!--after-->\r\n", SaveToMemory(doc, 1));
}

TEST(XmlWriter, RawFlagAndDecodedEndTag)
{
    // Name, value and text all hold entities. Raw 1 writes them as stored and raw 0 writes the
    // decoded characters, but the end tag is expected decoded both times, so with raw 1 <a&amp;b>
    // is closed by </a&b>.
    CXmlDocument doc("<?x?><a&amp;b v=\"&lt;1&gt;\">x &amp; y</a&amp;b>", XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ("<?x?>\r\n<a&amp;b v=\"&lt;1&gt;\">\r\n\tx &amp; y\r\n</a&b>\r\n", SaveToMemory(doc, 1));
    EXPECT_EQ("<?x?>\r\n<a&b v=\"<1>\">\r\n\tx & y\r\n</a&b>\r\n", SaveToMemory(doc, 0));
}

TEST(XmlWriter, MemoryAppendsAndReportsOverflow)
{
    CXmlDocument doc("<?x?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ("abc<?x?>\r\n<r/>\r\n", SaveToMemory(doc, 1, "abc"));

    // The array has 12 bytes but the target is told 10, so the last two stay 'Z' unless the writer
    // goes past its limit.
    char small[12];
    memset(small, 'Z', sizeof small);
    strcpy(small, "ab");
    CXmlMemoryTarget t = XmlMemoryTarget(small, 10);
    EXPECT_EQ(0, doc.Save(&t, 1, XML_SAVE_MEMORY, nullptr, 0));
    EXPECT_TRUE(t.bOverflow);
    // "ab" and the 7 bytes of the declaration line make 9, and the NUL fills the tenth. The 6
    // bytes of the root line no longer fit, so they are left out whole and the text stays
    // terminated. The length 12 is passed explicitly because the expected bytes contain a NUL.
    EXPECT_EQ(std::string("ab<?x?>\r\n\0ZZ", 12), std::string(small, 12));
    EXPECT_EQ(0, doc.Save(nullptr, 1, XML_SAVE_MEMORY, nullptr, 0));
}

TEST(XmlWriter, Utf16File)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc("<?xml version=\"1.0\"?><r a=\"\xC3\xA4\"><c/>t</r>", XML_LOAD_MEMORY, nullptr, 0);
    std::string path = dir.Path("u16.xml");
    ASSERT_EQ(1, doc.Save(path.c_str(), 1, XML_SAVE_FILE_UTF16, nullptr, 0));
    // The file starts with the little-endian byte order mark FF FE. The attribute value, C3 A4 in
    // UTF-8, is U+00E4 and becomes E4 00; it is given with length 2 because its second byte is a
    // NUL.
    std::string expected =
        "\xFF\xFE" + Utf16(DECL16 + "<r a=\"") + std::string("\xE4\0", 2) + Utf16("\">\r\n\t<c/>\r\n\tt\r\n</r>\r\n");
    EXPECT_EQ(expected, xmltest::ReadAll(path));
    // and it reads back as the same tree
    CXmlDocument back(path.c_str(), XML_LOAD_FILE, nullptr, 0);
    EXPECT_EQ(0, back.GetLoadStatus());
    // The two trees match only if loading drops the line breaks and tabs that the writer put
    // around the text, since raw text is compared exactly.
    ExpectSameTree(doc.GetRoot(), back.GetRoot());
}

TEST(XmlWriter, Utf16DocumentSavedAsUtf8HasNoMark)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc((xmltest::DataDir() + "small_utf16le.xml").c_str(), XML_LOAD_FILE, nullptr, 0);
    std::string path = dir.Path("u8.xml");
    ASSERT_EQ(1, doc.Save(path.c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    // The expected bytes begin directly with the declaration, so neither the UTF-16 mark of the
    // source nor a UTF-8 one may be written.
    EXPECT_EQ(DECL8 + "<r v=\"\xC3\xA4\xE2\x82\xAC\">\r\n\t\xC3\xA4\r\n</r>\r\n", xmltest::ReadAll(path));
}

TEST(XmlWriter, SavesBackToTheSourceName)
{
    xmltest::ScratchDir dir;
    std::string path = dir.Path("src.xml");
    xmltest::WriteAll(path, "<?xml?><r><c/></r>");
    CXmlDocument doc(path.c_str(), XML_LOAD_FILE, nullptr, 0);
    // With a null name the document is saved under the name it was loaded from, replacing the
    // source.
    ASSERT_EQ(1, doc.Save(nullptr, 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ(DECL8 + "<r>\r\n\t<c/>\r\n</r>\r\n", xmltest::ReadAll(path));

    // Copying char by char gives the right wide name as long as the scratch path is ASCII.
    std::wstring wpath(path.begin(), path.end());
    CXmlDocument wdoc(wpath.c_str(), XML_LOAD_FILE_W, nullptr, 0);
    ASSERT_EQ(1, wdoc.Save(nullptr, 1, XML_SAVE_FILE_UTF16, nullptr, 0));
    EXPECT_EQ("\xFF\xFE" + Utf16(DECL16 + "<r>\r\n\t<c/>\r\n</r>\r\n"), xmltest::ReadAll(path));
    // a narrow name for a document read by a wide one is taken as narrow
    std::string other = dir.Path("other.xml");
    ASSERT_EQ(1, wdoc.Save(other.c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ(DECL8 + "<r>\r\n\t<c/>\r\n</r>\r\n", xmltest::ReadAll(other));
    std::wstring wother(other.begin(), other.end());
    // The added "2" gives a file of its own, so the check below cannot pass on what the previous
    // save wrote. Here a wide name goes to a document loaded by a narrow one, the reverse of the
    // case before.
    wother += L"2";
    ASSERT_EQ(1, doc.Save(wother.c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ(DECL8 + "<r>\r\n\t<c/>\r\n</r>\r\n", xmltest::ReadAll(other + "2"));
}

TEST(XmlWriter, RefusedSaves)
{
    xmltest::ScratchDir dir;
    CXmlDocument mem("<?x?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    // A document loaded from memory has no source name to fall back on, so a null name is refused.
    EXPECT_EQ(0, mem.Save(nullptr, 1, XML_SAVE_FILE, nullptr, 0)) << "no name";
    EXPECT_EQ(0, mem.Save(dir.Path("a.xml").c_str(), 1, XML_SAVE_NONE, nullptr, 0));
    EXPECT_EQ(0, mem.Save(dir.Path("a.xml").c_str(), 1, 4, nullptr, 0));
    EXPECT_EQ(0, mem.Save(dir.Path("no\\such\\folder.xml").c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_FALSE(xmltest::Exists(dir.Path("a.xml")));
    // targets that do not fit the kind
    char buf[256] = "";
    CXmlMemoryTarget t = XmlMemoryTarget(buf, sizeof buf);
    // The kind and the target must agree: a memory target is refused for a file save and a file
    // name for a memory save, and neither the buffer nor the disk is touched.
    EXPECT_EQ(0, mem.Save(&t, 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ(0, mem.Save(dir.Path("a.xml").c_str(), 1, XML_SAVE_MEMORY, nullptr, 0));
    EXPECT_STREQ("", buf);
    EXPECT_FALSE(xmltest::Exists(dir.Path("a.xml")));
    // repaired text has no source name
    std::string path = dir.Path("rep.xml");
    xmltest::WriteAll(path, "<r/>");
    CXmlDocument rep(path.c_str(), XML_LOAD_FILE, nullptr, 0);
    // The text has no declaration, which loading repairs and reports as status 1. Saving without a
    // name is then refused, so the file keeps its original bytes.
    EXPECT_EQ(1, rep.GetLoadStatus());
    EXPECT_EQ(0, rep.Save(nullptr, 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_EQ("<r/>", xmltest::ReadAll(path));
    // a closed document has no root
    mem.Close();
    // A valid name is passed here, so the refusal comes from the closed document and not from the
    // target.
    EXPECT_EQ(0, mem.Save(dir.Path("a.xml").c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    EXPECT_FALSE(xmltest::Exists(dir.Path("a.xml")));
}

TEST(XmlWriter, FailedSaveKeepsTheOldFile)
{
    xmltest::ScratchDir dir;
    std::string path = dir.Path("keep.xml");
    xmltest::WriteAll(path, "old");
    // the target is held open without sharing: the replacement fails, the old bytes stay
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CXmlDocument doc("<?x?><r/>", XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ(0, doc.Save(path.c_str(), 1, XML_SAVE_FILE, nullptr, 0));
    // The handle has to be closed before the read: ReadAll could not open the file otherwise and
    // would return an empty string.
    CloseHandle(h);
    EXPECT_EQ("old", xmltest::ReadAll(path));
    EXPECT_FALSE(xmltest::Exists(path + ".part"));
}

namespace {

// Transform that XORs each byte with 0x5A and records the sizes of its latest call. XOR undoes
// itself, so Decode can simply call Encode: '<' is 3C, becomes 66 and turns back into 3C. No byte
// depends on its neighbours or its offset, so the result is the same however the caller divides
// the data.
class XorTransform : public CXmlTransform
{
public:
    int Encode(const XMLBYTE* s, int n, int, XMLBYTE* d, int size, int) override
    {
        m_nTargetSize = size;
        m_nSourceLen = n;
        // The loop stops at the smaller of the two lengths, so nothing is written beyond the
        // target, while the return value is the full source length.
        for (int i = 0; i < n && i < size; i++)
            d[i] = s[i] ^ 0x5A;
        return n;
    }
    int Decode(const XMLBYTE* s, int n, int a, XMLBYTE* d, int size, int b) override
    {
        return Encode(s, n, a, d, size, b);
    }
    int m_nTargetSize = 0;
    int m_nSourceLen = 0;
};

} // namespace

TEST(XmlWriter, ThroughTransform)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc("<?x?><r><c>t</c></r>", XML_LOAD_MEMORY, nullptr, 0);
    XorTransform t;
    std::string path = dir.Path("enc.bin");
    ASSERT_EQ(1, doc.Save(path.c_str(), 1, XML_SAVE_FILE, &t, 0));
    std::string plain = DECL8 + "<r>\r\n\t<c>\r\n\t\tt\r\n\t</c>\r\n</r>\r\n";
    std::string enc = xmltest::ReadAll(path);
    ASSERT_EQ(plain.size(), enc.size());
    for (char& c : enc)
        c ^= 0x5A;
    EXPECT_EQ(plain, enc);
    // The target buffer is expected to be 100 bytes larger than the source. The check must stay
    // before the load below, whose Decode calls overwrite both fields.
    EXPECT_EQ(t.m_nSourceLen + 100, t.m_nTargetSize);
    // read back through the same transform
    CXmlDocument back(path.c_str(), XML_LOAD_FILE, &t, 0);
    EXPECT_EQ(0, back.GetLoadStatus());
    ExpectSameTree(doc.GetRoot(), back.GetRoot());
    // UTF-16 through a transform is refused rather than written as a bare mark
    EXPECT_EQ(0, doc.Save(dir.Path("enc16.bin").c_str(), 1, XML_SAVE_FILE_UTF16, &t, 0));
    EXPECT_FALSE(xmltest::Exists(dir.Path("enc16.bin")));
}

// A null child is an empty slot whose element waits in a file named after the child indexes on the
// way from the root. c5 is child 5 of the root and the new slot is its child 3, which gives
// 5-3.xmltmp. Saving loads the file, writes its root element at the depth of the slot, keeps it in
// the tree with c5 as parent and removes the file.
TEST(XmlWriter, ChildHeldInTemporaryFileIsReadBack)
{
    xmltest::ScratchDir dir;
    CXmlDocument doc("<?x?><r><c0/><c1/><c2/><c3/><c4/><c5><d0/><d1/><d2/></c5></r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* c5 = doc.GetRoot()->GetChildren()[5];
    c5->AddChild(nullptr);
    ASSERT_EQ(4, c5->GetChildCount());
    xmltest::WriteAll("5-3.xmltmp", DECL8 + "<held k=\"v\">\r\n\tx\r\n</held>\r\n");
    EXPECT_EQ("<?x?>\r\n<r>\r\n\t<c0/>\r\n\t<c1/>\r\n\t<c2/>\r\n\t<c3/>\r\n\t<c4/>\r\n\t<c5>\r\n\t\t<d0/>\r\n\t\t<d1/"
              ">\r\n\t\t<d2/>\r\n"
              "\t\t<held k=\"v\">\r\n\t\t\tx\r\n\t\t</held>\r\n\t</c5>\r\n</r>\r\n",
              SaveToMemory(doc, 1));
    EXPECT_FALSE(xmltest::Exists("5-3.xmltmp"));
    ASSERT_NE(nullptr, c5->GetChildren()[3]);
    EXPECT_EQ(c5, c5->GetChildren()[3]->GetParent());
    EXPECT_TRUE(doc.IsValid());
}

TEST(XmlWriter, TemporaryFileSlots)
{
    xmltest::ScratchDir dir;
    {
        // This element has no parent, so the file names consist of the slot index alone. The inner
        // block ends its life before the checks that follow, and while the scratch folder is still
        // current.
        CXmlElement r(nullptr, "r");
        r.AddChild(nullptr);
        r.AddChild(nullptr);
        // missing file: the slot stays empty and is left out
        EXPECT_EQ(0, r.LoadChild(0));
        // a file whose element has no end: not taken, the file stays
        xmltest::WriteAll("1.xmltmp", "<?x?><a><b></a>");
        EXPECT_EQ(0, r.LoadChild(1));
        EXPECT_TRUE(xmltest::Exists("1.xmltmp"));
        EXPECT_EQ(nullptr, r.GetChildren()[1]);
        // An index beyond the two slots returns 0, just like a missing file.
        EXPECT_EQ(0, r.LoadChild(7));
        // destroying the element deletes the files of its empty slots
        xmltest::WriteAll("0.xmltmp", "x");
    }
    EXPECT_FALSE(xmltest::Exists("0.xmltmp"));
    EXPECT_FALSE(xmltest::Exists("1.xmltmp"));

    CXmlElement r(nullptr, "r");
    r.AddChild(nullptr);
    xmltest::WriteAll("0.xmltmp", "x");
    // The result is nonzero when a file was deleted and 0 when there was none, as the second call
    // shows.
    EXPECT_NE(0, r.DeleteChildFile(0));
    EXPECT_FALSE(xmltest::Exists("0.xmltmp"));
    EXPECT_EQ(0, r.DeleteChildFile(0));
    r.GetChildren()[0] = new CXmlElement(&r, "x");
    // A slot that already holds an element counts as loaded: the result is 1 although 0.xmltmp is
    // gone.
    EXPECT_EQ(1, r.LoadChild(0));
}

TEST(XmlWriter, RoundTripOfEveryConstruct)
{
    const char* text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<!-- before -->\r\n"
                       "<root a=\"1\" b=\"x&amp;y\" c=\"&#xE4;\">\r\n"
                       "\t<!-- first -->\r\n"
                       "\tlead text &lt;1&gt;\r\n"
                       "\t<child n=\"&quot;q&quot;\">inner</child>\r\n"
                       "\t<![CDATA[raw <b> & stuff]]>\r\n"
                       "\t<empty/>\r\n"
                       "\t<deep><deeper><deepest k=\"v\"/></deeper></deep>\r\n"
                       "\t<?pi instruction?>\r\n"
                       "\ttail &#65;\r\n"
                       "</root>\r\n"
                       "<!-- after -->\r\n";
    CXmlDocument doc(text, XML_LOAD_MEMORY, nullptr, 0);
    ASSERT_EQ(0, doc.GetLoadStatus());
    ASSERT_TRUE(doc.IsValid());
    // Raw 1 keeps entities such as &lt;1&gt; as stored; written decoded, they would be read as
    // markup by the next load.
    std::string once = SaveToMemory(doc, 1);
    CXmlDocument again(once.c_str(), XML_LOAD_MEMORY, nullptr, 0);
    ASSERT_EQ(0, again.GetLoadStatus());
    ExpectSameTree(doc.GetRoot(), again.GetRoot());
    // The first save may change the layout of the source, but saving its result again must give
    // identical bytes.
    EXPECT_EQ(once, SaveToMemory(again, 1));
    // ExpectSameTree starts at the root and does not see header comments, so they are checked
    // here, including the blanks inside them.
    ASSERT_EQ(2, again.GetHeader()->GetCommentCount());
    EXPECT_STREQ(" after ", again.GetHeader()->GetComments()[1]->GetText());
}

TEST(XmlWriter, Utf16OfBytesThatAreNoUtf8)
{
    xmltest::ScratchDir dir;
    // an ANSI letter (0xE4) and a cut sequence become U+FFFD, a four-byte sequence a surrogate pair
    CXmlDocument doc("<?x?><r>\xE4\xC3 \xF0\x9F\x98\x80</r>", XML_LOAD_MEMORY, nullptr, 0);
    std::string path = dir.Path("u16.xml");
    ASSERT_EQ(1, doc.Save(path.c_str(), 1, XML_SAVE_FILE_UTF16, nullptr, 0));
    // E4 and C3 each lack a continuation byte and become FD FF, and the blank after C3 is kept as
    // 20 00. F0 9F 98 80 is U+1F600: less 0x10000 this leaves 0xF600, which splits into D83D and
    // DE00, stored as 3D D8 00 DE. Together these are 10 bytes.
    std::string expected = "\xFF\xFE" + Utf16(DECL16 + "<r>\r\n\t")
                           + std::string("\xFD\xFF\xFD\xFF \0\x3D\xD8\x00\xDE", 10) + Utf16("\r\n</r>\r\n");
    EXPECT_EQ(expected, xmltest::ReadAll(path));
}
