// The loop every fuzz driver runs: mutated seeds into the real loading code, with a count of the
// memory each input takes and of what it leaves allocated, a watchdog for inputs that do not end
// and a handler that keeps the input of a crash. Long runs: VELK_FUZZ_ITERATIONS and VELK_FUZZ_SEED (fuzz/run-fuzz-campaign).
#pragma once

#include <afx.h>

#include <functional>
#include <string>
#include <vector>

#include "fuzz/FuzzMutator.h"

namespace fuzz {

enum Outcome
{
    ACCEPTED,
    REFUSED, // the loader said no (error, exception of the framework)
};

struct Driver
{
    Driver(const char* name, std::vector<std::string> seedList, std::vector<std::string> tokenList, unsigned long n)
        : pszName(name), seeds(std::move(seedList)), tokens(std::move(tokenList)), nDefaultIterations(n)
    {}

    const char* pszName; // format name: report line and kept inputs
    std::vector<std::string> seeds;
    std::vector<std::string> tokens;  // format words for insertions (may be empty)
    unsigned long nDefaultIterations; // the short run of the test suite
    std::function<Outcome(const std::string&)> load;
    // What the open document holds; compared before and after failed loads (may be empty).
    std::function<std::string()> snapshot;
    // Empties what the driver itself keeps between inputs (logs, reply buffers, spare blocks), so
    // that what an input leaves allocated is its leak alone (may be empty). Called before the first
    // input and after each.
    std::function<void()> flush;
    // Memory one input may take beyond what was in use before it: fixed part and per input byte.
    size_t nMemoryFixed = 8u << 20;
    size_t nMemoryPerByte = 64;
};

struct Result
{
    unsigned long nInputs = 0, nAccepted = 0, nRefused = 0, nCrashes = 0, nHangs = 0, nOverMemory = 0, nChanged = 0,
                  nLeaks = 0;
    size_t nLeakedBytes = 0;
    size_t nPeakExtra = 0;
    double dSeconds = 0;
};

// Runs the driver; prints one report line. Crashes (exceptions other than the framework's),
// inputs over the memory limit, inputs that leave memory allocated (heap in use after the input and
// the driver's flush above what it was before, again when the input is run a second time) and
// changed documents are counted and their inputs kept in fuzz-<what>-<name>.bin in the current
// folder; a hang or a hardware fault ends the process after
// keeping its input.
Result Run(const Driver& driver);

// Reads a hand-written byte file of the tests' data folders: hexadecimal bytes ("4F", "00*21"),
// "text", 'c'*N (character repeats), w:N and d:N (little-endian WORD and DWORD), f:X (double),
// "#" comments. pszPath is relative to the source tree.
std::string ReadByteFile(const char* pszPath);
// A file of the source tree as it stands.
std::string ReadSourceFile(const char* pszPath);

// The object as a document file holds it (class record and body), and back: ACCEPTED when an
// object of the class was read (*ppOb gets it when given, else it is deleted), REFUSED when the
// archive refused the bytes. An accepted object written again must read back.
std::string Store(const CObject* pOb);
Outcome Load(const std::string& bytes, CRuntimeClass* pClass, CObject** ppOb = nullptr);

} // namespace fuzz
