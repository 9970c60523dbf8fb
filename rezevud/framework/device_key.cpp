// The device's Pelgram encryption key in the plan file: a stored secret
// (stored_secret.h), so plans that kept it in clear still read.
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

namespace {

constexpr const char16_t* key_attribute = u"pelgram-encryption-key";

} // namespace

void DeviceBase::write_protected_key(Xml::Element& element) const
{
    write_secret(element, key_attribute, pelgram_encryption_key);
}

void DeviceBase::read_protected_key(Xml::Element& element)
{
    pelgram_encryption_key = read_secret(element, key_attribute);
}

bool DeviceBase::has_unreadable_secret() const
{
    if (pelgram_encryption_key.is_unreadable())
        return true;
    for (const auto& stack : stacks)
        for (const auto& member : stack->get_members())
            if (member->has_unreadable_secret())
                return true;
    return false;
}

} // namespace Tev::Rezevud
