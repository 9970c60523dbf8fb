// A datalogger model of our own built from the kit alone (DevKitProbe,
// type 1030, a TCP/IP host): an RS-232 connector shared by its RS-232, PPP,
// GX8xx and GOES ports, a second one with RS-232, PPP and GX8xx ports (one
// PPP and one GX8xx layer for both), a terminal wired as RS-232 or RS-485, an Ethernet TCP server and client stacks made on
// demand, the family operations of a current datalogger, and summaries of
// the probe description. Also the probe description in a library of its
// own, set as the summaries' library while a KitLibrary lives.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <vector>

namespace Tev::Rezevud {

namespace Testing {

inline constexpr uint4 kit_probe_type = 1030;
// The same probe keeping only the activities it starts (map type 40).
inline constexpr uint4 kit_source_only_type = 1031;
// The probe description's device type and catalogue version.
inline constexpr uint2 kit_summary_type = 4711;
inline constexpr uint1 kit_summary_version = 5;

// Port types of the probe.
inline constexpr int4 kit_rs232_port = 1;
inline constexpr int4 kit_ppp_port = 2;
inline constexpr int4 kit_gx_port = 3;
inline constexpr int4 kit_goes_port = 4;
inline constexpr int4 kit_server_port = 5;
inline constexpr int4 kit_client_port = 21;
inline constexpr int4 kit_com2_port = 6;
inline constexpr int4 kit_com2_ppp_port = 7;
inline constexpr int4 kit_com2_gx_port = 8;
inline constexpr int4 kit_comc_rs232_port = 9;
inline constexpr int4 kit_comc_rs485_port = 10;

// One setting of each value form: 6 u16, 7 i32, 17 u32, 37 neighbour list,
// 49 u32, 50 file list, 55 u32, 56 a u32 and six texts, 80 a u16 of 1 to 100, 340 text, 349 three
// i32, 400 text, 401 i32.
const char* kit_probe_description();

class KitLibrary {
public:
    KitLibrary();
    ~KitLibrary();
    KitLibrary(const KitLibrary&) = delete;
    KitLibrary& operator=(const KitLibrary&) = delete;

    Tev::Testing::TempDir dir;
    SharedPtr<Tunevo::LibraryManager> library;
};

class DevKitProbe : public DataloggerHost, public TunevoDevice, public Gx800ConfigMaker {
public:
    DevKitProbe(uint4 type_code, uint4 id);

    Rs232StackMember& rs232() const { return *rs232_member; }
    PPPStackMember& ppp() const { return *ppp_member; }
    Gx800StackMember& cell() const { return *cell_member; }
    GoesStackMember& goes() const { return *goes_member; }
    Gx800Interface& cell_interface() const { return *cell_iface; }
    SharedPtr<ProtocolStack> port(int4 type_id) const;

    bool ppp_link_in_use() const override;
    bool is_ip_in_use() const override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;

    // Address (6), the RS-232 port's rate (7) and beacon (17) with its
    // packet limit (49), the received files (50, 55) and the GOES block.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    // 340 and 349 from the cellular interface.
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<Rs232StackMember> com2_member;
    SharedPtr<Rs232StackMember> comc_rs232_member;
    SharedPtr<ProtocolStackMember> comc_rs485_member;
    SharedPtr<ProtocolStackMember> pelgram_member;
    SharedPtr<PPPStackMember> ppp_member;
    SharedPtr<Gx800StackMember> cell_member;
    SharedPtr<GoesStackMember> goes_member;
    Gx800Interface* cell_iface = nullptr;
    std::vector<SharedPtr<ProtocolStack>> ports;
};

// A satellite transmitter of the tests (type 1032): an RS-232 port topped
// by a GOES layer of kind 0, so that a probe's GOES port can be linked.
inline constexpr uint4 kit_transmitter_type = 1032;
inline constexpr int4 kit_transmitter_port = 1;

class DevKitTransmitter : public DeviceBase {
public:
    DevKitTransmitter(uint4 type_code, uint4 id);
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
};

// Registers the probes' types (idempotent).
void register_kit_probe();

} // namespace Testing
} // namespace Tev::Rezevud
