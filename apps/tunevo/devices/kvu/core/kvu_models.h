// The current-series logger types' own facts and rules, as plain values: the
// window classes of the family ask these, so every per-model answer is one
// table row or one function here.
#pragma once

#include "apps/tunevo/manage_os/os_state.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "tunevo/library/common_setting_map.h"

#include <deque>
#include <span>

namespace DevKvu {

using Tev::StrAsc;

enum class Model { kv2700, kv2700x, kv4700, kv690, kv9, kv380, torvex12, torvex4, torvex7, kv640 };

// Which table turns the pages' common setting identifiers into the model's.
using SettingMap = Tev::Tunevo::CommonSettingMap;

// The three groups whose component positions and texts differ.
enum class Family {
    main,      // KV2700X, KV9 and the TORVEX models
    older,     // KV2700, KV4700, KV380
    kv6xx,     // KV690, KV640
};

struct ModelFacts {
    Model model;
    const char* model_name;
    const char* section;            // string section of the model's texts
    int4 device_type_code;          // the data-collection server's code
    SettingMap map;
    uint2 extra_goes_setting;       // tried after the map's for the GOES page at major 5; 0 none
    uint4 port_count;
    bool port_configuration;
    bool vw_diagnostics;
    bool manage_os_page;
    const char* stop_program_from;  // lowest running version whose program is stopped; null: always
    Family family;
};

// Every model, in the order the type tree lists them.
std::span<const ModelFacts> all_models();
const ModelFacts& model_facts(Model model);

// The base section "DevKvu::KvuBase".
enum KvuBaseText : uint4 {
    kvu_deployment = 1,
    kvu_vw_diagnostics = 2,
    kvu_vw_offline_analysis = 3,
    kvu_tcp_os_send = 4,
    kvu_send_os = 5,
    kvu_manage_os = 6,
};
const Tev::LocalStringLoader& kvu_base_strings();
// The model's own section: text 1 its file filter, text 2 its Send OS
// notice (older models) or the Wi-Fi power note (KV690, KV640), text 3 the
// data-recovery condition (KV4700, KV380).
enum KvuModelText : uint4 {
    kvu_model_os_filter = 1,
    kvu_model_notice = 2,
    kvu_model_recovery_condition = 3,
};
const Tev::LocalStringLoader& kvu_model_strings(Model model);
// Registers every section of the family (called once at program start).
void register_kvu_strings();

StrAsc os_file_filter(Model model);
// What the Send OS page shows over an IP connection.
StrAsc tcp_os_send_message(Model model);
// The extra item of the data-recovery wizard's conditions; empty for most.
StrAsc data_recovery_condition(Model model);

// The main frame's backup, restore and data-recovery commands: the KV690
// and KV640 always offer them, the others once the settings were read.
bool supports_logger_backup(Model model, bool settings_read);

// Program files hold ".dld" or the model's program extension anywhere in the
// name (letter case aside); a KV640 name must end in one of its extensions.
bool is_program_file(Model model, const StrAsc& file_name);
// Operating-system files hold ".obj" (letter case aside).
bool is_os_file(const StrAsc& file_name);

// The service kinds of the network-services setting.
enum NetworkService : int4 { service_http = 0, service_https = 1, service_ftp = 2, service_telnet = 3, service_ping = 4 };
// The position of the service's switch among the setting's components, or -1
// when the model has none (or the kind is unknown).
int4 network_service_index(Model model, int4 service);

// The positions of the PPP fields among the PPP setting's components.
struct PppIndices {
    int4 config;
    int4 ip;
    int4 user;
    int4 password;
    int4 dial_string;
    int4 dial_response;
};
PppIndices ppp_indices(Model model);

// One operating-system component of a logger, as the manage-operating-system
// page keeps it (the beta flag: its build is not "Std"; the daughter flag: a
// second component beside the main system).
using ManageOsHelpers::OsRecord;
using OsRecords = std::deque<OsRecord>;

// Appends what the version setting's text tells: the main system
// ("NAME.BUILD.VERSION") and a second component after white space
// ("NAME.VERSION", or "NAME.boot" for version 0.0). Text that does not follow
// the pattern adds fewer records, never an error.
void parse_os_versions(OsRecords& versions, const StrAsc& text);
// The KV690 and KV640 form, one record under the model's name: the build and
// version after the first "." (after a "-" and the "." behind it, when the
// "-" comes first).
void parse_kv6xx_os_version(OsRecords& versions, const StrAsc& text, const char* model_name);
// The parse the model uses.
void parse_model_os_versions(Model model, OsRecords& versions, const StrAsc& text);
// The Wi-Fi module's record of a KV690 or KV640 from its version setting's
// text: without a version it carries the model's power note.
OsRecord wifi_os_version(Model model, const StrAsc& text);

// Whether the logger's program is stopped before an operating system is
// sent to a logger that runs this version.
bool must_stop_program_for_os(Model model, const Tev::VersionNumber& running);

} // namespace DevKvu
