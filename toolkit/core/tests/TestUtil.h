// Helpers shared by the toolkit core tests.
#pragma once

#include <afx.h>
#include "platform/afx/testing/afxtest.h"
#include <string>
#include <vector>

inline std::string TestDataPath(const char* name)
{
    const char* dir = getenv("VELK_TEST_DATA");
    std::string s = dir ? dir : "toolkit/core/tests/data";
    // Wine passes Unix paths through; the C runtime accepts them as Z: paths.
    if (!s.empty() && s[0] == '/')
        s = "Z:" + s;
    return s + "/" + name;
}

inline std::vector<BYTE> ReadTestFile(const char* name)
{
    std::vector<BYTE> v;
    FILE* f = fopen(TestDataPath(name).c_str(), "rb");
    if (f == NULL)
        return v;
    BYTE buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        v.insert(v.end(), buf, buf + n);
    fclose(f);
    return v;
}

// Bytes of a storing archive written through fn.
template <class F>
std::vector<BYTE> StoreToBytes(F fn)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        fn(ar);
        ar.Close();
    }
    std::vector<BYTE> v((size_t)file.GetLength());
    file.SeekToBegin();
    if (!v.empty())
        file.Read(v.data(), (UINT)v.size());
    return v;
}

inline void PutLE(std::vector<BYTE>& v, DWORD x, int n)
{
    for (int i = 0; i < n; ++i)
        v.push_back((BYTE)(x >> (8 * i)));
}
