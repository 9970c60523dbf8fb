#include "rezevud/framework/device_base.h"

namespace Tev::Rezevud {

void DeviceBase::write_protected_key(Xml::Element& element) const
{
    (void)element;
}

void DeviceBase::read_protected_key(Xml::Element& element)
{
    (void)element;
}

} // namespace Tev::Rezevud
