#include "rezevud/framework/device_creator.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// Function-local, so that a static library drops nothing and the registry
// is there whatever order the program's statics are built in.
DeviceCreator::registry_type& creator_registry()
{
    static DeviceCreator::registry_type registry;
    return registry;
}

// Category codes and the text ids of their names (the ids do not follow
// the codes; code 6 does not exist).
struct CategoryText {
    int4 code;
    uint4 text_id;
};

const CategoryText category_texts[] = {
    {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 5}, {7, 6}, {8, 10}, {9, 8}, {10, 9}, {11, 11}, {12, 12},
};

} // namespace

DeviceCreator::DeviceCreator(uint4 type_code, const StrAsc& model_name) : type_code(type_code), model_name(model_name)
{
}

wxImage DeviceCreator::get_large_image() const
{
    wait_for_small_pictures();
    if (!large_image.IsOk())
        large_image = get_image();
    return large_image;
}

wxImage DeviceCreator::get_small_image() const
{
    wait_for_small_pictures();
    if (small_image.IsOk())
        return small_image;
    wxImage large = get_large_image();
    if (large.IsOk()) {
        // A picture narrower than three pixels would scale to nothing, which
        // the toolkit refuses: one pixel is the least.
        int width = std::max(1, large.GetWidth() * 24 / 64);
        int height = std::max(1, large.GetHeight() * 24 / 64);
        small_image = large.Scale(width, height, wxIMAGE_QUALITY_HIGH);
    }
    return small_image;
}

bool DeviceCreator::register_creator(std::unique_ptr<DeviceCreator> creator)
{
    if (!creator)
        throw std::invalid_argument("no device creator to register");
    uint4 code = creator->get_type_code();
    return creator_registry().emplace(code, std::move(creator)).second;
}

const DeviceCreator::registry_type& DeviceCreator::registry()
{
    return creator_registry();
}

DeviceCreator& DeviceCreator::find(uint4 type_code)
{
    auto found = creator_registry().find(type_code);
    if (found == creator_registry().end())
        throw std::invalid_argument("Invalid device ID");
    return *found->second;
}

SharedPtr<DeviceBase> DeviceCreator::make_device(uint4 type_code, uint4 id)
{
    auto found = creator_registry().find(type_code);
    if (found == creator_registry().end())
        return SharedPtr<DeviceBase>();
    return found->second->create_device(id);
}

const DeviceCreator::categories_type& DeviceCreator::categories()
{
    static const categories_type names = [] {
        categories_type made;
        for (const auto& row : category_texts)
            made.emplace(row.code, text(section_device_factory, row.text_id));
        return made;
    }();
    return names;
}

} // namespace Tev::Rezevud
