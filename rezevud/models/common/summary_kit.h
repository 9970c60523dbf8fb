// What every datalogger's configuration-summary generator shares: the
// device library the summaries are made from (one setter, called by the
// program at start and by the tests), a writer that adds settings by
// identifier and fills their components, the seconds of a Pelgram
// interval, the packet-size limit, the neighbour lists in their three
// forms, the lists of Pelgram/TCP client connections and of received files
// with their storage, and the blocks of settings several models repeat.
#pragma once

#include "foundation/int_types.h"
#include "foundation/range_list.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/summary/config_summary.h"

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <utility>
#include <vector>

namespace Tev::Tunevo {
class LibraryManager;
class Setting;
} // namespace Tev::Tunevo

namespace Tev::Rezevud {

class ActivityBase;
class DeviceBase;
class Gx800Interface;
class PPPInterface;
class GoesStackMember;
class PelgramStackMember;
class ProtocolStack;
class RadioNetworkMember;

// "Station:Device", as the summaries' messages name a device.
StrAsc summary_device_label(const DeviceBase& device);

// The settings of "Station:Device": how a refusal of a summary that names
// the device begins (naming_setting passes such refusals on unchanged).
std::string summary_settings_of(const DeviceBase& device);

// ---- the library ----

// The device library every generator makes its summaries from; an empty
// pointer takes it back.
void set_summary_library(const SharedPtr<Tunevo::LibraryManager>& library);
const SharedPtr<Tunevo::LibraryManager>& get_summary_library();

// ---- the writer ----

// A new summary of the device's settings of the device type and catalogue
// version, from the library set above (std::logic_error without one). A
// setting is added at its first mention and keeps its place; later values
// replace earlier ones. A type, version or setting identifier the library
// lacks fails with std::invalid_argument naming the device and the number;
// a value a component refuses fails naming the device and the setting (its
// identifier and name), as std::out_of_range for a range error and as
// std::invalid_argument otherwise.
class SummaryWriter {
public:
    SummaryWriter(const DeviceBase& device, uint2 device_type, uint1 major_version);

    // The setting of the identifier, added when missing.
    SharedPtr<Tunevo::Setting> add(uint2 id);
    // Adds each in order.
    void add(std::initializer_list<uint2> ids);
    // Component values in the form the component takes them.
    void set_u16(uint2 id, uint4 component, uint2 value);
    void set_i32(uint2 id, uint4 component, int4 value);
    void set_u32(uint2 id, uint4 component, uint4 value);
    void set_text(uint2 id, uint4 component, const StrAsc& value);
    // A whole setting from its list text (flag as the setting reads it).
    void set_list(uint2 id, const StrAsc& text, bool flag = false);

    const SharedPtr<Tunevo::ConfigSummary>& get_summary() const { return summary; }
    const DeviceBase& get_device() const { return device; }

private:
    const DeviceBase& device;
    SharedPtr<Tunevo::ConfigSummary> summary;
};

// Runs one write; a value a component refuses (std::out_of_range, or a text
// it cannot read) fails as std::out_of_range or std::invalid_argument
// naming the device and the setting. Messages that already name the device
// pass unchanged.
void naming_setting(const DeviceBase& device, uint2 id, const std::function<void()>& write);

// ---- values ----

// A Pelgram interval (ms, no_value: not set) in whole seconds, 0 unset.
uint4 seconds(uint4 ms);

// The smallest largest packet size of the ports that take part, 1000 when
// none is smaller; compared unsigned, so "none" never lowers it.
class PacketLimit {
public:
    static constexpr uint4 start = 1000;
    void lower(uint4 size)
    {
        if (size < value)
            value = size;
    }
    uint4 get() const { return value; }

private:
    uint4 value = start;
};

// ---- neighbour lists ----

// The Pelgram addresses the device reaches over the stack: of every link
// that starts or ends at the stack, the address at the other end.
// below_4000: only addresses below 4000 are taken; else the range 4000 to
// 4094 is removed once all are in.
RangeList neighbour_ranges(const DeviceBase& device, const ProtocolStack& stack, bool below_4000);
// The same rule over addresses already collected.
RangeList address_ranges(const std::vector<uint2>& addresses, bool below_4000);

enum class NeighbourForm {
    compact,   // "(1,3)(7,7)"
    spaced,    // "(1, 3) (7, 7)"
    counted,   // " 1,3 7,1": each range as its first address and its count
    listed,    // "1-3 7": single addresses alone, a space between ranges
};
StrAsc format_ranges(const RangeList& ranges, NeighbourForm form);

// The compact list of the stack (4000 to 4094 removed), and the same read
// into the setting.
StrAsc format_pelgram_neighbours(const DeviceBase& device, const ProtocolStack& stack);
void write_neighbour_ranges(const DeviceBase& device, Tunevo::Setting& setting, const ProtocolStack& stack);
// The same for one of the device's Pelgram ports, as the summaries name it.
void write_pelgram_neighbours(const DeviceBase& device, Tunevo::Setting& setting, const ProtocolStack& port);

// ---- baud-rate texts ----

// The texts a model's description takes for a serial rate. A floor scale
// names the last row whose rate the given one reaches (the first row's
// text below it); a ceiling scale names the first row whose rate the given
// one does not exceed, the scale's top text above them all.
struct BaudRow {
    int4 rate;
    const char* text;
};
struct BaudScale {
    enum class Kind { floor, ceiling };
    Kind kind;
    std::vector<BaudRow> rows;
    const char* above; // ceiling scales only
};
StrAsc baud_text(const BaudScale& scale, int8 rate);

// The network links' scales: the YV520's rates, and the YV310's RS-232,
// QR I/O ME and RS-485 texts.
const BaudScale& yv520_baud_scale();
const BaudScale& yv310_rs232_baud_scale();
const BaudScale& yv310_qrio_baud_scale();
const BaudScale& yv310_rs485_baud_scale();

// ---- lists over the device's record ----

// Applied to each recorded (own, partner) stack pair in order: a pair whose
// own stack is of one of the client types and whose partner has a TCP layer
// that keeps its link writes "(host, port)", a line feed between entries.
class TcpClientListWriter {
public:
    TcpClientListWriter(std::ostream& out, std::vector<int4> client_types)
        : out(out), client_types(std::move(client_types))
    {
    }
    void operator()(const ProtocolStack& own, const ProtocolStack& partner);
    uint4 get_count() const { return count; }

private:
    std::ostream& out;
    std::vector<int4> client_types;
    uint4 count = 0;
};

// The writer applied to each (own, partner) pair of a link list, in order.
void write_tcp_client_links(const std::vector<std::pair<ProtocolStack*, ProtocolStack*>>& links,
                            TcpClientListWriter& writer);

// The list of the device's own record, as the setting reads it (flag 1);
// an empty text when no pair qualifies.
StrAsc tcp_client_list(const DeviceBase& device, const std::vector<int4>& client_types);

// Applied to each activity of the device's list in order: a file send aimed
// at the device writes "(sender,file,count)" and a line feed, and one whose
// destination is on the "USR:" drive (letter case aside) adds its storage
// to the total.
class FileSendListWriter {
public:
    FileSendListWriter(const DeviceBase& device, std::ostream& out, uint4* total)
        : device(device), out(out), total(total)
    {
        *total = 0;
    }
    void operator()(const ActivityBase& activity);

private:
    const DeviceBase& device;
    std::ostream& out;
    uint4* total;
};

// The writer applied to each activity of the list, in order.
void write_file_send_entries(const std::vector<SharedPtr<ActivityBase>>& activities, FileSendListWriter& writer);

// A storage total rounded up to whole 131072-byte blocks, at most 1048576.
uint4 file_storage_size(uint4 total);

// The received files of the activities: when any file send aims at the
// device, its list goes into list_id and the storage into storage_id;
// otherwise neither is added.
void write_file_send_block(SummaryWriter& writer, const DeviceBase& device,
                           const std::vector<SharedPtr<ActivityBase>>& activities, uint2 list_id,
                           uint2 storage_id);

// ---- blocks ----

// The attached GX8xx modem's settings from the cellular interface: the
// access point name into apn_id, the power-on time, on duration and repeat
// cycle into components 0 to 2 of schedule_id.
void write_gx800_block(SummaryWriter& writer, const Gx800Interface& cell, uint2 apn_id, uint2 schedule_id);

// The code of the first linked port of a carrier, in the model's order
// (each port with its code); 0 when none is linked. Null ports are passed
// over.
struct CodedPort {
    const ProtocolStack* port;
    uint4 code;
};
uint4 first_linked_code(std::initializer_list<CodedPort> ports);

// Where the PPP setting's texts go: the KV9's and KVx700's have an empty
// component 2 before the log-in; the KV640's and KV690's none.
struct PppComponents {
    uint4 address = 1, user = 3, password = 4, dial = 5, response = 6;
    bool blank_after_address = true;
};
inline constexpr PppComponents kv6xx_ppp_components{1, 2, 3, 4, 5, false};

// The PPP setting of a datalogger whose PPP runs over its GX8xx modem:
// component 0 the code (unsigned 32-bit), then the modem's PPP user name
// and password (3 and 4 by default).
void write_cell_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const Gx800Interface& cell,
                          const PppComponents& at = {});
// The same over a PPP port: 0 the code, then as texts (by default) 1 the
// interface's address, 2 empty, 3 the user name, 4 the password, 5 the dial
// string and 6 the modem's response.
void write_ppp_block(SummaryWriter& writer, uint2 id, uint4 code, const PPPInterface& ppp,
                     const PppComponents& at = {});

// The GOES setting of a datalogger, one setting of twelve components
// (numbers signed 32-bit): while the GOES layer is in use, [0] 1 and [1]
// the code of the last linked of the GOES ports in the model's order (not
// written when none of them is); otherwise [0] 0 and [1] unused_code. Then
// [2] 10 and the settings as the layer reads them through its holder:
// [3] random repeat count, [4] platform id (text), [5] random baud rate,
// [6] random channel, [7] self-timed baud rate, [8] self-timed channel,
// [9] random TX rate, [10] self-timed interval, [11] self-timed offset
// (texts).
void write_goes_block(SummaryWriter& writer, uint2 id, const GoesStackMember& layer,
                      std::initializer_list<CodedPort> ports, uint4 unused_code);

// Where a model's summary takes the settings of its low-power radio; a
// protocol of 0: the model has no protocol setting.
struct RadioSettingIds {
    uint2 net_address;
    uint2 protocol;
    uint2 power_mode;
    uint2 retry_level;
    uint2 beacon;
    uint2 verify;
    uint2 neighbours;
    uint2 hop_sequence;
};

// The form the model writes the radio's numbers in.
enum class NumberForm { signed32, unsigned32 };

// The low-power radio's block, linked or not: the settings added in the
// order of the ids, and the hop sequence last unless the radio kind has
// none (80). Net address, protocol 0, power mode as the device codes it
// (1 gives 2, 3 gives 1, 4 gives 3, others 0), retry level (1 to 3, others
// 0), the beacon (0 while the radio's Pelgram layer is constrained) and
// verify intervals in seconds; while constrained, the neighbours over the
// radio's stack below 4000 in the spaced form.
void write_low_power_radio_block(SummaryWriter& writer, const DeviceBase& device, const RadioNetworkMember& radio,
                                 const ProtocolStack& radio_stack, const PelgramStackMember& pelgram,
                                 const RadioSettingIds& ids, NumberForm form);

// The value the device takes for a radio's power mode and retry level.
int4 radio_power_mode_code(int4 power_mode);
int4 radio_retry_level_code(int4 retry_level);

} // namespace Tev::Rezevud
