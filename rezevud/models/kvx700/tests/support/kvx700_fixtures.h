// What the KVx700 tests share: the library the summaries are made from
// while a Kvx700SummaryLibrary lives, the shipped one or, to show a
// description that lacks a setting, the family's three summary
// descriptions (device types 12, 15 and 18, catalogue 5) in a library of
// their own; and a peer device with a partner port for each connector of
// the datalogger.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/framework/device_base.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// The description of one summary device type; without_id leaves that
// setting out (0: none).
std::string kvx700_summary_description(uint2 device_type, uint2 without_id = 0);

class Kvx700SummaryLibrary {
public:
    // The shipped library; with missing_in_12, the three descriptions of
    // their own with that setting left out of type 12's.
    explicit Kvx700SummaryLibrary(uint2 missing_in_12 = 0);
    ~Kvx700SummaryLibrary();
    Kvx700SummaryLibrary(const Kvx700SummaryLibrary&) = delete;
    Kvx700SummaryLibrary& operator=(const Kvx700SummaryLibrary&) = delete;

    Tev::Testing::TempDir dir;
    SharedPtr<Tunevo::LibraryManager> library;
};

// The identifiers of the summary's settings, in order.
std::vector<uint2> summary_ids(const Tunevo::ConfigSummary& summary);
// One setting's components in their plain text forms, joined by "|"
// ("" when the summary lacks it: see has_setting).
std::string summary_value(const Tunevo::ConfigSummary& summary, uint2 id);
bool has_setting(const Tunevo::ConfigSummary& summary, uint2 id);

// The peer (type 1211, a Pelgram device): one port for each connector of
// the datalogger, each with the partner layer and (but the bridges) a
// Pelgram layer; ports with a PPP layer over RS-232 and over QR I/O SDC7's
// partner.
inline constexpr uint4 kvx700_peer_type = 1211;
namespace PeerPort {
inline constexpr int4 rs232 = 1, me = 2, sdc7 = 3, sdc8 = 4, sdc10 = 5, sdc11 = 6, ym560 = 7, ym580 = 8;
inline constexpr int4 bridge1 = 9, bridge2 = 10, ppp_rs232 = 11, ppp_sdc7 = 12, rs232_second = 13;
} // namespace PeerPort

// A serial hub (type 1212, no Pelgram device) with eight RS-232 ports that
// passes Pelgram traffic between any two of them: the devices on its
// ports are each other's Pelgram neighbours.
inline constexpr uint4 kvx700_hub_type = 1212;

// Registers the peer and the hub (idempotent).
void register_kvx700_peer();

} // namespace Tev::Rezevud::Testing
