// DeviceCatalogue: the device types Tunevo can configure, in registration
// order until the first sync with the device library, by model name after.
// A template over the device class so that its rules run without the
// toolkit; the program holds one catalogue of its Device.
#pragma once

#include "apps/tunevo/devices/core/device_base.h"
#include "tunevo/library/library_manager.h"

#include <functional>
#include <list>
#include <string_view>

namespace Tev::Tunevo {

// Model names in order of their UTF-16 code units; a prefix comes first.
inline bool model_name_less(const StrUni& a, const StrUni& b)
{
    return std::u16string_view(a.c_str(), a.length()) < std::u16string_view(b.c_str(), b.length());
}

// What a description that no registered class claims is listed as, by its
// config protocol: a type of the base class, a Pelgram logger type, or none.
enum class GenericKind { plain, pelgram, none };
inline GenericKind generic_kind_of(int config_protocol)
{
    switch (config_protocol) {
    case DeviceDesc::protocol_tunevo:
    case DeviceDesc::protocol_qs7xx:
    case DeviceDesc::protocol_at_commands:
    case DeviceDesc::protocol_none:
        return GenericKind::plain;
    case DeviceDesc::protocol_pelgram:
        return GenericKind::pelgram;
    default:
        return GenericKind::none;
    }
}

template <typename DeviceT>
class DeviceCatalogue {
public:
    using handle = SharedPtr<DeviceT>;
    using list_type = std::list<handle>;
    // Makes the type for a description that no registered class claims;
    // null when that protocol gets none.
    using generic_maker = std::function<handle(const DeviceDesc&)>;

    void register_device_type(handle device) { types.push_back(std::move(device)); }

    // Gives each type the library's folder, binds it to its description
    // (one it claims) and drops the
    // types left without one that need one; adds a generic type for each description nobody
    // claims (leaving out excluded ones, and factory-only ones in factory
    // mode); then sorts by model name, keeping equal names in their order.
    void sync(const LibraryManager& library, bool factory, const generic_maker& make_generic)
    {
        for (auto it = types.begin(); it != types.end();) {
            auto& device = *it;
            device->set_library_folder(library.get_folder());
            auto found = library.find_model(device->get_model_name().to_utf8());
            if (found == library.end() || !device->claims_description(**found)) {
                if (device->needs_description()) {
                    it = types.erase(it);
                    continue;
                }
            } else if (device->get_desc() != *found) {
                device->set_description(*found);
            }
            ++it;
        }
        for (const auto& desc : library) {
            if (factory && desc->get_factory_only())
                continue;
            if (desc->get_exclude() || is_bound(desc))
                continue;
            if (handle made = make_generic ? make_generic(*desc) : handle()) {
                made->set_library_folder(library.get_folder());
                made->set_description(desc);
                types.push_back(std::move(made));
            }
        }
        types.sort([](const handle& a, const handle& b) { return model_name_less(a->get_model_name(), b->get_model_name()); });
    }

    // The first type whose model name is exactly the text.
    handle find_model(const StrUni& model) const
    {
        for (const auto& device : types)
            if (std::u16string_view(device->get_model_name().c_str(), device->get_model_name().length()) ==
                std::u16string_view(model.c_str(), model.length()))
                return device;
        return handle();
    }

    const list_type& get_types() const { return types; }
    typename list_type::const_iterator begin() const { return types.begin(); }
    typename list_type::const_iterator end() const { return types.end(); }
    void clear() { types.clear(); }

private:
    bool is_bound(const SharedPtr<DeviceDesc>& desc) const
    {
        for (const auto& device : types)
            if (device->get_desc() == desc)
                return true;
        return false;
    }

    list_type types;
};

} // namespace Tev::Tunevo
