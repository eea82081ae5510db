// XML reader: documented behaviour on text from memory and files, encodings, and hardening.
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "XmlTestUtil.h"

namespace {

// The tests feed short texts to CXmlDocument, from memory or through scratch files, and check the
// resulting tree, the load status and the source name. The status is 0 for a text taken as it
// stands, 1 when a part such as the declaration had to be supplied, and 2 when reading stopped
// early. Damaged input often still gives a tree, so status, root and IsValid are checked
// separately. Files add decoding and an optional transform before the same parser runs. The end
// search XmlFindElementEnd is also tested alone, and one text is placed against an inaccessible
// page to catch writes and overruns.
const char DEFAULT_DECL[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

std::string Name(const CXmlElement* e)
{
    // A missing element gives a text of its own, so a comparison fails with a message instead of
    // reading through nullptr.
    return e ? e->GetRawName() : "<null>";
}

std::string Text(const CXmlContent* c, unsigned char raw = 0)
{
    char buf[1024];
    c->GetText(buf, raw, sizeof buf);
    return buf;
}

std::string Value(const CXmlAttribute* a, unsigned char raw = 0)
{
    char buf[1024];
    a->GetValue(buf, raw, sizeof buf);
    return buf;
}

int TreeDepth(const CXmlElement* e)
{
    // Follows first children only, in a loop rather than by recursion, so deep trees cost no
    // stack. A null or childless element gives 0.
    int d = 0;
    while (e && e->GetChildCount() > 0) {
        e = e->GetChildren()[0];
        d++;
    }
    return d;
}

} // namespace

TEST(XmlReader, ElementsAttributesAndText)
{
    // Both runs must give the same tree; they differ only in status and declaration.
    for (bool withDecl : {true, false}) {
        std::string text =
            std::string(withDecl ? "<?xml version=\"1.0\"?>" : "") + "<r a=\"1\" b=\"x&amp;y\"><c>t</c><d/></r>";
        CXmlDocument doc(text.c_str(), XML_LOAD_MEMORY, nullptr, 0);
        EXPECT_EQ(withDecl ? 0 : 1, doc.GetLoadStatus());
        ASSERT_NE(nullptr, doc.GetHeader());
        EXPECT_STREQ(withDecl ? "<?xml version=\"1.0\"?>" : DEFAULT_DECL, doc.GetHeader()->GetDeclaration());
        CXmlElement* r = doc.GetRoot();
        ASSERT_EQ("r", Name(r));
        ASSERT_EQ(2, r->GetAttributeCount());
        EXPECT_STREQ("a", r->GetAttributes()[0]->GetRawName());
        EXPECT_EQ("1", Value(r->GetAttributes()[0]));
        EXPECT_EQ("x&amp;y", Value(r->GetAttributes()[1], 1));
        EXPECT_EQ("x&y", Value(r->GetAttributes()[1]));
        ASSERT_EQ(2, r->GetChildCount());
        EXPECT_EQ("c", Name(r->GetChildren()[0]));
        EXPECT_EQ("d", Name(r->GetChildren()[1]));
        ASSERT_EQ(1, r->GetChildren()[0]->GetContentCount());
        EXPECT_EQ("t", Text(r->GetChildren()[0]->GetContents()[0]));
        EXPECT_EQ(r, r->GetChildren()[1]->GetParent());
        // The text "t" belongs to c, and r has none of its own.
        EXPECT_EQ(0, r->GetContentCount());
        EXPECT_TRUE(doc.IsValid());
    }
}

TEST(XmlReader, RepairsAndStatus)
{
    // A text without any element gets a root named "root" and status 1. End tags are not matched
    // by name, so "</x>" closes c. Of several top-level elements the first stays root until a
    // later one with content replaces it: "<a/><b/>" keeps a, "<a/><b>x</b><c/>" ends with b.
    // Input that breaks off mostly gives status 2 without a root, but "<r" alone gives 0.
    struct Case
    {
        const char* text;
        int status;
        const char* root; // nullptr: no root
        int children;
    } cases[] = {
        {"hello", 1, "root", 0},
        {"<?xml?>hello", 1, "root", 0},
        {"<?xml?><r><c></c>", 2, nullptr, 0},
        {"<?xml?><r><c></x></r>", 0, "r", 1},
        {"<?xml?><a>1</a><b>2</b>", 0, "b", 0},
        {"<?xml?><a/><b/>", 0, "a", 0},
        {"<?xml?><a/><b>x</b><c/>", 0, "b", 0},
        {"<?xml?><r><c", 2, nullptr, 0},
        {"<?xml?><r", 0, nullptr, 0},
        {"<?xml?><!DOCTYPE r><r/>", 2, nullptr, 0},
        {"<?xml?><r><![CDATA[ x ]]", 2, nullptr, 0},
        {"<?xml?><r>a<c/>b</r>trailing", 0, "r", 1},
    };
    for (const auto& c : cases) {
        CXmlDocument doc(c.text, XML_LOAD_MEMORY, nullptr, 0);
        EXPECT_EQ(c.status, doc.GetLoadStatus()) << c.text;
        if (!c.root) {
            EXPECT_EQ(nullptr, doc.GetRoot()) << c.text;
            continue;
        }
        ASSERT_NE(nullptr, doc.GetRoot()) << c.text;
        EXPECT_EQ(c.root, Name(doc.GetRoot())) << c.text;
        EXPECT_EQ(c.children, doc.GetRoot()->GetChildCount()) << c.text;
    }
}

TEST(XmlReader, EmptyOrUnknownSource)
{
    // An empty text and an unknown source kind end alike, with an empty root, no header and status
    // 0, so only IsValid tells that nothing was read.
    for (int kind : {XML_LOAD_MEMORY, 5}) {
        CXmlDocument doc("", kind, nullptr, 0);
        EXPECT_EQ(0, doc.GetLoadStatus());
        EXPECT_EQ(nullptr, doc.GetHeader());
        ASSERT_NE(nullptr, doc.GetRoot());
        EXPECT_STREQ("root", doc.GetRoot()->GetRawName());
        EXPECT_FALSE(doc.IsValid());
    }
    CXmlDocument doc(nullptr, XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_STREQ("root", doc.GetRoot()->GetRawName());
}

TEST(XmlReader, HeaderCommentsBeforeAndAfterRoot)
{
    // Comments outside the root go to the header. Their position is 0 before the root and 1 after
    // it, and they have no parent, as the header is no element.
    CXmlDocument doc("<?xml?>\r\n<!--a-->\r\n<r/>\r\n<!--b-->\r\n", XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ(0, doc.GetLoadStatus());
    CXmlHeader* h = doc.GetHeader();
    ASSERT_EQ(2, h->GetCommentCount());
    EXPECT_STREQ("a", h->GetComments()[0]->GetText());
    EXPECT_EQ(0, h->GetComments()[0]->GetPosition());
    EXPECT_EQ(nullptr, h->GetComments()[0]->GetParent());
    EXPECT_STREQ("b", h->GetComments()[1]->GetText());
    EXPECT_EQ(1, h->GetComments()[1]->GetPosition());
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ("r", Name(r));
    // Neither the line breaks nor the outer comments may end up inside the root.
    EXPECT_EQ(0, r->GetChildCount() + r->GetContentCount() + r->GetCommentCount() + r->GetCDataCount());
}

TEST(XmlReader, TextPositionsAndTrimming)
{
    // White space is trimmed at both ends of a text. The position counts the children read before
    // it, so "x" has 0 and "y", behind c, has 1.
    CXmlDocument doc("<?xml?><r> \t x \r\n<c/>\n y\t</r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ(2, r->GetContentCount());
    EXPECT_EQ("x", Text(r->GetContents()[0]));
    EXPECT_EQ(0, r->GetContents()[0]->GetPosition());
    EXPECT_EQ("y", Text(r->GetContents()[1]));
    EXPECT_EQ(1, r->GetContents()[1]->GetPosition());
    CXmlDocument inner("<?xml?><r>a\r\n b &lt;</r>", XML_LOAD_MEMORY, nullptr, 0);
    // Line breaks and spaces inside a text are kept, and the reference is decoded only without the
    // raw flag.
    EXPECT_EQ("a\r\n b &lt;", Text(inner.GetRoot()->GetContents()[0], 1));
    EXPECT_EQ("a\r\n b <", Text(inner.GetRoot()->GetContents()[0]));
}

TEST(XmlReader, CommentsCDataAndProcessingInstructions)
{
    CXmlDocument doc("<?xml?><r><!--c1--><a/><![CDATA[<x>&amp;]]><?pi data?></r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ(2, r->GetCommentCount());
    EXPECT_STREQ("c1", r->GetComments()[0]->GetText());
    EXPECT_EQ(0, r->GetComments()[0]->GetPosition());
    // A processing instruction is kept as a comment and gets the same framing cut: four characters
    // in front and three at the end. From "<?pi data?>" that leaves " dat".
    EXPECT_STREQ(" dat", r->GetComments()[1]->GetText());
    EXPECT_EQ(1, r->GetComments()[1]->GetPosition());
    ASSERT_EQ(1, r->GetCDataCount());
    // CDATA text is kept as it stands, so "&amp;" is not decoded.
    EXPECT_STREQ("<x>&amp;", r->GetCDatas()[0]->GetText());
    EXPECT_EQ(1, r->GetCDatas()[0]->GetPosition());
    EXPECT_EQ(1, r->GetChildCount());
}

TEST(XmlReader, CommentWithGreaterThan)
{
    CXmlDocument doc("<?xml?><r><!--abcd>rest--></r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ(1, r->GetCommentCount());
    // A comment ends at the first ">", not at "-->". The tag "<!--abcd>" has nine characters, and
    // without four in front and three at the end "ab" is left. What follows is read as text.
    EXPECT_STREQ("ab", r->GetComments()[0]->GetText());
    ASSERT_EQ(1, r->GetContentCount());
    EXPECT_EQ("rest-->", Text(r->GetContents()[0]));
}

TEST(XmlReader, ShortTagsGiveEmptyTexts)
{
    // tags too short for the comment or CDATA framing: empty texts, nothing read outside the tag
    CXmlDocument doc("<?xml?><r><?><!--><!---><![CDATA[]]><!-->x--></r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* r = doc.GetRoot();
    ASSERT_NE(nullptr, r);
    // None of the four tags reaches the seven characters that the framing takes, so the length has
    // to be checked before the cut. The last one ends at its first ">" and leaves "x-->" as text.
    ASSERT_EQ(4, r->GetCommentCount());
    for (int i = 0; i < 4; i++)
        EXPECT_STREQ("", r->GetComments()[i]->GetText()) << i;
    ASSERT_EQ(1, r->GetCDataCount());
    EXPECT_STREQ("", r->GetCDatas()[0]->GetText());
}

TEST(XmlReader, SlashInsideStartTagDoesNotLoseTheRest)
{
    // an unquoted "/" ends a tag for the end search: r ends at the first end tag, a is taken as
    // empty, its text goes to r, and the rest stands outside the root
    CXmlDocument doc("<?xml?><r><a x=1/2>t</a><b/></r>", XML_LOAD_MEMORY, nullptr, 0);
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ("r", Name(r));
    EXPECT_EQ(0, doc.GetLoadStatus());
    // b follows the end of r, and an empty element there does not replace the root.
    ASSERT_EQ(1, r->GetChildCount());
    EXPECT_EQ("a", Name(r->GetChildren()[0]));
    ASSERT_EQ(1, r->GetContentCount());
    EXPECT_EQ("t", Text(r->GetContents()[0]));
    EXPECT_TRUE(doc.IsValid());
}

TEST(XmlReader, LoneQuoteInACommentDoesNotHideLaterEmptyTags)
{
    const char* text = "<?xml?><r><!-- 5\" --><b/></r>";
    CXmlDocument doc(text, XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ(0, doc.GetLoadStatus());
    ASSERT_TRUE(doc.IsValid());
    CXmlElement* r = doc.GetRoot();
    ASSERT_EQ("r", Name(r));
    ASSERT_EQ(1, r->GetCommentCount());
    EXPECT_STREQ(" 5\" ", r->GetComments()[0]->GetText());
    ASSERT_EQ(1, r->GetChildCount());
    EXPECT_EQ("b", Name(r->GetChildren()[0]));
    // Skips the seven characters of "<?xml?>", because the search has to start at the element
    // itself.
    std::string s(text + 7);
    // The end lies behind the last character, so the quote in the comment has not hidden the "/>"
    // of b. Otherwise the depth would not return to 0.
    EXPECT_EQ(XmlFindElementEnd(&s[0]), &s[0] + s.size());
}

TEST(XmlReader, EncodingsOfFiles)
{
    // The declaration keeps a UTF-8 mark found in the file. A UTF-16 file is converted first, and
    // its mark appears as the UTF-8 one.
    struct
    {
        const char* file;
        const char* declStart;
    } cases[] = {
        {"small_utf8.xml", "<?xml"},
        {"small_utf8bom.xml", "\xEF\xBB\xBF<?xml"},
        {"small_utf16le.xml", "\xEF\xBB\xBF<?xml"},
    };
    for (const auto& c : cases) {
        std::string path = xmltest::DataDir() + c.file;
        CXmlDocument doc(path.c_str(), XML_LOAD_FILE, nullptr, 0);
        EXPECT_EQ(0, doc.GetLoadStatus()) << c.file;
        ASSERT_TRUE(doc.IsValid()) << c.file;
        EXPECT_EQ(0, strncmp(c.declStart, doc.GetHeader()->GetDeclaration(), strlen(c.declStart))) << c.file;
        EXPECT_STREQ(path.c_str(), doc.GetSourceName());
        CXmlElement* r = doc.GetRoot();
        // All three files must give the same UTF-8 bytes, whatever their own encoding.
        EXPECT_EQ("\xC3\xA4\xE2\x82\xAC", Value(r->GetAttributes()[0])) << c.file;
        ASSERT_EQ(1, r->GetContentCount());
        EXPECT_EQ("\xC3\xA4", Text(r->GetContents()[0])) << c.file;
    }
}

TEST(XmlReader, WideFileName)
{
    std::string path = xmltest::DataDir() + "small_utf16le.xml";
    // Widens byte by byte, which holds for a path of ASCII characters.
    std::wstring wpath(path.begin(), path.end());
    CXmlDocument doc(wpath.c_str(), XML_LOAD_FILE_W, nullptr, 0);
    EXPECT_TRUE(doc.IsValid());
    ASSERT_NE(nullptr, doc.GetSourceNameW());
    EXPECT_EQ(wpath, doc.GetSourceNameW());
    // Only the name in the form that was passed in is kept; the other one is nullptr.
    EXPECT_EQ(nullptr, doc.GetSourceName());
}

TEST(XmlReader, Utf16Oddities)
{
    xmltest::ScratchDir dir;
    // The lengths are given explicitly because the bytes contain zeros, at which a plain
    // conversion to std::string would stop. In the third case D800 stands alone and becomes the
    // three bytes ED A0 80, while D83D and DE00 combine into one four-byte character.
    struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        // odd trailing byte ignored
        {std::string("\xFF\xFE<\0r\0/\0>\0", 10) + "x", nullptr},
        // a zero code unit ends the text
        {std::string("\xFF\xFE<\0r\0/\0>\0\0\0<\0q\0/\0>\0", 20), nullptr},
        // lone surrogate and a pair in content
        {std::string("\xFF\xFE<\0r\0>\0\x00\xD8\x3D\xD8\x00\xDE<\0/\0r\0>\0", 22), "\xED\xA0\x80\xF0\x9F\x98\x80"},
        // the mark alone
        {std::string("\xFF\xFE", 2), nullptr},
    };
    for (const auto& c : cases) {
        std::string path = dir.Path("u16.xml");
        xmltest::WriteAll(path, c.bytes);
        CXmlDocument doc(path.c_str(), XML_LOAD_FILE, nullptr, 0);
        ASSERT_NE(nullptr, doc.GetRoot());
        // The mark alone has no element, so only the existence of a root is checked for it.
        if (c.bytes.size() > 2) {
            EXPECT_EQ("r", Name(doc.GetRoot()));
            EXPECT_EQ(0, doc.GetRoot()->GetChildCount());
        }
        if (c.text) {
            ASSERT_EQ(1, doc.GetRoot()->GetContentCount());
            EXPECT_EQ(c.text, Text(doc.GetRoot()->GetContents()[0], 1));
        }
    }
}

TEST(XmlReader, TextEndsAtFirstZeroByte)
{
    xmltest::ScratchDir dir;
    std::string path = dir.Path("z.xml");
    // The length 21 keeps the zero byte and what follows it in the file. The parser sees
    // "<?xml?><r>ab", where r is never closed, hence status 2 and no root.
    xmltest::WriteAll(path, std::string("<?xml?><r>ab\0<c/></r>", 21));
    CXmlDocument doc(path.c_str(), XML_LOAD_FILE, nullptr, 0);
    EXPECT_EQ(2, doc.GetLoadStatus());
    EXPECT_EQ(nullptr, doc.GetRoot());
}

namespace {

// Hands back the file bytes in reverse order and claims far more than it was given room for.
class LyingTransform : public CXmlTransform
{
public:
    int Encode(const XMLBYTE*, int, int, XMLBYTE*, int, int) override { return 0; }
    int Decode(const XMLBYTE* src, int n, int, XMLBYTE* dst, int size, int) override
    {
        // Bounded by the input as well as by the room given, so only the returned count is false.
        for (int i = 0; i < n && i < size; i++)
            dst[i] = src[n - 1 - i];
        m_nSize = size;
        return 1 << 30;
    }
    int m_nSize = -1;
};

} // namespace

TEST(XmlReader, TransformResultIsBoundedByTheFileSize)
{
    xmltest::ScratchDir dir;
    std::string path = dir.Path("t.xml");
    std::string text = "<?xml?><r>ok</r>";
    // The file holds the text backwards, so it parses only if the transform has really run.
    xmltest::WriteAll(path, std::string(text.rbegin(), text.rend()));
    LyingTransform t;
    CXmlDocument doc(path.c_str(), XML_LOAD_FILE, &t, 0);
    // The room offered equals the file size. The reader must cut the claimed count to it, or it
    // would go on far behind the buffer.
    EXPECT_EQ((int)text.size(), t.m_nSize);
    ASSERT_TRUE(doc.IsValid());
    EXPECT_EQ("ok", Text(doc.GetRoot()->GetContents()[0]));
    // read through a transform: no source name to save back to
    EXPECT_EQ(nullptr, doc.GetSourceName());
}

TEST(XmlReader, NestingDepthIsLimited)
{
    // For n = 2 this gives "<?xml?><e><e>x</e></e>". The inner text gives the deepest element a
    // content.
    auto nested = [](int n) {
        std::string s = "<?xml?>";
        for (int i = 0; i < n; i++)
            s += "<e>";
        s += "x";
        for (int i = 0; i < n; i++)
            s += "</e>";
        return s;
    };
    {
        CXmlDocument doc(nested(XML_MAX_DEPTH).c_str(), XML_LOAD_MEMORY, nullptr, 0);
        EXPECT_EQ(0, doc.GetLoadStatus());
        // TreeDepth counts steps below the root, so XML_MAX_DEPTH nested elements give one less.
        EXPECT_EQ(XML_MAX_DEPTH - 1, TreeDepth(doc.GetRoot()));
        EXPECT_TRUE(doc.IsValid());
    }
    // One level too many, and far too many: both have to end with status 2 instead of deeper
    // recursion.
    for (int n : {XML_MAX_DEPTH + 1, 20000}) {
        CXmlDocument doc(nested(n).c_str(), XML_LOAD_MEMORY, nullptr, 0);
        EXPECT_EQ(2, doc.GetLoadStatus()) << n;
        EXPECT_LE(TreeDepth(doc.GetRoot()), XML_MAX_DEPTH) << n;
    }
    // empty elements nest no level: many of them side by side are fine
    std::string wide = "<?xml?><r>";
    for (int i = 0; i < 5000; i++)
        wide += "<e/>";
    wide += "</r>";
    CXmlDocument doc(wide.c_str(), XML_LOAD_MEMORY, nullptr, 0);
    EXPECT_EQ(0, doc.GetLoadStatus());
    EXPECT_EQ(5000, doc.GetRoot()->GetChildCount());
}

TEST(XmlReader, FindElementEnd)
{
    // The offset points behind the ">" that closes the first element, and -1 stands for nullptr.
    // Tags inside comments and CDATA sections do not count, nor does a slash in a quoted value or
    // in a processing instruction. An element that is not closed before the text ends has no end.
    struct
    {
        const char* text;
        int end;
    } cases[] = {
        {"<a>x</a>tail", 8},
        {"<a><b/></a>", 11},
        {"<a><b></b></a>", 14},
        {"<a><!-- </a> --></a>", 20},
        {"<a><![CDATA[</a>]]></a>", 23},
        {"<a x=\"1/2\"></a>", 15},
        {"<a><?pi /?></a>", 15},
        {"<a><b></a>", -1},
        {"<a>", -1},
        {"<a></a", -1},
        {"<a><![CDATA[", -1},
        {"<a x=\"", -1},
        // an end tag before any start tag takes the depth below 0: the element never ends
        {"</a><b></b>", -1},
    };
    for (const auto& c : cases) {
        // The function takes a writable pointer, so each literal is copied first.
        std::string s = c.text;
        char* end = XmlFindElementEnd(s.data());
        EXPECT_EQ(c.end, end ? (int)(end - s.data()) : -1) << c.text;
    }
    EXPECT_EQ(nullptr, XmlFindElementEnd(nullptr));
}

// A text in memory is only read: the reader takes it from a read-only page whose last byte is the
// terminator, so a write into the text or a read past its end stops the test.
TEST(XmlReader, TextInMemoryIsOnlyReadUpToItsEnd)
{
    const std::string s = "<?xml version=\"1.0\"?><r a=\"1\" bb=\"22\"><!-- c --><x/><y>t &amp; u</y>"
                          "<![CDATA[<z>]]><w k=\"v\">last</w></r>";
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const size_t nPage = si.dwPageSize;
    // Reserves two pages but commits only the first, so the address right after it faults on any
    // access.
    char* pRegion = (char*)VirtualAlloc(nullptr, 2 * nPage, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(nullptr, pRegion);
    char* pPage = (char*)VirtualAlloc(pRegion, nPage, MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(nullptr, pPage);
    // Places the text so that its terminator is the last byte of the committed page.
    char* pText = pPage + nPage - (s.size() + 1);
    memcpy(pText, s.c_str(), s.size() + 1);
    DWORD nOld;
    // Only after the copy can the page become read-only; from here on a write by the reader
    // faults.
    ASSERT_TRUE(VirtualProtect(pPage, nPage, PAGE_READONLY, &nOld));
    {
        // The inner block ends the document before the pages are released below.
        CXmlDocument doc(pText, XML_LOAD_MEMORY, nullptr, 0);
        ASSERT_EQ(0, doc.GetLoadStatus());
        const CXmlElement* r = doc.GetRoot();
        ASSERT_EQ(3, r->GetChildCount());
        EXPECT_EQ("22", Value(r->GetAttributes()[1]));
        EXPECT_EQ("t & u", Text(r->GetChildren()[1]->GetContents()[0]));
        EXPECT_STREQ("<z>", r->GetCDatas()[0]->GetText());
        EXPECT_EQ("last", Text(r->GetChildren()[2]->GetContents()[0]));
    }
    // MEM_RELEASE requires the size 0 and the address of the reservation, and gives back both
    // pages.
    VirtualFree(pRegion, 0, MEM_RELEASE);
}

// Names of every length around the element's own name buffer (7 bytes) and the largest pool block
// come back whole, and the tree is given back without fault; an element without comments or CDATA
// sections shows none.
TEST(XmlReader, NamesOfEveryLengthAndElementsWithoutComments)
{
    // 7 and 8 lie on either side of the name buffer, and the values around 430 do the same for the
    // largest pool block.
    for (size_t n : {1, 7, 8, 9, 15, 16, 17, 429, 430, 431, 432, 600}) {
        const std::string name(n, 'n');
        // The same name serves the root with an attribute and an empty child, so both kinds of tag
        // see each length. For n = 1 it is "<?xml?><n a="1"><n/>text</n>".
        const std::string s = "<?xml?><" + name + " a=\"1\"><" + name + "/>text</" + name + ">";
        CXmlDocument doc(s.c_str(), XML_LOAD_MEMORY, nullptr, 0);
        const CXmlElement* r = doc.GetRoot();
        ASSERT_NE(nullptr, r) << n;
        EXPECT_EQ(name, Name(r)) << n;
        ASSERT_EQ(1, r->GetChildCount()) << n;
        EXPECT_EQ(name, Name(r->GetChildren()[0])) << n;
        EXPECT_EQ("text", Text(r->GetContents()[0])) << n;
        EXPECT_EQ(0, r->GetCommentCount());
        EXPECT_EQ(0, r->GetCDataCount());
        // The arrays are not nullptr even when the counts are 0, so callers can take them without
        // a check.
        EXPECT_NE(nullptr, r->GetComments());
        EXPECT_NE(nullptr, r->GetCDatas());
        EXPECT_TRUE(doc.IsValid());
    }
}
