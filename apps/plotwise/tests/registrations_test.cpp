// The planner's start registers the device types with the models of the
// families it has: a plan's GX8xx module, other cellular modem, KVx700
// dataloggers and their modules and server computer are those models, not
// the framework's placeholder.
#include "apps/plotwise/registrations/registrations.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/models/cellular/dev_cellular.h"
#include "rezevud/models/cellular/dev_gx8xx.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/phone/phone_modem.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/models/repeaterradio/dev_jx293.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "rezevud/models/bz4xx/dev_bz4xx.h"
#include "rezevud/models/dx370/dev_dx370.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "rezevud/models/genericradio/generic_radio.h"
#include "rezevud/models/goes/goes_radio.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Rezevud;

// Each test here registers the program texts and then the device types for itself, so it can run
// alone or in any order, and repeated registration within one process has to be harmless.
// make_device returns the base type; the dynamic_cast gives null for any other class, so a
// non-null result proves which model was registered.
TEST(PlotwiseRegistrations, TheCellularFamiliesMakeTheirModels)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    Tev::SharedPtr<DeviceBase> module = DeviceCreator::make_device(gx8xx_type_code, 1);
    EXPECT_NE(dynamic_cast<DevGx8xx*>(module.get_rep()), nullptr);
    Tev::SharedPtr<DeviceBase> modem = DeviceCreator::make_device(cellular_type_code, 2);
    EXPECT_NE(dynamic_cast<DevCellular*>(modem.get_rep()), nullptr);
    // Registering again changes nothing.
    Plotwise::register_device_types();
    // The temporary shared pointer lives to the end of the full expression, so the raw pointer is
    // still valid when it is compared. The checks that keep no named device depend on this.
    EXPECT_NE(dynamic_cast<DevGx8xx*>(DeviceCreator::make_device(gx8xx_type_code, 3).get_rep()), nullptr);
}

TEST(PlotwiseRegistrations, TheKvx700FamiliesMakeTheirModels)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    // Six type codes share one model class. The second argument becomes 11 to 14, 24 and 46, so it
    // differs for each device, and the streamed type names the code that failed.
    for (uint4 type : {1u, 2u, 3u, 4u, 14u, 36u})
        EXPECT_NE(dynamic_cast<DevKvx700*>(DeviceCreator::make_device(type, 10 + type).get_rep()), nullptr) << type;
    EXPECT_NE(dynamic_cast<DevYv340*>(DeviceCreator::make_device(yv340_type_code, 1).get_rep()), nullptr);
    // Two type codes are served by one class here, so the cast proves the family but not which of
    // the two codes the device carries.
    EXPECT_NE(dynamic_cast<DevYv340*>(DeviceCreator::make_device(yv360_type_code, 2).get_rep()), nullptr);
    EXPECT_NE(dynamic_cast<DevTpd300*>(DeviceCreator::make_device(tpd300_type_code, 3).get_rep()), nullptr);
}

TEST(PlotwiseRegistrations, TheKv2700xRowMakesItsModel)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    Tev::SharedPtr<DeviceBase> made = DeviceCreator::make_device(kv2700x_type_code, 4);
    EXPECT_NE(dynamic_cast<DevKv2700x*>(made.get_rep()), nullptr);
    // The class is not the only thing checked: the device must also call itself by the name of its
    // own row.
    EXPECT_EQ(made->get_model_name(), "KV2700X");
}

TEST(PlotwiseRegistrations, TheTorvex7RowsMakeTheirModel)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    // Both codes lead to the same class. The type is streamed because the two failures would
    // otherwise read alike.
    for (uint4 type : {99u, 100u}) {
        Tev::SharedPtr<DeviceBase> made = DeviceCreator::make_device(type, 5);
        EXPECT_NE(dynamic_cast<DevTorvex7*>(made.get_rep()), nullptr) << type;
    }
}

// The server computer needs a registered model too. A placeholder would also be a device, and only
// the cast tells the two apart.
TEST(PlotwiseRegistrations, TheServerComputerIsItsModel)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    EXPECT_NE(dynamic_cast<DevHarvex*>(DeviceCreator::make_device(harvex_type_code, 1).get_rep()), nullptr);
}

// Each of the two codes has a class of its own, so each is cast to a different model.
TEST(PlotwiseRegistrations, TheNetworkLinksAreTheirModels)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    EXPECT_NE(dynamic_cast<DevYv520*>(DeviceCreator::make_device(yv520_type_code, 1).get_rep()), nullptr);
    EXPECT_NE(dynamic_cast<DevYv310*>(DeviceCreator::make_device(yv310_type_code, 2).get_rep()), nullptr);
}

TEST(PlotwiseRegistrations, TheJx293AndJx294AreTheirModel)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    EXPECT_NE(dynamic_cast<DevJx293*>(DeviceCreator::make_device(jx293_type_code, 1).get_rep()), nullptr);
    // The second code is expected to give the class named after the first, since one model covers
    // both radios.
    EXPECT_NE(dynamic_cast<DevJx293*>(DeviceCreator::make_device(jx294_type_code, 2).get_rep()), nullptr);
}

TEST(PlotwiseRegistrations, ThePeripheralsAreTheirModels)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    EXPECT_NE(dynamic_cast<DevPv820*>(DeviceCreator::make_device(pv820_type_code, 1).get_rep()), nullptr);
    for (uint4 type : {bz410_type_code, bz417_type_code, bz422_type_code, bz428_type_code}) {
        Tev::SharedPtr<DeviceBase> made = DeviceCreator::make_device(type, 2);
        // Asserted and not merely expected, because the next line uses the device and a null
        // pointer there would end the program instead of failing one test.
        ASSERT_NE(dynamic_cast<DevBz4xx*>(made.get_rep()), nullptr) << type;
        // One class stands for four codes, so the device must also remember the code it was made
        // from.
        EXPECT_EQ(made->get_type_code(), type);
    }
    EXPECT_NE(dynamic_cast<DevDx370*>(DeviceCreator::make_device(dx370_type_code, 3).get_rep()), nullptr);
}

TEST(PlotwiseRegistrations, ThePhoneModemsAreTheirModel)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    // Five codes and one model. Each device is kept in a named pointer only for the length of its
    // pass through the loop.
    for (uint4 type : {18u, 19u, 20u, 21u, 45u}) {
        Tev::SharedPtr<DeviceBase> made = DeviceCreator::make_device(type, 6);
        EXPECT_NE(dynamic_cast<DevPhoneModem*>(made.get_rep()), nullptr) << type;
    }
}

TEST(PlotwiseRegistrations, TheThirdPartyRadioAndTheTransmittersAreTheirModels)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    EXPECT_NE(dynamic_cast<DevGenericRadio*>(DeviceCreator::make_device(generic_radio_type_code, 7).get_rep()),
              nullptr);
    // The two transmitter codes share a class, while the radio above has its own.
    for (uint4 type : {qs746_type_code, qs749_type_code})
        EXPECT_NE(dynamic_cast<GoesRadio*>(DeviceCreator::make_device(type, 8).get_rep()), nullptr) << type;
}

} // namespace
