// The RS-232 page's editor of the Pelgram neighbour ranges, without the
// toolkit: the ranges (merged as Tev::RangeList merges them), the selected
// row, whether Add/Change and Remove are allowed, and the button's label.
// Change takes out only the selected row's range before it adds Begin..End
// (ranges it overlaps merge with it). The ranges come from, and go back to,
// a repeating setting of (begin, end) pairs; an Add that would need more
// repeats than the setting holds is refused and changes nothing.
#pragma once

#include "foundation/int_types.h"
#include "foundation/range_list.h"
#include "tunevo/settings/setting.h"

#include <utility>
#include <vector>

namespace DevYv {

class NeighbourEditor {
public:
    enum class Outcome { ignored, done, too_many };

    // The most ranges the setting keeps; none as long as it is not set.
    void set_limit(uint4 most) { limit = most; }
    uint4 get_limit() const { return limit; }

    // The setting's pairs, in order; a pair whose end is below its begin
    // wraps through the largest value its end component takes (top) to 0.
    // The selection goes.
    void load(const Tev::Tunevo::Setting& setting);
    // The setting emptied (when it repeats), then one pair per range in
    // ascending order.
    void store(Tev::Tunevo::Setting& setting) const;

    // Begin or End edited: both buttons allowed when begin <= end.
    void begin_end_changed(uint4 begin, uint4 end);
    // A row of the list selected: the button reads Change; the range's
    // bounds are what Begin and End should show.
    Tev::RangeList::Range select(int row);
    void deselect();
    // Add, or Change of the selected row; nothing when end < begin.
    Outcome add_or_change(uint4 begin, uint4 end);
    // Begin..End taken out of every range.
    void remove(uint4 begin, uint4 end);

    const Tev::RangeList& get_ranges() const { return ranges; }
    std::vector<std::pair<uint4, uint4>> rows() const;
    int get_selected() const { return selected; }
    bool reads_change() const { return change_label; }
    bool get_add_allowed() const { return add_allowed; }
    bool get_remove_allowed() const { return remove_allowed; }

private:
    // After the list was rebuilt: without a selected row Add is allowed.
    void refreshed();

    Tev::RangeList ranges;
    int selected = -1;
    bool change_label = false;
    bool add_allowed = false;
    bool remove_allowed = false;
    uint4 limit = 0xFFFFFFFFu;
};

// The largest value a neighbours setting's end component takes.
uint4 neighbour_top(const Tev::Tunevo::Setting& setting);

} // namespace DevYv
