// Mutation of test inputs for the fuzz drivers: a small deterministic generator and one mutator
// (byte flips, truncations, insertions, copies, splices, boundary values in counts and lengths).
// Header only and without dependencies, so every test program can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// xorshift64*, the same sequence on every platform.
class Rng
{
public:
    explicit Rng(uint64_t seed) : m_s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next()
    {
        m_s ^= m_s >> 12;
        m_s ^= m_s << 25;
        m_s ^= m_s >> 27;
        return m_s * 2685821657736338717ull;
    }
    size_t Below(size_t n) { return n ? (size_t)(Next() % n) : 0; }

private:
    uint64_t m_s;
};

// Values that break counts and lengths: zero, one, the ends of the signed and unsigned ranges.
inline uint32_t BoundaryValue(Rng& rng)
{
    static const uint32_t values[] = {0u,          1u,          2u,          0x7Fu,      0x80u,   0xFFu,
                                      0x100u,      0x7FFFu,     0x8000u,     0xFFFEu,    0xFFFFu, 0x10000u,
                                      0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    return values[rng.Below(sizeof values / sizeof values[0])];
}

// One to eight changes to a copy of in. Tokens (may be empty) are format words inserted whole;
// seeds give pieces for splicing.
inline std::string Mutate(const std::string& in, const std::vector<std::string>& seeds, Rng& rng,
                          const std::vector<std::string>& tokens = {})
{
    std::string s = in;
    int n = 1 + (int)rng.Below(8);
    for (int k = 0; k < n; k++) {
        size_t pos = rng.Below(s.size() + 1);
        switch (rng.Below(9)) {
            case 0:
                if (!s.empty())
                    s[rng.Below(s.size())] = (char)rng.Below(256);
                break;
            case 1:
                if (!tokens.empty())
                    s.insert(pos, tokens[rng.Below(tokens.size())]);
                else
                    s.insert(pos, 1, (char)rng.Below(256));
                break;
            case 2:
                if (pos < s.size())
                    s.erase(pos, 1 + rng.Below(16));
                break;
            case 3:
                if (pos < s.size()) {
                    size_t len = 1 + rng.Below(32);
                    s.insert(rng.Below(s.size() + 1), s.substr(pos, len));
                }
                break;
            case 4: s.resize(rng.Below(s.size() + 1)); break;
            case 5:
                if (!seeds.empty()) {
                    const std::string& other = seeds[rng.Below(seeds.size())];
                    size_t from = rng.Below(other.size() + 1);
                    s.insert(pos, other.substr(from, rng.Below(64)));
                }
                break;
            case 6: {
                // a count or length overwritten in place, 1, 2 or 4 bytes little-endian
                uint32_t v = BoundaryValue(rng);
                size_t width = (size_t)1 << rng.Below(3);
                if (s.size() >= width) {
                    size_t at = rng.Below(s.size() - width + 1);
                    for (size_t b = 0; b < width; b++)
                        s[at + b] = (char)(v >> (8 * b));
                }
                break;
            }
            case 7:
                // the same as text, for formats that write numbers in digits
                s.insert(pos, std::to_string(rng.Below(2) ? (int64_t)(int32_t)BoundaryValue(rng)
                                                          : (int64_t)BoundaryValue(rng)));
                break;
            default:
                if (!s.empty())
                    s[rng.Below(s.size())] ^= (char)(1 << rng.Below(8));
                break;
        }
    }
    return s;
}

} // namespace fuzz
