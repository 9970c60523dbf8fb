/*
 * Registers the device types, adds the families' page texts, then binds each family name to one
 * instance of a factory template that builds the matching radio class from a type code and an id.
 */
#include "rezevud/models/ssradio/ssradio_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/ssradio/spread_spectrum_radio.h"

namespace Tev::Rezevud {

namespace {

template <typename Radio>
SharedPtr<DeviceBase> make_radio(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new Radio(type_code, id));
}

} // namespace

void register_ssradio_models()
{
    register_device_types();
    add_spread_spectrum_texts();
    bind_device_family("JX263A", make_radio<DevJx263a>);
    bind_device_family("JX271", make_radio<DevJx271>);
    bind_device_family("RF Spread Spectrum", make_radio<DevSpreadSpectrum>);
}

} // namespace Tev::Rezevud
