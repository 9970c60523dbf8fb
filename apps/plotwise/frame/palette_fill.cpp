#include "apps/plotwise/frame/palette_fill.h"

#include "apps/plotwise/core/frame_rules.h"
#include "gui/tool_palette.h"
#include "pictures/toolkit_images.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace Plotwise {

void fill_device_palette(Tev::Gui::ToolPalette::Palette& palette, const StrAsc& filter)
{
    using Tev::Rezevud::DeviceCreator;
    palette.remove_all_categories();
    const auto shown = Tev::Rezevud::palette_categories(DeviceCreator::registry(), DeviceCreator::categories(), filter);
    for (const auto& category : shown) {
        Tev::SharedPtr<Tev::Gui::ToolPalette::Category> added;
        for (const DeviceCreator* creator : category.types) {
            // Types whose family nobody makes yet are not offered.
            if (!type_code_fits(creator->get_type_code()) || !creator->create_device(0))
                continue;
            if (!added)
                added = palette.add_category(category.code, wxString::FromUTF8(category.name.c_str()), wxString(),
                                             category.code);
            const Tev::Pictures::Picture small = creator->get_small_image();
            added->add_tool(int(DeviceCreator::tool_of_type(creator->get_type_code())),
                            small.is_valid() ? wxBitmap(Tev::Pictures::to_image(small)) : wxBitmap(24, 24),
                            wxString::FromUTF8(creator->get_model_name().c_str()),
                            wxString::FromUTF8(creator->get_description().c_str()));
        }
    }
}

} // namespace Plotwise
