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

Tev::Pictures::Picture DeviceCreator::get_large_image() const
{
    wait_for_small_pictures();
    if (!large_image.is_valid())
        large_image = get_image();
    return large_image;
}

Tev::Pictures::Picture DeviceCreator::get_small_image() const
{
    wait_for_small_pictures();
    if (small_image.is_valid())
        return small_image;
    const Tev::Pictures::Picture large = get_large_image();
    if (large.is_valid()) {
        // A picture narrower than three pixels would scale to nothing: one
        // pixel is the least.
        const uint4 width = std::max<uint4>(1, large.width() * 24 / 64);
        const uint4 height = std::max<uint4>(1, large.height() * 24 / 64);
        small_image = large.scaled(width, height);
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
