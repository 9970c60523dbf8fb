#include "apps/plotwise/core/warnings_page.h"

#include "rezevud/model/model.h"

namespace Plotwise {

void write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body)
{
    using Tev::Html::Text;
    for (const auto& station : model.get_stations()) {
        Tev::SharedPtr<Tev::Html::List> list;
        for (const auto& device : station->get_devices())
            for (const StrAsc* warning : device->get_warnings()) {
                if (!list) {
                    body.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(station->get_name(), "b")));
                    list = Tev::SharedPtr<Tev::Html::List>::make();
                }
                list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(*warning)));
            }
        if (list)
            body.add_tag(list);
    }
}

} // namespace Plotwise
