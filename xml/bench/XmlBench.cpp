// XML reader benchmark: builds a 50 MB document, parses it with the program's reader and, when built
// with VELK_BENCH_EXPAT, with the expat SAX parser as the baseline; prints MB/s of each.
// Usage: xml_bench [megabytes] [runs]
#include "xml/Xml.h"

#include <windows.h>
// GetProcessMemoryInfo from kernel32
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef VELK_BENCH_EXPAT
#include <expat.h>
#endif

namespace {

// Memory the process has touched (its working set).
double PrivateMB()
{
    PROCESS_MEMORY_COUNTERS_EX m = {};
    m.cb = sizeof m;
    // The extended structure begins with the same fields as the plain one, so the cast is valid,
    // and the size passed tells the function which of the two it fills.
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&m, sizeof m);
    return (double)m.WorkingSetSize / 1e6;
}

double Now()
{
    // The counter frequency is fixed while the system runs, so it is queried once, on the first
    // call.
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER x;
        QueryPerformanceFrequency(&x);
        return x;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

// An observation-like document: value groups with attributes, records with texts, comments and CDATA.
std::string MakeDocument(size_t nBytes)
{
    std::string s;
    // The loop stops after the first record that reaches nBytes, so the text runs slightly over.
    // The extra 4096 bytes hold that record and the closing tag without another allocation.
    s.reserve(nBytes + 4096);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- generated -->\r\n";
    s +=
        "<observation obsResolution=\"1\" obsNumberOfSlots=\"604800\" obsStartDateTimeUTC=\"2024/03/05-14:07:09\">\r\n";
    char line[512];
    unsigned n = 0;
    while (s.size() < nBytes) {
        // All values derive from n, so the same size always gives the same document. Record 200
        // gets node 73, quality 99, range 1400, rising 8 and falling 24.
        snprintf(line, sizeof line,
                 "\t<record id=\"%u\" node=\"%u\" quality=\"%u\" range=\"%u\">\r\n"
                 "\t\t<edges rising=\"%u\" falling=\"%u\"/>\r\n"
                 "\t\t<text>Messung %u &amp; Teilnehmer &#x41;&#66; &lt;ok&gt;</text>\r\n"
                 "\t\t<samples>0101001110010101010011100101010100111001010101001110010101</samples>\r\n",
                 n, n % 127, n % 101, (n * 7) % 4000, n % 64, (n * 3) % 64, n);
        s += line;
        if (n % 16 == 0)
            s += "\t\t<!-- checkpoint -->\r\n\t\t<![CDATA[raw <data> & more]]>\r\n";
        s += "\t</record>\r\n";
        n++;
    }
    s += "</observation>\r\n";
    return s;
}

struct Count
{
    long long elements = 0;
    long long attributes = 0;
    long long contents = 0;
};

// Adds to c without clearing it, so the caller passes a fresh Count for each tree. The recursion
// goes as deep as the elements are nested.
void CountTree(const CXmlElement* e, Count& c)
{
    c.elements++;
    c.attributes += e->GetAttributeCount();
    c.contents += e->GetContentCount();
    for (int i = 0; i < e->GetChildCount(); i++)
        CountTree(e->GetChildren()[i], c);
}

#ifdef VELK_BENCH_EXPAT
void XMLCALL OnStart(void* u, const XML_Char*, const XML_Char** attrs)
{
    Count* c = (Count*)u;
    c->elements++;
    // Expat passes names and values in turn, ended by a null pointer, so each step of two is one
    // attribute.
    for (int i = 0; attrs[i]; i += 2)
        c->attributes++;
}
void XMLCALL OnEnd(void*, const XML_Char*)
{}
// Expat may deliver one text in several calls and also reports the white space between tags. This
// count is therefore not comparable with the tree's, and the expat result line leaves it out.
void XMLCALL OnText(void* u, const XML_Char*, int)
{
    ((Count*)u)->contents++;
}

bool ParseExpat(const std::string& s, Count& c)
{
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &c);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnText);
    // The final argument 1 marks the whole input as given, so an element left open is reported as
    // an error.
    bool ok = XML_Parse(p, s.data(), (int)s.size(), 1) == XML_STATUS_OK;
    if (!ok)
        fprintf(stderr, "expat: %s at line %lu\n", XML_ErrorString(XML_GetErrorCode(p)),
                (unsigned long)XML_GetCurrentLineNumber(p));
    XML_ParserFree(p);
    return ok;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // Lines show as they are printed, so a run that dies part way still shows how far it got.
    setvbuf(stdout, nullptr, _IONBF, 0);
    // A megabyte here is 1,000,000 bytes, matching the 1e6 used for the rates and memory figures.
    const size_t nMB = argc > 1 ? strtoul(argv[1], nullptr, 10) : 50;
    const int nRuns = argc > 2 ? atoi(argv[2]) : 3;
    const std::string doc = MakeDocument(nMB * 1000000);
    const double mb = (double)doc.size() / 1e6;

    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string path = std::string(tmp) + "velk_xml_bench.xml";
    // Binary mode keeps the \r\n pairs as they are, so the file has exactly the bytes of the
    // memory document.
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(doc.data(), 1, doc.size(), f) != doc.size()) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    fclose(f);
    printf("document: %.1f MB\n", mb);

    // The first load of the process also maps the tree's memory afresh; later ones reuse the pool's.
    double bestMem = 1e30, bestFile = 1e30, firstMem = 0, treeMB = 0;
    Count own;
    for (int r = 0; r < nRuns; r++) {
        const double before = r == 0 ? PrivateMB() : 0;
        double t0 = Now();
        CXmlDocument* d = new CXmlDocument(doc.c_str(), XML_LOAD_MEMORY, nullptr, 0);
        double t1 = Now();
        // Taken while the tree is still alive, and only in the first run, because later trees
        // reuse memory the process already holds.
        if (r == 0)
            treeMB = PrivateMB() - before;
        if (d->GetLoadStatus() != 0 || !d->GetRoot()) {
            fprintf(stderr, "own reader: status %d\n", d->GetLoadStatus());
            return 1;
        }
        own = Count();
        CountTree(d->GetRoot(), own);
        // Counting and deleting fall between t1 and t2, outside both timed spans. Deleting the
        // first tree here also lets the file load reuse its memory.
        delete d;
        double t2 = Now();
        CXmlDocument* e = new CXmlDocument(path.c_str(), XML_LOAD_FILE, nullptr, 0);
        double t3 = Now();
        delete e;
        if (r == 0)
            firstMem = t1 - t0;
        // The fastest run counts, as it is the one least disturbed by other activity on the
        // machine.
        bestMem = std::min(bestMem, t1 - t0);
        bestFile = std::min(bestFile, t3 - t2);
    }
    printf("own reader (memory): %8.1f MB/s  (%lld elements, %lld attributes, %lld texts)\n", mb / bestMem,
           own.elements, own.attributes, own.contents);
    printf("own reader (file):   %8.1f MB/s\n", mb / bestFile);
    // A tree of 150 MB for a 50 MB document prints as 3.00 times.
    printf("tree: %.1f MB, %.2f times the document\n", treeMB, treeMB / mb);
    printf("own reader (first):  %8.1f MB/s  (memory, first load of the process)\n", mb / firstMem);

#ifdef VELK_BENCH_EXPAT
    double bestExpat = 1e30, bestExpatFile = 1e30;
    Count ex;
    for (int r = 0; r < nRuns; r++) {
        ex = Count();
        double t0 = Now();
        if (!ParseExpat(doc, ex))
            return 1;
        double t1 = Now();
        // the same file read whole, then parsed
        std::string text;
        FILE* g = fopen(path.c_str(), "rb");
        if (g) {
            text.resize(doc.size());
            // Cut to the number of bytes really read, so a short read does not leave zero bytes at
            // the end for the parser.
            text.resize(fread(text.data(), 1, text.size(), g));
            fclose(g);
        }
        Count exFile;
        if (!ParseExpat(text, exFile))
            return 1;
        double t2 = Now();
        bestExpat = std::min(bestExpat, t1 - t0);
        // This span includes opening and reading the file, as the own reader's file figure does.
        bestExpatFile = std::min(bestExpatFile, t2 - t1);
    }
    const XML_Expat_Version v = XML_ExpatVersionInfo();
    printf("expat %d.%d.%d (memory): %7.1f MB/s  (%lld elements, %lld attributes)\n", v.major, v.minor, v.micro,
           mb / bestExpat, ex.elements, ex.attributes);
    printf("expat %d.%d.%d (file):   %7.1f MB/s\n", v.major, v.minor, v.micro, mb / bestExpatFile);
    // Expat's time over the own reader's time equals the own speed over expat's. With 0.10 s for
    // expat and 0.20 s for the own reader the ratio is 0.50, just at the goal.
    printf("ratio own/expat, memory: %5.2f   file: %5.2f   first load: %5.2f   (goal >= 0.50)\n", bestExpat / bestMem,
           bestExpatFile / bestFile, bestExpat / firstMem);
#else
    printf("baseline: not built (configure with VELK_BENCH_EXPAT_DIR, see bench/run-xml-bench)\n");
#endif
    DeleteFileA(path.c_str());
    return 0;
}
