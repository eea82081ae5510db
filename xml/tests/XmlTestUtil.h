// Helpers of the XML tests: data folder, scratch folder, whole-file reads.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xmltest {

// Folder of the fixture files, with a trailing backslash.
inline std::string DataDir()
{
    std::string s;
    if (const char* env = getenv("VELK_TEST_DATA"))
        s = env;
    else
        s = XML_TEST_DATA;
    if (!s.empty() && s[0] == '/')
        s = "Z:" + s;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s + "\\";
}

inline std::string ReadAll(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A fresh folder below the temporary folder that is the current folder while the object lives.
class ScratchDir
{
public:
    ScratchDir()
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%sxmltest_%lu_%lu", tmp, GetCurrentProcessId(), (unsigned long)GetTickCount());
        m_path = name;
        for (int k = 0; !CreateDirectoryA(m_path.c_str(), nullptr) && k < 100; k++)
            m_path = std::string(name) + "_" + std::to_string(k);
        GetCurrentDirectoryA(MAX_PATH, tmp);
        m_old = tmp;
        SetCurrentDirectoryA(m_path.c_str());
    }
    ~ScratchDir()
    {
        SetCurrentDirectoryA(m_old.c_str());
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_path + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((m_path + "\\" + fd.cFileName).c_str());
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(m_path.c_str());
    }
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
    std::string m_old;
};

// Stored or decoded text through a getter of the (buffer, raw, size) form.
template <class T, class F>
std::string Get(const T* p, F f, unsigned char raw)
{
    char buf[4096];
    (p->*f)(buf, raw, sizeof buf);
    return buf;
}

} // namespace xmltest
