/*
 * Ties each device family of the type table to the C++ class that builds its devices, and hands
 * over the English texts those classes show. The type table is set up first, then the text rows
 * are added, then one factory is bound per family. The factories come from two templates, which
 * differ only in whether the constructor receives the type code.
 */
#include "rezevud/models/serial/serial_models.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/serial/dev_bq250.h"
#include "rezevud/models/serial/dev_lf330.h"
#include "rezevud/models/serial/dev_lf350.h"
#include "rezevud/models/serial/dev_lf47.h"
#include "rezevud/models/serial/dev_short_haul.h"
#include "rezevud/models/serial/dev_ub760.h"

namespace Tev::Rezevud {

namespace {

using Row = LocalStringLoader::EnglishRow;

// A row with id 0 and null text closes each of these tables.
const Row ub760_texts[] = {
    {2, "<p>The operating system of the UB760 must be version four or newer in order to supportSDC10 or SDC11</p>",
     nullptr},
    {3,
     "<p>The operating system of the UB760 must be version four or newer in order to support the QR I/O ME Master "
     "interface with the Pelgram network protocol.</p>",
     nullptr},
    {0, nullptr, nullptr},
};

const Row lf330_texts[] = {
    {2, "The LF330 carries one protocol at a time, but its links use %1%.", "%1%: the protocols, comma separated"},
    {0, nullptr, nullptr},
};

// Row 2 is kept with the others though nothing shows it.
const Row lf47b_texts[] = {{2, "Cannot create the specified stack", nullptr}, {0, nullptr, nullptr}};

const Row short_haul_texts[] = {
    {2, "short haul", "the name of the modem's line port"},
    {3, "Set switch for %1%:%2%", "%1%: station, %2%: device"},
    {4, "<p>Set the switch to DCE</p>", nullptr},
    {5, "<p>Set the switch to DTE</p>", nullptr},
    {0, nullptr, nullptr},
};

// For classes that stand for a single type: the code is taken only to match the factory signature,
// then dropped.
template <typename Device>
SharedPtr<DeviceBase> make_one(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new Device(id));
}

// For classes that serve several types and choose by the code, as DevLf47 does for 15, 46, 52 and
// 53.
template <typename Device>
SharedPtr<DeviceBase> make_typed(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new Device(type_code, id));
}

} // namespace

void register_serial_models()
{
    register_device_types();
    // add_device_texts keeps a row already there: a second call adds nothing.
    add_device_texts("UB760", ub760_texts);
    add_device_texts("LF330", lf330_texts);
    add_device_texts("LF47B", lf47b_texts);
    // The family name is the key for the texts as well as the factory, so both calls need the same
    // string.
    add_device_texts("Tev::Rezevud::DevShortHaul", short_haul_texts);
    bind_device_family("UB760", make_one<DevUb760>);
    bind_device_family("LF330", make_one<DevLf330>);
    bind_device_family("LF350", make_one<DevLf350>);
    bind_device_family("LF47B", make_typed<DevLf47>);
    bind_device_family("Tev::Rezevud::DevShortHaul", make_one<DevShortHaul>);
    bind_device_family("BQ250", make_typed<Bq250>);
}

} // namespace Tev::Rezevud
