#include "apps/plotwise/core/warnings_page.h"

#include "rezevud/model/model.h"

#include <string>
#include <vector>

namespace Plotwise {

WarningsPageCount write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body, std::size_t max_texts)
{
    using Tev::Html::Text;
    WarningsPageCount count;
    std::vector<StrAsc> port_warnings;
    for (const auto& station : model.get_stations()) {
        Tev::SharedPtr<Tev::Html::List> list;
        // Warnings are plain text: escaped here, where they become HTML.
        auto add = [&](const StrAsc& warning) {
            if (++count.total > max_texts)
                return;
            ++count.listed;
            if (!list) {
                body.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(station->get_name(), "b")));
                list = Tev::SharedPtr<Tev::Html::List>::make();
            }
            list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(warning)));
        };
        for (const auto& device : station->get_devices()) {
            for (const StrAsc* warning : device->get_warnings())
                add(*warning);
            port_warnings.clear();
            device->list_port_warnings(port_warnings);
            for (const StrAsc& warning : port_warnings)
                add(warning);
        }
        if (list)
            body.add_tag(list);
    }
    if (count.total > count.listed) {
        StrAsc note = StrAsc("Only the first ") + StrAsc(std::to_string(count.listed).c_str()) + " of " +
                      StrAsc(std::to_string(count.total).c_str()) + " warnings are listed.";
        body.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(note, "p")));
    }
    return count;
}

} // namespace Plotwise
