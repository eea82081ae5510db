// Reading hexadecimal digits out of a text.
#pragma once

// Value of a hexadecimal digit (either case), -1 for any other character.
inline int HexZiffer(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte written as the two digits at p, -1 when they are not both hexadecimal.
inline int HexPaar(const char* p)
{
    const int h = HexZiffer(p[0]);
    if (h < 0)
        return -1;
    const int l = HexZiffer(p[1]);
    if (l < 0)
        return -1;
    return h * 16 + l;
}
