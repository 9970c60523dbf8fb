// What Tunevo registers at start, by explicit calls in a fixed order (no
// static object registers itself): the device types that exist, in the order
// of the program's device table; the string sections of the shared library,
// of the shared windows ("redorur") and of Tunevo ("tunevo"); the texts the
// modules supply to them. Event identifiers are constants of their classes
// (the CRC-32 of their names) and need no call.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/shell/core/device_catalogue.h"

using DeviceCatalogue = Tev::Tunevo::DeviceCatalogue<Device>;

// The program's one catalogue of device types.
DeviceCatalogue& device_types();

// Appends the device types with a class of their own, in table order.
void register_device_types(DeviceCatalogue& catalogue);

namespace Radios {
// The LF330's place in that list: one DevLf330 handed to the catalogue.
void register_lf330_type(DeviceCatalogue& catalogue);
} // namespace Radios
// Registers every string section and supplies every module's texts.
void register_tunevo_strings();
// Both, in that order: the program's start.
void register_tunevo();

// The type listed for a description that no registered class claims: a
// plain device type for the Tunevo, satellite-transmitter, AT-command and
// no protocol; none for Pelgram descriptions, whose logger type is not
// built yet, and for unknown protocols.
DeviceCatalogue::handle make_generic_device(const Tev::Tunevo::DeviceDesc& desc);
