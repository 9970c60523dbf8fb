/*
 * Generates summary descriptions as XML from one table of settings and writes them to a temporary
 * folder that a LibraryManager is opened on; the guard object installs that library when
 * constructed and takes it away when destroyed. The reading helpers then find a summary's settings
 * by identifier and turn their values into plain text. Separately, two devices are defined with
 * their creators: one with a port for each connector, one that relays between its ports. Tests
 * reach them through DeviceCreator once the register function has run.
 */
#include "rezevud/models/kvx700/tests/support/kvx700_fixtures.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "tunevo/settings/setting.h"

#include <memory>
#include <sstream>

namespace Tev::Rezevud::Testing {

namespace {

// One setting's description by value form.
enum class Form { u16, three_u16, i32, u32, text, ranges, files, ppp, lines3, servers };

struct FixtureSetting {
    uint2 id;
    Form form;
};

// Table order is the order of the settings in the generated catalogue, because
// kvx700_summary_description walks it from first to last. The ids ascend and none is 0 or occurs
// twice, which lets 0 stand for leaving nothing out.
const FixtureSetting fixture_settings[] = {
    {2, Form::text},     {3, Form::u16},      {4, Form::three_u16}, {5, Form::u16},     {7, Form::i32},
    {8, Form::i32},      {12, Form::i32},     {13, Form::i32},      {14, Form::i32},    {15, Form::i32},
    {17, Form::u32},     {18, Form::u32},     {20, Form::u32},      {21, Form::u32},    {22, Form::u32},
    {23, Form::u32},     {24, Form::u32},     {25, Form::u32},      {27, Form::u32},    {28, Form::u32},
    {30, Form::u32},     {31, Form::u32},     {32, Form::u32},      {33, Form::u32},    {34, Form::u32},
    {35, Form::u32},     {37, Form::ranges},  {38, Form::ranges},   {40, Form::ranges}, {41, Form::ranges},
    {42, Form::ranges},  {43, Form::ranges},  {44, Form::ranges},   {45, Form::ranges}, {49, Form::u32},
    {50, Form::files},   {51, Form::text},    {52, Form::text},     {53, Form::text},   {55, Form::u32},
    {56, Form::ppp},     {61, Form::lines3},  {65, Form::servers},  {73, Form::i32},    {74, Form::u32},
    {75, Form::u32},     {77, Form::u32},     {78, Form::u32},      {80, Form::ranges}, {81, Form::ranges},
    {85, Form::text},    {89, Form::text},    {90, Form::text},     {91, Form::text},   {92, Form::text},
    {93, Form::text},    {94, Form::text},    {96, Form::text},
};

// The start tag is left open after the name, so each form can still add a repeat-count attribute
// before its own closing bracket. A form added to the enum needs a case here that closes the tag,
// or the XML is malformed.
void describe(std::ostream& out, const FixtureSetting& setting)
{
    out << "<setting id='" << setting.id << "' name='S" << setting.id << "'";
    switch (setting.form) {
    case Form::u16:
        // The Pelgram address keeps the device's range.
        out << "><uint2 name='V'" << (setting.id == 3 ? " min='1' max='4094'" : "") << "/>";
        break;
    case Form::three_u16:
        out << "><uint2 name='A'/><uint2 name='B'/><uint2 name='C'/>";
        break;
    case Form::i32:
        out << "><int4 name='V'/>";
        break;
    case Form::u32:
        out << "><uint4 name='V'" << (setting.id == 55 ? " max='1048576'" : "") << "/>";
        break;
    case Form::text:
        out << "><string name='V' length='64'/>";
        break;
    case Form::ranges:
        // Begin 1 and End 10 read as (1,10): the prefix and postfix attributes supply the brackets
        // and the comma.
        out << " repeat-count='20'><uint2 name='Begin' format-prefix='(' format-postfix=','/>"
               "<uint2 name='End' format-postfix=')'/>";
        break;
    case Form::files:
        out << " repeat-count='10'><uint2 name='Sender' format-prefix='(' format-postfix=','/>"
               "<string name='File' length='64' format-postfix=','/><uint4 name='Count' format-postfix=')'/>";
        break;
    case Form::ppp:
        out << "><uint4 name='Port'/><string name='Address' length='32'/><string name='Spare' length='32'/>"
               "<string name='User' length='32'/><string name='Password' length='32'/>"
               "<string name='Dial' length='32'/><string name='Response' length='32'/>";
        break;
    case Form::lines3:
        out << "><uint2 name='A'/><uint2 name='B'/><uint2 name='C'/>";
        break;
    case Form::servers:
        // The separator is a comma and a space here, unlike in the ranges and files forms, so host
        // a with port 80 reads (a, 80).
        out << " repeat-count='10'><string name='Host' length='64' format-prefix='(' format-postfix=', '/>"
               "<uint2 name='Port' format-postfix=')'/>";
        break;
    }
    out << "</setting>";
}

class Kvx700Peer : public DeviceBase {
public:
    Kvx700Peer(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Kvx700Peer>(this)); };
        // The type number serves as the stack's id too, so a port type may be used only once per
        // peer. Layers are added in the order given, the partner layer first and the Pelgram or
        // PPP layer after it.
        auto port = [this](int4 type, const char* name, int4 code_b,
                           std::initializer_list<SharedPtr<ProtocolStackMember>> layers) {
            SharedPtr<ProtocolStack> stack(new ProtocolStack(type, type, this, name, 50, code_b, 60000, 60000));
            for (const auto& layer : layers)
                stack->add_member(layer);
            add_stack(stack);
        };
        auto rs232 = [this] {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, true));
        };
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        port(PeerPort::rs232, "RS-232", 1, {rs232(), pelgram()});
        // Pairs of port type and QR I/O kind: the SDC7 port takes kind 3 and the SDC8 port kind 5,
        // the same kinds the netlink devices pass for their ports of those names.
        const std::pair<int4, int4> qrios[] = {{PeerPort::me, 1},     {PeerPort::sdc7, 3},  {PeerPort::sdc8, 5},
                                               {PeerPort::sdc10, 8},  {PeerPort::sdc11, 10}, {PeerPort::ym560, 7},
                                               {PeerPort::ym580, 13}};
        for (auto [type, kind] : qrios)
            port(type, "QR I/O", 2, {qrio(kind), pelgram()});
        port(PeerPort::bridge1, "Bridge 1", 2, {qrio(14)});
        port(PeerPort::bridge2, "Bridge 2", 2, {qrio(16)});
        // Made once and handed to both PPP ports, so the two stacks hold the same layer object,
        // whereas the lambdas above make a new one on each call.
        SharedPtr<ProtocolStackMember> ppp(new PPPStackMember(this));
        port(PeerPort::ppp_rs232, "PPP/RS-232", 1, {rs232(), ppp});
        port(PeerPort::ppp_sdc7, "PPP/QR I/O", 2, {qrio(3), ppp});
        port(PeerPort::rs232_second, "RS-232 2", 1, {rs232(), pelgram()});
    }
    bool is_pelgram_device() const override { return true; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        // Appends without clearing out first, so entries the caller already has stay in place.
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }
};

class Kvx700Hub : public DeviceBase {
public:
    Kvx700Hub(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // The loop number is both type and id, so the ports can be told apart by either although
        // they share one name.
        for (int4 type = 1; type <= 8; ++type) {
            SharedPtr<ProtocolStack> stack(new ProtocolStack(type, type, this, "Hub RS-232", 50, 1, 60000, 60000));
            stack->add_member(
                SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false)));
            add_stack(stack);
        }
    }
    bool is_pelgram_device() const override { return false; }
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        // Ports are compared by address, not by type: the answer is yes for two different ports
        // and no when traffic would leave by the port it came in on.
        return &arriving != &leaving;
    }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }
};

class Kvx700HubCreator : public DeviceCreator {
public:
    Kvx700HubCreator() : DeviceCreator(kvx700_hub_type, "KVHUB") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Kvx700Hub(kvx700_hub_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KVx700 hub"; }
};

class Kvx700PeerCreator : public DeviceCreator {
public:
    Kvx700PeerCreator() : DeviceCreator(kvx700_peer_type, "KVPEER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Kvx700Peer(kvx700_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KVx700 peer"; }
};

} // namespace

// Device type 12 gives model-no KVX12 and device-type 12. An id that is not in the table drops
// nothing, as does the default 0.
std::string kvx700_summary_description(uint2 device_type, uint2 without_id)
{
    std::ostringstream out;
    out << "<device-description model-no='KVX" << device_type << "' device-type='" << device_type << "'>"
        << "<setting-catalog major-version='5'>";
    for (const FixtureSetting& setting : fixture_settings)
        if (setting.id != without_id)
            describe(out, setting);
    out << "</setting-catalog></device-description>";
    return out.str();
}

// With missing_in_12 at 55, say, only the type 12 description lacks setting 55; types 15 and 18
// keep the full table. The three descriptions are written before the manager is opened on their
// folder.
Kvx700SummaryLibrary::Kvx700SummaryLibrary(uint2 missing_in_12)
{
    if (missing_in_12 == 0) {
        library.bind(new Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    } else {
        dir.write("lib/kvx12.dd", kvx700_summary_description(12, missing_in_12));
        dir.write("lib/kvx15.dd", kvx700_summary_description(15));
        dir.write("lib/kvx18.dd", kvx700_summary_description(18));
        library.bind(new Tunevo::LibraryManager((dir / "lib").string().c_str()));
    }
    set_summary_library(library);
}

// Puts an empty pointer in place rather than the library that was set before, so the lifetimes of
// two such objects must not overlap: the end of one would take the library from the other.
Kvx700SummaryLibrary::~Kvx700SummaryLibrary()
{
    set_summary_library({});
}

std::vector<uint2> summary_ids(const Tunevo::ConfigSummary& summary)
{
    std::vector<uint2> ids;
    for (const auto& setting : summary.get_settings())
        ids.push_back(setting->get_desc().get_identifier());
    return ids;
}

bool has_setting(const Tunevo::ConfigSummary& summary, uint2 id)
{
    for (const auto& setting : summary.get_settings())
        if (setting->get_desc().get_identifier() == id)
            return true;
    return false;
}

// Uses the first setting with the id. Components 1, 2 and 3 come back as 1|2|3. A setting with no
// components gives an empty string, the same as a missing one, so only has_setting tells the two
// apart.
std::string summary_value(const Tunevo::ConfigSummary& summary, uint2 id)
{
    for (const auto& setting : summary.get_settings()) {
        if (setting->get_desc().get_identifier() != id)
            continue;
        std::string value;
        const uint4 count = uint4(setting->get_components().size());
        for (uint4 component = 0; component < count; ++component) {
            // A new stream for each component keeps one part's text out of the next and lets the
            // line feed be cut from that part alone.
            std::ostringstream text;
            setting->format_component(text, component, false);
            std::string part = text.str();
            // A text ends its plain form with a line feed.
            if (!part.empty() && part.back() == '\n')
                part.pop_back();
            value += (component == 0 ? "" : "|") + part;
        }
        return value;
    }
    return std::string();
}

// Has to run before a test asks for either device by type. Ownership of both creators passes to
// DeviceCreator.
void register_kvx700_peer()
{
    DeviceCreator::register_creator(std::make_unique<Kvx700PeerCreator>());
    DeviceCreator::register_creator(std::make_unique<Kvx700HubCreator>());
}

} // namespace Tev::Rezevud::Testing
