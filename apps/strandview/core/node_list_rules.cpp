#include "apps/strandview/core/node_list_rules.h"

#include <algorithm>
#include <numeric>

namespace Strandview {

const std::vector<int4>& node_picture_codes()
{
    static const std::vector<int4> codes = {44, 40, 43, 42, 52, 41, 63, 54, 60, 64, -1, 45, 67, 66, 71, 73, 0};
    return codes;
}

std::string node_list_text(const NodeRecord& record, bool sort_by_name)
{
    std::string address = " [" + std::to_string(record.address) + "] ";
    if (sort_by_name) {
        std::string text;
        if (record.has_device && !record.device_name.empty())
            text = record.device_name + " ";
        return text + address;
    }
    if (record.has_device)
        address += record.device_name + " ";
    return address;
}

int4 node_picture_code(const NodeRecord& record)
{
    if (record.has_device) {
        const auto& codes = node_picture_codes();
        // A record of type -1 is the server's own and shows the server's picture.
        bool listed = std::find(codes.begin(), codes.end(), record.device_type) != codes.end();
        return listed ? record.device_type : 0;
    }
    return record.is_server ? -1 : 0;
}

std::vector<std::size_t> node_list_order(const GraphModel& model, bool sort_by_name)
{
    std::vector<std::size_t> order(model.nodes().size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (sort_by_name) {
        std::vector<std::string> texts;
        for (const GraphNode& node : model.nodes())
            texts.push_back(node_list_text(node.record, true));
        std::stable_sort(order.begin(), order.end(),
                         [&texts](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
    }
    return order;
}

} // namespace Strandview
