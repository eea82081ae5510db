// Scoped GDI selections and handles: each is given back in the destructor, so an
// early return neither leaks the object nor leaves a foreign one selected in a DC.
#pragma once

#include <windows.h>

// Selects an object into a DC and selects the previous one back (a null DC or
// object selects nothing).
class CScopedSelect
{
public:
    CScopedSelect(HDC hDC, HGDIOBJ hObject)
        : m_hDC(hDC), m_hOld(hDC != nullptr && hObject != nullptr ? ::SelectObject(hDC, hObject) : nullptr)
    {}
    ~CScopedSelect()
    {
        if (m_hOld != nullptr)
            ::SelectObject(m_hDC, m_hOld);
    }
    CScopedSelect(const CScopedSelect&) = delete;
    CScopedSelect& operator=(const CScopedSelect&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// Owns a pen, brush, font, bitmap or region: DeleteObject at the end. Declare it
// before the CScopedSelect that selects it, so the selection ends first.
template <class H>
class CScopedGdiObject
{
public:
    explicit CScopedGdiObject(H h = nullptr) : m_h(h) {}
    ~CScopedGdiObject()
    {
        if (m_h != nullptr)
            ::DeleteObject(m_h);
    }
    CScopedGdiObject(const CScopedGdiObject&) = delete;
    CScopedGdiObject& operator=(const CScopedGdiObject&) = delete;
    H Get() const { return m_h; }
    operator H() const { return m_h; }

private:
    H m_h;
};

// A window's DC (GetDC / GetWindowDC): ReleaseDC at the end.
class CScopedWindowDC
{
public:
    CScopedWindowDC(HWND hWnd, HDC hDC) : m_hWnd(hWnd), m_hDC(hDC) {}
    ~CScopedWindowDC()
    {
        if (m_hDC != nullptr)
            ::ReleaseDC(m_hWnd, m_hDC);
    }
    CScopedWindowDC(const CScopedWindowDC&) = delete;
    CScopedWindowDC& operator=(const CScopedWindowDC&) = delete;
    HDC Get() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// A DC of our own (CreateCompatibleDC / CreateDC): DeleteDC at the end.
class CScopedCreatedDC
{
public:
    explicit CScopedCreatedDC(HDC hDC) : m_hDC(hDC) {}
    ~CScopedCreatedDC()
    {
        if (m_hDC != nullptr)
            ::DeleteDC(m_hDC);
    }
    CScopedCreatedDC(const CScopedCreatedDC&) = delete;
    CScopedCreatedDC& operator=(const CScopedCreatedDC&) = delete;
    HDC Get() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
};

// A kernel handle: CloseHandle at the end (null and INVALID_HANDLE_VALUE: nothing).
class CScopedHandle
{
public:
    explicit CScopedHandle(HANDLE h = nullptr) : m_h(h) {}
    ~CScopedHandle()
    {
        if (m_h != nullptr && m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    HANDLE Get() const { return m_h; }
    operator HANDLE() const { return m_h; }

private:
    HANDLE m_h;
};
