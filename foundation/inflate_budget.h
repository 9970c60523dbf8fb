// What the entries of a zip archive may inflate to: a small archive can
// declare (or hold) entries that inflate a thousandfold, so the readers of
// the programs' archives hold each entry to one cap and all of them together
// to another. An entry's declared size is checked before it is inflated;
// the bytes read count as they come, since the declared size is only the
// archive's word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tev {

class InflateBudget {
public:
    enum class Verdict { fits, entry_over, total_over };

    InflateBudget(std::size_t entry_cap, std::size_t total_cap) : entry_limit(entry_cap), total_limit(total_cap) {}

    // A new entry that declares this size (negative: unknown). An entry over
    // its cap says entry_over, one past what is left of the whole total_over.
    Verdict begin_entry(std::int64_t declared)
    {
        entry_used = 0;
        if (declared < 0)
            return Verdict::fits;
        if (std::uint64_t(declared) > entry_limit)
            return Verdict::entry_over;
        if (std::uint64_t(declared) > total_limit - total_used)
            return Verdict::total_over;
        return Verdict::fits;
    }
    // Counts count more bytes of the current entry; over a cap nothing is
    // counted and the cap passed is said.
    Verdict take(std::size_t count)
    {
        if (count > entry_limit - entry_used)
            return Verdict::entry_over;
        if (count > total_limit - total_used)
            return Verdict::total_over;
        entry_used += count;
        total_used += count;
        return Verdict::fits;
    }

    std::size_t entry_cap() const { return entry_limit; }
    std::size_t total_cap() const { return total_limit; }
    std::size_t used() const { return total_used; }

private:
    std::size_t entry_limit;
    std::size_t total_limit;
    std::size_t entry_used = 0;
    std::size_t total_used = 0;
};

} // namespace Tev
