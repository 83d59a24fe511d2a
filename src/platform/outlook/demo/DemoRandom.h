#pragma once

#include <QtGlobal>
#include <cstddef>
#include <random>
#include <span>

namespace demo {

// The generator's source of chance. The Mersenne Twister's output is fixed by
// the C++ standard, but the standard distributions are not (they differ
// between library versions), so the ranges are drawn here: the same seed
// gives the same data with any compiler.
//
// Every item draws from a stream of its own, keyed by the seed, what is being
// made and its number, so item n is the same whatever is made before it.
class Random
{
public:
    Random(quint64 seed, quint32 stream, quint64 index)
        : m_engine(quint32(mix(mix(mix(seed) ^ stream) ^ index)))
    {}

    quint32 next() { return quint32(m_engine()); }
    // 0 to n - 1 (n > 0), by multiplying into the range: the bias is far
    // below anything a reader of demo data could notice.
    int below(int n) { return int((quint64(next()) * quint64(n)) >> 32); }
    // low to high, both included.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }

    template <typename T> const T& pick(std::span<const T> list)
    {
        return list[size_t(below(int(list.size())))];
    }

    // SplitMix64's finaliser: spreads neighbouring keys over the whole range.
    static quint64 mix(quint64 x)
    {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }

private:
    std::mt19937 m_engine;
};

} // namespace demo
