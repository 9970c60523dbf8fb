#include "standins/engine/server_script.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/script_words.h"

#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Standin {

namespace {

// A Pelgram port of the map, and the setting that gives it the server's own
// Pelgram address: the address of the port's router.
constexpr uint4 pelgram_port_type = 36;
constexpr uint4 pelgram_computer_id = 79;

// A number word; throws std::invalid_argument naming what it is for.
uint4 number(const std::string& word, const char* what)
{
    uint4 value = 0;
    if (!parse_number(word, value))
        throw std::invalid_argument(std::string(what) + " must be a number: " + word);
    return value;
}

// The address a Pelgram port device was given; false for another device or
// a port without one.
bool pelgram_port_address(const ServerSettings& settings, const ServerNetworkMap::Device& device, uint2& address)
{
    std::string bytes;
    // The tests run left to right: the setting is looked up for a port only, and its size is
    // tested after the lookup has filled bytes, so the two reads below stay within the string.
    // address keeps its old value when the result is false.
    if (device.type != pelgram_port_type || !settings.device_setting(device.name, pelgram_computer_id, bytes) ||
        bytes.size() < 2)
        return false;
    // The high byte comes first: 0x0F 0xFE gives 15 * 256 + 254 = 4094. The casts to uint1 keep a
    // byte of 0x80 or more from being widened as a negative char.
    address = uint2((uint1(bytes[0]) << 8) | uint1(bytes[1]));
    return true;
}

// Device and broker names are turned into StrUni here; file, area, table and column names stay
// byte strings, as the parts take them.
StrUni name(const std::string& word)
{
    return StrUni(word.c_str(), true);
}

void need(const std::vector<std::string>& words, std::size_t least, std::size_t most, const char* usage)
{
    // The counts include the verb itself, so "device NAME [VALUE]" is 2 to 3. Handlers rely on
    // this before they read words by index.
    if (words.size() < least || words.size() > most)
        throw std::invalid_argument(std::string("usage: ") + usage);
}

// A verb switched by one of two words ("mute on|off"): whether it is the first.
bool switched(const std::vector<std::string>& words, const std::string& on, const std::string& off)
{
    const std::string usage = words[0] + " " + on + "|" + off;
    need(words, 2, 2, usage.c_str());
    if (words[1] != on && words[1] != off)
        throw std::invalid_argument("usage: " + usage);
    return words[1] == on;
}

} // namespace

// Joins the parts to the core and to one another. The callbacks hold this pointer and reach into
// sibling parts, so the script object must stay where it is for as long as a part may call them.
ServerScript::ServerScript(ServerCore& core, ServerCore::LogSink log) : core(core), log_sink(std::move(log))
{
    objects.install(core);
    files.install(core);
    programs.install(core);
    tables.install(core);
    network_lock.install(core);
    map.install(core);
    // The map, the settings and the modem types get the same lock object, so that "map lock on",
    // which sets it, concerns the three together.
    map.set_lock(&network_lock);
    queries.install(core);
    settings.install(core);
    settings.set_lock(&network_lock);
    objects.set_more_devices([this](const StrUni& device) { return map.contains(device); });
    clock.install(core);
    terminal.install(core);
    collect.install(core);
    // Areas are kept in two parts, collect and programs; this lets collect ask programs about an
    // area as well. The area settings get the same callback further down.
    collect.set_more_areas(
        [this](const StrUni& device, const std::string& area) { return programs.has_area(device, area); });
    device_tables.install(core);
    brokers.install(core);
    // Table changes travel from tables to device_tables in the same call, with the broker, the
    // table and the change number passed on untouched.
    tables.set_on_change([this](ServerCore& at, const std::string& broker, const ServerTables::Table& table,
                                uint4 change) { device_tables.table_changed(at, broker, table, change); });
    // An area created through collect is entered in the programs part too, with value1 and value2
    // left at their defaults, and then gets a table. The core is named through this because the
    // constructor's parameter of that name hides the member and is not captured.
    collect.set_on_created([this](const StrUni& device, const std::string& area) {
        ServerPrograms::Area listed;
        listed.name = area;
        programs.add_area(this->core, device, listed);
        add_area_table(device, area);
    });
    pelgram.install(core);
    // files keeps the one record of which devices are out of reach: a Pelgram reboot writes it,
    // with the time until which it holds, and programs asks it through the check below.
    pelgram.set_on_reboot([this](const StrUni& device, ServerPelgram::Clock::time_point until) {
        files.set_unreachable(device, until);
    });
    programs.set_unreachable_check([this](const StrUni& device) { return files.is_unreachable(device); });
    // The ports are worked out when pelgram asks, so a port mapped or given its address after
    // construction is found.
    pelgram.set_port_lister([this] { return pelgram_ports(); });
    advise.install(core);
    links.install(core);
    variables.install(core);
    // Lets a variable bring a file into being on the device. files_made goes up by one per made
    // file, so a file made again under the same name carries a new text, "made 2" after "made 1".
    variables.set_file_maker([this](const StrUni& device, const std::string& file_name, const std::string& bytes) {
        ServerFiles::File made;
        made.name = file_name;
        made.bytes = bytes;
        made.last_modified = "made " + std::to_string(++files_made);
        files.put(device, made);
    });
    program_files.install(core);
    queries_ex.install(core);
    // After the terminal and the links, whose commands it takes over.
    port_terminals.install(core);
    router_lists.install(core);
    echo_reset.install(core);
    server_time.install(core);
    access_levels.install(core);
    modem_types.install(core);
    modem_types.set_lock(&network_lock);
    area_settings.install(core);
    area_settings.set_more_areas(
        [this](const StrUni& device, const std::string& area) { return programs.has_area(device, area); });
    // A server always has its clock setting ("local-not-corrected"): clients
    // that read the server's clock wait for it.
    settings.set_server_setting(core, ServerTime::clock_setting, std::string("\0\0\0\1", 4), false);
}

// Built anew from the map and the settings on a call, so nothing has to be kept in step; a port
// device without an address setting of at least two bytes is left out.
std::vector<ServerPelgram::Port> ServerScript::pelgram_ports()
{
    std::vector<ServerPelgram::Port> ports;
    for (const auto& device : map.get_devices()) {
        uint2 address = 0;
        if (pelgram_port_address(settings, device, address))
            ports.push_back({device.name, address});
    }
    return ports;
}

// Gives an area that collect holds a table on the device's broker, under the area's name, with one
// column per entry of its inlocs and a single made-up row.
void ServerScript::add_area_table(const StrUni& device, const std::string& area)
{
    const ServerCollect::Area* made = collect.find_area(device, area);
    if (made == nullptr)
        return;
    // Comes before add_table, which files the new table under the same device name.
    objects.add_station_broker(device);
    ServerTables::Table table;
    table.name = made->name;
    for (const auto& [id, name] : made->inlocs)
        table.columns.push_back({name, 9});
    table.rows = ServerTables::made_up_rows(1);
    tables.add_table(core, device, table);
}

std::string ServerScript::run(const std::string& line)
{
    std::istringstream in(line);
    Words words;
    // Words end at white space and quotes have no meaning, so a word can neither be empty nor
    // contain a space. Handlers make up for that with "-" for an empty value and, for some texts,
    // %20 for a space.
    for (std::string word; in >> word;)
        words.push_back(word);
    // Has to come before words[0] is read, here and in the handlers, which rely on at least one
    // word.
    if (words.empty())
        return "error empty command";
    // Every verb of the script and what takes it, in one table (the command
    // files named in standins/README.md answer their own verbs' words).
    using Handler = std::string (*)(ServerScript&, const Words&);
    // A handler is a plain function pointer, so its lambda can't capture; the script object comes
    // in as the first argument instead.
    struct Verb {
        std::string_view name;
        Handler handle;
    };
    // Built once, on the first call, and shared by the script objects, which works because the
    // entries hold no object. The first entry with the verb's name wins. Several verbs may share a
    // handler, which then tells them apart by words[0]; a new verb on such a handler needs a
    // branch there.
    static const Verb verbs[] = {
        {"device", [](ServerScript& s, const Words& w) { return s.add_device(w); }},
        {"broker", [](ServerScript& s, const Words& w) { return s.add_broker(w); }},
        {"broker-rename", [](ServerScript& s, const Words& w) { return s.change_broker(w); }},
        {"drop-broker", [](ServerScript& s, const Words& w) { return s.change_broker(w); }},
        {"file", [](ServerScript& s, const Words& w) { return s.add_file(w); }},
        {"file-state", [](ServerScript& s, const Words& w) { return s.set_file_state(w); }},
        {"digest", [](ServerScript& s, const Words& w) { return s.file_digest(w); }},
        {"hidden", [](ServerScript& s, const Words& w) { return s.file_hidden(w); }},
        {"file-release", [](ServerScript& s, const Words& w) { return s.release_file(w); }},
        {"program", [](ServerScript& s, const Words& w) { return s.set_program(w); }},
        {"area", [](ServerScript& s, const Words& w) { return s.add_area(w); }},
        {"clock", [](ServerScript& s, const Words& w) { return s.set_clock(w); }},
        {"variable", [](ServerScript& s, const Words& w) { return s.add_variable(w); }},
        {"get-variable", [](ServerScript& s, const Words& w) { return s.get_variable(w); }},
        {"variable-reads", [](ServerScript& s, const Words& w) { return s.script_variable_reads(w); }},
        {"variable-file", [](ServerScript& s, const Words& w) { return s.script_variable_file(w); }},
        {"program-file", [](ServerScript& s, const Words& w) { return s.set_running_program(w); }},
        {"program-compile", [](ServerScript& s, const Words& w) { return s.set_compile(w); }},
        {"station-identity", [](ServerScript& s, const Words& w) { return s.set_station_identity(w); }},
        {"query-ex-batch", [](ServerScript& s, const Words& w) { return s.set_query_ex_batch(w); }},
        {"query-ex-stop", [](ServerScript& s, const Words& w) { return s.stop_queries_ex(w); }},
        {"drop-area", [](ServerScript& s, const Words& w) { return s.drop_area(w); }},
        {"area-state", [](ServerScript& s, const Words& w) { return s.area_state(w); }},
        {"poll-plan", [](ServerScript& s, const Words& w) { return s.poll_plan(w); }},
        {"table-enable", [](ServerScript& s, const Words& w) { return s.logger_tables(w); }},
        {"table-areas", [](ServerScript& s, const Words& w) { return s.logger_tables(w); }},
        {"table-rows", [](ServerScript& s, const Words& w) { return s.logger_tables(w); }},
        {"refreshes", [](ServerScript& s, const Words& w) { return s.logger_tables(w); }},
        {"table", [](ServerScript& s, const Words& w) { return s.add_table(w); }},
        {"drop-table", [](ServerScript& s, const Words& w) { return s.drop_table(w); }},
        {"table-size", [](ServerScript& s, const Words& w) { return s.set_table_size(w); }},
        {"advised", [](ServerScript& s, const Words& w) { return s.read_advised(w); }},
        {"advise-trailer", [](ServerScript& s, const Words& w) { return s.set_advise_trailer(w); }},
        {"table-records", [](ServerScript& s, const Words& w) { return s.log_table_records(w); }},
        {"advise-form", [](ServerScript& s, const Words& w) { return s.set_advise_form(w); }},
        {"advise-batch", [](ServerScript& s, const Words& w) { return s.set_advise_batch(w); }},
        {"logger", [](ServerScript& s, const Words& w) { return s.add_logger_table(w); }},
        {"records", [](ServerScript& s, const Words& w) { return s.log_records(w); }},
        {"query-hold", [](ServerScript& s, const Words& w) { return s.hold_queries(w); }},
        {"query-status", [](ServerScript& s, const Words& w) { return s.push_query_status(w); }},
        {"setting", [](ServerScript& s, const Words& w) { return s.set_setting(w); }},
        {"server-setting", [](ServerScript& s, const Words& w) { return s.set_setting(w); }},
        {"setting-raw", [](ServerScript& s, const Words& w) { return s.set_raw_setting(w); }},
        {"area-setting", [](ServerScript& s, const Words& w) { return s.area_settings.script(s.core, w); }},
        {"area-settings-fail", [](ServerScript& s, const Words& w) { return s.area_settings.script(s.core, w); }},
        {"modem", [](ServerScript& s, const Words& w) { return s.modem_types.script(w); }},
        {"get-setting", [](ServerScript& s, const Words& w) { return s.get_setting(w); }},
        {"get-server-setting", [](ServerScript& s, const Words& w) { return s.get_setting(w); }},
        {"end-override", [](ServerScript& s, const Words& w) { return s.end_override(w); }},
        {"fault", [](ServerScript& s, const Words& w) { return s.set_fault(w); }},
        {"access", [](ServerScript& s, const Words& w) { return s.set_access(w); }},
        {"send", [](ServerScript& s, const Words& w) { return s.push(w); }},
        {"close", [](ServerScript& s, const Words& w) { return s.close(w); }},
        {"log", [](ServerScript& s, const Words& w) { return s.log(w); }},
        {"mute", [](ServerScript& s, const Words& w) -> std::string {
            // This lambda names std::string as its return type because "ok" alone would make it
            // return a char pointer, and it would no longer fit Handler.
            s.core.set_muted(switched(w, "on", "off"));
            return "ok";
        }},
        {"sessions", [](ServerScript& s, const Words& w) -> std::string {
            s.core.set_refusing_sessions(switched(w, "refuse", "take"));
            return "ok";
        }},
        {"map", [](ServerScript& s, const Words& w) { return s.network_map(w); }},
        {"terminal", [](ServerScript& s, const Words& w) { return s.set_terminal(w); }},
        {"pelgram", [](ServerScript& s, const Words& w) { return s.pelgram.script(s.core, w); }},
        {"identify", [](ServerScript& s, const Words& w) { return s.device_link(w); }},
        {"release", [](ServerScript& s, const Words& w) { return s.device_link(w); }},
        {"path", [](ServerScript& s, const Words& w) { return s.device_link(w); }},
        {"link-message", [](ServerScript& s, const Words& w) { return s.device_link(w); }},
        {"routers-end", [](ServerScript& s, const Words& w) { return s.router_lists.script(s.core, w); }},
        {"routers-repeat", [](ServerScript& s, const Words& w) { return s.router_lists.script(s.core, w); }},
        {"echo-answer", [](ServerScript& s, const Words& w) { return s.echo_reset.script(w); }},
        {"reset-answer", [](ServerScript& s, const Words& w) { return s.echo_reset.script(w); }},
        {"server-time", [](ServerScript& s, const Words& w) { return s.server_time.script(w); }},
        {"account-level", [](ServerScript& s, const Words& w) { return s.access_levels.script(w); }},
    };
    // Only std::invalid_argument becomes a reply; another kind of exception goes on to the caller.
    // That is why the handlers that use std::stoll catch its std::out_of_range themselves.
    try {
        const std::string& verb = words[0];
        for (const Verb& known : verbs)
            if (known.name == verb)
                return known.handle(*this, words);
        return "error unknown command " + verb;
    } catch (const std::invalid_argument& e) {
        return std::string("error ") + e.what();
    }
}

std::string ServerScript::add_device(const Words& words)
{
    need(words, 2, 3, "device NAME [VALUE]");
    ServerObjects::Device device;
    device.name = name(words[1]);
    // pushes_value records that a value was given, so "device X 0" is told apart from "device X".
    if (words.size() == 3) {
        device.pushes_value = true;
        device.value = number(words[2], "the value");
    }
    objects.add_device(device);
    return "ok";
}

std::string ServerScript::add_broker(const Words& words)
{
    need(words, 3, 4, "broker ID NAME [TYPE]");
    ServerObjects::Broker broker;
    broker.id = number(words[1], "the broker id");
    broker.name = name(words[2]);
    if (words.size() == 4)
        broker.type = number(words[3], "the broker type");
    brokers.add(core, broker);
    return "ok";
}

std::string ServerScript::change_broker(const Words& words)
{
    bool known = false;
    if (words[0] == "broker-rename") {
        need(words, 3, 3, "broker-rename NAME NEW");
        known = brokers.rename(core, name(words[1]), name(words[2]));
    } else {
        need(words, 2, 2, "drop-broker NAME");
        known = brokers.remove(core, name(words[1]));
    }
    return known ? "ok" : "error no such broker";
}

std::string ServerScript::add_file(const Words& words)
{
    need(words, 3, 4, "file DEVICE NAME [HEX]");
    // A fresh File: the flags and sizes set earlier with file-state are not taken over, and
    // without HEX the file is put with no bytes.
    ServerFiles::File file;
    file.name = words[2];
    if (words.size() == 4)
        file.bytes = Tev::bytes_from_hex_text(words[3]);
    files.put(name(words[1]), file);
    return "ok";
}

std::string ServerScript::set_file_state(const Words& words)
{
    need(words, 3, 10, "file-state DEVICE NAME [WORD ...]");
    ServerFiles::File file;
    // Starts from a copy of the stored file, so the content stays as it is. A name that is not
    // known starts from an empty File, so file-state can also bring a file into being.
    if (const ServerFiles::File* known = files.find(name(words[1]), words[2]))
        file = *known;
    file.name = words[2];
    // The states are cleared first: "run-now" followed by a second call with "paused" leaves a
    // file that is paused and not run-now. A reported size and a modified text are not cleared
    // here and stay until a word replaces them.
    file.run_now = file.run_on_power_up = file.paused = false;
    file.report_size = true;
    // -1 is the value for not set; the words below can give 0 or more, so fail-after=0 is a
    // setting of its own.
    file.fail_after = file.hold_after = -1;
    for (std::size_t i = 3; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Takes the number of size=, fail-after= and hold-after=. rfind with position 0 tests for
        // a prefix, and the substr positions are those prefixes' lengths, 5 and 11. A prefix with
        // a bad number, such as size=x, fails its branch and ends in the unknown state reply.
        uint4 size = 0;
        if (word == "run-now")
            file.run_now = true;
        else if (word == "power-up")
            file.run_on_power_up = true;
        else if (word == "paused")
            file.paused = true;
        else if (word == "no-size")
            file.report_size = false;
        else if (word.rfind("size=", 0) == 0 && parse_number(word.substr(5), size))
            file.reported_size = size;
        else if (word.rfind("fail-after=", 0) == 0 && parse_number(word.substr(11), size))
            file.fail_after = size;
        else if (word.rfind("hold-after=", 0) == 0 && parse_number(word.substr(11), size))
            file.hold_after = size;
        else if (word.rfind("modified=", 0) == 0)
            file.last_modified = percent_decoded(word.substr(9));
        else
            return "error unknown file state " + word;
    }
    // The copy is put back after the loop, so a call with one wrong word changes nothing.
    files.put(name(words[1]), file);
    return "ok";
}

std::string ServerScript::release_file(const Words& words)
{
    need(words, 3, 3, "file-release DEVICE NAME");
    return "ok " + std::to_string(files.release(core, name(words[1]), words[2]));
}

std::string ServerScript::file_digest(const Words& words)
{
    need(words, 3, 3, "digest DEVICE NAME");
    const ServerFiles::File* file = files.find(name(words[1]), words[2]);
    if (file == nullptr)
        return "error no such file";
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(file->bytes.data(), uint4(file->bytes.size()));
    return "ok " + std::to_string(file->bytes.size()) + " " +
           Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
}

std::string ServerScript::file_hidden(const Words& words)
{
    need(words, 3, 3, "hidden DEVICE NAME");
    const ServerFiles::File* file = files.find(name(words[1]), words[2]);
    if (file == nullptr)
        return "error no such file";
    return file->hidden ? "ok 1" : "ok 0";
}

std::string ServerScript::set_program(const Words& words)
{
    need(words, 6, 7, "program DEVICE STATE RUNNING POWERUP RESULT [LAST]");
    // A lone "-" becomes the empty text, which a script line cannot otherwise express; so a
    // program cannot be named "-" here.
    auto text = [](const std::string& word) { return word == "-" ? std::string() : word; };
    ServerPrograms::Stats stats;
    stats.program_state = number(words[2], "the program state");
    stats.running_program = text(words[3]);
    stats.power_up_program = text(words[4]);
    stats.compile_result = text(words[5]);
    // 2021-09-09 01:46:40 on the servers' 1990 scale.
    stats.compile_time = 1'000'000'000'000'000'000LL;
    // has_last_text keeps an omitted LAST apart from a LAST of "-", which is present but empty.
    if (words.size() == 7) {
        stats.has_last_text = true;
        stats.last_text = text(words[6]);
    }
    programs.set_stats(name(words[1]), stats);
    return "ok";
}

std::string ServerScript::add_area(const Words& words)
{
    need(words, 5, 5, "area DEVICE NAME V1 V2");
    ServerPrograms::Area area;
    area.name = words[2];
    area.value1 = number(words[3], "value 1");
    area.value2 = number(words[4], "value 2");
    programs.add_area(core, name(words[1]), area);
    return "ok";
}

std::string ServerScript::set_clock(const Words& words)
{
    need(words, 3, 4, "clock DEVICE OFFSET_MS [hold]");
    if (words.size() == 4 && words[3] != "hold")
        throw std::invalid_argument("usage: clock DEVICE OFFSET_MS [hold]");
    // std::stoll stops at the first character that does not fit and reports in used how many it
    // took: "12x" gives 12 with used 2. Comparing used with the word's length below refuses such a
    // word.
    std::size_t used = 0;
    long long offset = 0;
    try {
        offset = std::stoll(words[2], &used);
    } catch (const std::exception&) {
        // Reached for a word without a leading number and for one beyond long long. As words are
        // not empty, 0 cannot equal the length, so both cases end in the error below, with the
        // handler's own text.
        used = 0;
    }
    // Beyond a century either way the nanoseconds would overflow.
    if (used != words[2].size() || offset > 3'155'760'000'000LL || offset < -3'155'760'000'000LL)
        throw std::invalid_argument("the offset must be a number of milliseconds: " + words[2]);
    clock.set_clock(name(words[1]), offset, words.size() == 4);
    return "ok";
}

std::string ServerScript::add_variable(const Words& words)
{
    const char* usage = "variable DEVICE TABLE COLUMN:TYPE[:COUNT[:PROCESS]] [HEX|-] [ro]";
    need(words, 4, 6, usage);
    // ro counts from the fifth word on, so a command of five words may end in either a value or
    // ro. With six words the last one has to be ro.
    bool read_only = words.size() > 4 && words.back() == "ro";
    if (words.size() == 6 && !read_only)
        throw std::invalid_argument(std::string("usage: ") + usage);
    std::vector<std::string> parts;
    std::istringstream column(words[3]);
    // "Temp:7:3" gives Temp, 7 and 3. std::getline yields no empty part after a trailing colon, so
    // "Temp:" is one part and is refused below.
    for (std::string part; std::getline(column, part, ':');)
        parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 4)
        throw std::invalid_argument(std::string("usage: ") + usage);
    ServerVariables::Variable variable;
    variable.name = parts[0];
    variable.type = number(parts[1], "the data type");
    if (parts.size() >= 3)
        variable.count = number(parts[2], "the count");
    if (parts.size() == 4)
        variable.process = parts[3];
    variable.read_only = read_only;
    // Tells whether a word stands between the column and a closing ro: 5 words without ro, 6 with
    // it. "variable D T C:7 ro" has 5 words and ro, so words[4] is not read as hex.
    bool has_bytes = words.size() == (read_only ? 6u : 5u);
    if (has_bytes && words[4] != "-")
        variable.bytes = Tev::bytes_from_hex_text(words[4]);
    if (!variables.add_variable(core, name(words[1]), words[2], variable))
        return "error a type without a size, or bytes that do not fill the variable";
    return "ok";
}

std::string ServerScript::get_variable(const Words& words)
{
    need(words, 4, 4, "get-variable DEVICE TABLE COLUMN");
    const ServerVariables::Variable* variable = variables.find(name(words[1]), words[2], words[3]);
    if (variable == nullptr)
        return "error no such variable";
    return "ok " + Tev::hex_text(variable->bytes.data(), uint4(variable->bytes.size()));
}

std::string ServerScript::script_variable_reads(const Words& words)
{
    need(words, 5, 5, "variable-reads DEVICE TABLE COLUMN COUNT|never");
    // never becomes -1, a value that number cannot return because it is unsigned, so it does not
    // clash with a count. 0 stays a count.
    const int8 reads = words[4] == "never" ? -1 : int8(number(words[4], "the count"));
    if (!variables.script_reads(name(words[1]), words[2], words[3], reads))
        return "error no such variable";
    return "ok";
}

std::string ServerScript::script_variable_file(const Words& words)
{
    need(words, 5, 5, "variable-file DEVICE TABLE COLUMN HEX");
    if (!variables.make_file_on_set(name(words[1]), words[2], words[3], Tev::bytes_from_hex_text(words[4])))
        return "error no such string variable";
    return "ok";
}

std::string ServerScript::set_running_program(const Words& words)
{
    need(words, 3, 4, "program-file DEVICE NAME [HEX]");
    ServerFiles::File program;
    program.name = words[2];
    program.run_now = true;
    if (words.size() == 4)
        program.bytes = Tev::bytes_from_hex_text(words[3]);
    program_files.set_running(name(words[1]), program);
    return "ok";
}

std::string ServerScript::set_compile(const Words& words)
{
    need(words, 3, 4, "program-compile DEVICE CODE [TEXT]");
    ServerProgramFiles::Compile compile;
    compile.code = number(words[2], "the code");
    compile.has_text = words.size() == 4;
    if (compile.has_text)
        compile.text = words[3];
    program_files.set_compile(name(words[1]), compile);
    return "ok";
}

std::string ServerScript::set_station_identity(const Words& words)
{
    need(words, 6, 6, "station-identity DEVICE FLAG V1 V2 TEXT");
    ServerProgramFiles::Identity identity;
    uint4 flag = number(words[2], "the flag");
    // Checked before the cast to uint1, which would turn 256 into 0 without a word.
    if (flag > 255)
        throw std::invalid_argument("the flag must be a byte: " + words[2]);
    identity.flag = uint1(flag);
    identity.first = number(words[3], "value 1");
    identity.second = number(words[4], "value 2");
    identity.text = words[5];
    program_files.set_identity(name(words[1]), identity);
    return "ok";
}

std::string ServerScript::set_query_ex_batch(const Words& words)
{
    need(words, 3, 3, "query-ex-batch DEVICE SIZE");
    queries_ex.set_batch_size(name(words[1]), number(words[2], "the size"));
    return "ok";
}

std::string ServerScript::stop_queries_ex(const Words& words)
{
    need(words, 3, 3, "query-ex-stop DEVICE REASON");
    return "ok " + std::to_string(queries_ex.stop(core, name(words[1]), number(words[2], "the reason")));
}

std::string ServerScript::drop_area(const Words& words)
{
    need(words, 3, 3, "drop-area DEVICE NAME");
    return programs.delete_area(core, name(words[1]), words[2]) ? "ok" : "error no such area";
}

std::string ServerScript::area_state(const Words& words)
{
    need(words, 3, 3, "area-state DEVICE NAME");
    const ServerCollect::Area* area = collect.find_area(name(words[1]), words[2]);
    return area != nullptr ? "ok " + ServerCollect::describe(*area) : "error no such area";
}

std::string ServerScript::poll_plan(const Words& words)
{
    need(words, 3, 4, "poll-plan DEVICE STEPS [hold]");
    if (words.size() == 4 && words[3] != "hold")
        throw std::invalid_argument("usage: poll-plan DEVICE STEPS [hold]");
    collect.set_poll_plan(name(words[1]), number(words[2], "the steps"), words.size() == 4);
    return "ok";
}

std::string ServerScript::logger_tables(const Words& words)
{
    const std::string& verb = words[0];
    // Handled first because it has two words, fewer than the check that follows lets through.
    if (verb == "refreshes") {
        need(words, 2, 2, "refreshes DEVICE");
        return "ok " + std::to_string(device_tables.refresh_count(name(words[1])));
    }
    // The upper limit depends on the verb: table-areas takes up to 1000 words, which leaves 997
    // areas after the verb, the broker and the name. table-enable passes here with three words and
    // is checked again below.
    need(words, 3, verb == "table-areas" ? 1000 : verb == "table-enable" ? 4 : 3,
         "table-enable BROKER NAME 0|1, table-areas BROKER NAME [AREA ...], table-rows BROKER NAME");
    bool known = false;
    if (verb == "table-rows") {
        const ServerTables::Table* table = tables.find_table(name_key(name(words[1])), words[2]);
        return table != nullptr ? "ok " + std::to_string(table->rows.size()) : "error no such table";
    }
    if (verb == "table-enable") {
        // Makes the flag word certain before words[3] is read, since the check above lets three
        // words through.
        need(words, 4, 4, "table-enable BROKER NAME 0|1");
        known = device_tables.set_enabled(core, name(words[1]), words[2], number(words[3], "the flag") != 0);
    } else {
        known = device_tables.set_areas(core, name(words[1]), words[2], Words(words.begin() + 3, words.end()));
    }
    return known ? "ok" : "error no such table";
}

std::string ServerScript::add_table(const Words& words)
{
    if (words.size() < 4)
        throw std::invalid_argument("usage: table BROKER NAME RECORDS [COLUMN:TYPE[:LENGTH] ...]");
    ServerTables::Table table;
    table.name = words[2];
    table.rows = ServerTables::made_up_rows(number(words[3], "the record count"));
    for (std::size_t i = 4; i < words.size(); ++i) {
        std::size_t colon = words[i].find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("a column is NAME:TYPE: " + words[i]);
        // NAME:TYPE[:LENGTH], the length for a text column (type 11).
        std::size_t second = words[i].find(':', colon + 1);
        // For "Note:11:20" colon is 4 and second is 7, so the type is the 7 - 4 - 1 = 2 characters
        // "11". Without a second colon, npos makes the length huge and substr stops at the end of
        // the word. The name is decoded after the split, so an escaped colon can stay in it.
        ServerTables::Column column{percent_decoded(words[i].substr(0, colon)),
                                    number(words[i].substr(colon + 1, second - colon - 1), "the column type")};
        if (second != std::string::npos)
            column.count = number(words[i].substr(second + 1), "the column length");
        table.columns.push_back(column);
    }
    tables.add_table(core, name(words[1]), table);
    return "ok";
}

std::string ServerScript::drop_table(const Words& words)
{
    need(words, 3, 3, "drop-table BROKER NAME");
    return tables.drop_table(core, name(words[1]), words[2]) ? "ok" : "error no such table";
}

std::string ServerScript::set_table_size(const Words& words)
{
    need(words, 4, 4, "table-size BROKER NAME SIZE");
    // find_table hands back the stored table itself, and the size is written into it directly. The
    // word is converted after the lookup, so an unknown table is reported ahead of a bad size.
    ServerTables::Table* table = tables.find_table(name(words[1]), words[2]);
    if (table == nullptr)
        return "error no such table";
    table->size = number(words[3], "the size");
    return "ok";
}

std::string ServerScript::read_advised(const Words& words)
{
    need(words, 3, 3, "advised BROKER TABLE");
    const ServerTables::Asked* asked = tables.asked_for(name(words[1]), words[2]);
    if (asked == nullptr)
        return "error no advice named that table";
    return "ok " + std::to_string(asked->format) + " " + std::to_string(asked->flags) + " " + asked->station;
}

std::string ServerScript::set_advise_trailer(const Words& words)
{
    need(words, 1, 2, "advise-trailer [HEX]");
    tables.set_trailer(words.size() == 2 ? Tev::bytes_from_hex_text(words[1]) : std::string());
    return "ok";
}

std::string ServerScript::log_table_records(const Words& words)
{
    need(words, 4, 6, "table-records BROKER NAME COUNT [FILE_MARK [VALUE]]");
    uint4 file_mark = words.size() >= 5 ? number(words[4], "the file mark") : 0;
    // At most one of the two gets filled: "42" is a value, while "-4" and "4.2" hold a character
    // that is no digit and so go in as text. Without a sixth word both stay empty and are passed
    // on like that.
    std::optional<uint4> value;
    std::optional<std::string> text;
    // Digits are every column's number; anything else is the text of the
    // text columns (%20 a space).
    if (words.size() == 6 && words[5].find_first_not_of("0123456789") == std::string::npos)
        value = number(words[5], "the value");
    else if (words.size() == 6)
        text = percent_decoded(words[5]);
    return advise.log_records(core, name(words[1]), words[2], number(words[3], "the count"), file_mark, value, text)
               ? "ok"
               : "error no such table";
}

std::string ServerScript::set_advise_form(const Words& words)
{
    need(words, 2, 2, "advise-form 406|439");
    if (words[1] != "406" && words[1] != "439")
        throw std::invalid_argument("usage: advise-form 406|439");
    advise.set_column_form(words[1] == "439");
    return "ok";
}

std::string ServerScript::set_advise_batch(const Words& words)
{
    need(words, 2, 2, "advise-batch RECORDS");
    advise.set_batch(number(words[1], "the records"));
    return "ok";
}

std::string ServerScript::add_logger_table(const Words& words)
{
    need(words, 4, 5, "logger DEVICE TABLE CAPACITY [INTERVAL_MS]");
    queries.add_table(name(words[1]), words[2], number(words[3], "the capacity"),
                      words.size() == 5 ? number(words[4], "the interval") : 1000);
    return "ok";
}

std::string ServerScript::log_records(const Words& words)
{
    need(words, 4, 4, "records DEVICE TABLE COUNT");
    return queries.log_records(name(words[1]), words[2], number(words[3], "the count")) ? "ok"
                                                                                        : "error no such table";
}

std::string ServerScript::hold_queries(const Words& words)
{
    need(words, 3, 3, "query-hold DEVICE on|off");
    // Without this test a misspelt word would count as off.
    if (words[2] != "on" && words[2] != "off")
        throw std::invalid_argument("usage: query-hold DEVICE on|off");
    queries.set_hold(name(words[1]), words[2] == "on");
    return "ok";
}

std::string ServerScript::push_query_status(const Words& words)
{
    need(words, 3, 3, "query-status DEVICE STATUS");
    return "ok " + std::to_string(queries.push_status(core, name(words[1]), number(words[2], "the status")));
}

std::string ServerScript::set_raw_setting(const Words& words)
{
    need(words, 4, 4, "setting-raw DEVICE ID HEX");
    std::string const bytes = words[3] == "-" ? std::string() : Tev::bytes_from_hex_text(words[3]);
    // Unlike set_setting, this passes no read-only flag and gets no verdict back, so the reply is
    // ok for whatever identifier and size.
    settings.set_device_setting_raw(core, name(words[1]), number(words[2], "the setting identifier"), bytes);
    return "ok";
}

std::string ServerScript::set_setting(const Words& words)
{
    bool const device = words[0] == "setting";
    // Index of the ID word: 2 behind a device, 1 for the server. The later counts follow from it:
    // "setting D 5 00" has first + 2 = 4 words, and first + 3 = 5 words need ro at the end.
    std::size_t const first = device ? 2 : 1;
    if (words.size() < first + 2 || words.size() > first + 3 || (words.size() == first + 3 && words.back() != "ro"))
        throw std::invalid_argument(device ? "usage: setting DEVICE ID HEX [ro]" : "usage: server-setting ID HEX [ro]");
    uint4 const id = number(words[first], "the setting identifier");
    std::string const bytes = words[first + 1] == "-" ? std::string() : Tev::bytes_from_hex_text(words[first + 1]);
    bool const read_only = words.size() == first + 3;
    bool const set = device ? settings.set_device_setting(core, name(words[1]), id, bytes, read_only)
                            : settings.set_server_setting(core, id, bytes, read_only);
    return set ? "ok" : "error not a setting of that identifier and size";
}

std::string ServerScript::get_setting(const Words& words)
{
    bool const device = words[0] == "get-setting";
    need(words, device ? 3 : 2, device ? 3 : 2, device ? "get-setting DEVICE ID" : "get-server-setting ID");
    std::string bytes;
    bool const found = device ? settings.device_setting(name(words[1]), number(words[2], "the setting identifier"), bytes)
                              : settings.server_setting(number(words[1], "the setting identifier"), bytes);
    // Tested before bytes is used, so a missing setting is told apart from one that is there with
    // no bytes.
    if (!found)
        return "error no such setting";
    return "ok " + Tev::hex_text(bytes.data(), uint4(bytes.size()));
}

std::string ServerScript::end_override(const Words& words)
{
    need(words, 2, 2, "end-override DEVICE");
    return settings.end_override(core, name(words[1])) ? "ok" : "error no override period";
}

std::string ServerScript::set_fault(const Words& words)
{
    need(words, 3, 4, "fault TYPE ACTION [VALUE]");
    uint4 type = number(words[1], "the message type");
    Fault fault;
    std::string why;
    // parse either fills fault or explains itself in why; a refused fault is not set, so one set
    // earlier for the type remains.
    if (!Fault::parse(words[2], words.size() == 4 ? words[3] : std::string(), fault, why))
        return "error " + why;
    core.faults().set(type, fault);
    return "ok";
}

std::string ServerScript::set_access(const Words& words)
{
    need(words, 3, 3, "access TYPE LEVEL");
    core.set_required_access(number(words[1], "the message type"), number(words[2], "the level"));
    return "ok";
}

std::string ServerScript::push(const Words& words)
{
    need(words, 3, 4, "send SESSION TYPE [HEX]");
    Message message(number(words[1], "the session"), number(words[2], "the message type"));
    if (words.size() == 4) {
        std::string body = Tev::bytes_from_hex_text(words[3]);
        message.add_bytes(body.data(), uint4(body.size()));
    }
    return "ok " + std::to_string(core.send_to_session(message));
}

std::string ServerScript::close(const Words& words)
{
    need(words, 3, 3, "close SESSION REASON");
    uint4 session = number(words[1], "the session");
    uint4 reason = number(words[2], "the reason");
    // Session numbers are not taken as unique across links: the session is closed on each link
    // that has it. Where none has, nothing is closed and the reply is still ok.
    for (Link* link : core.links_with_session(session))
        core.close_session(*link, session, reason);
    return "ok";
}

std::string ServerScript::log(const Words& words)
{
    need(words, 2, 2, "log on|off");
    // The sink given at construction is kept in log_sink, so log on can put it back after log off.
    // The constructor itself does not set it.
    if (words[1] == "on")
        core.set_log_sink(log_sink);
    else if (words[1] == "off")
        core.set_log_sink(nullptr);
    else
        throw std::invalid_argument("usage: log on|off");
    return "ok";
}

std::string ServerScript::network_map(const Words& words)
{
    const char* usage = "map add NAME TYPE [PARENT] | delete NAME | rename NAME NEW | move NAME [PARENT] | "
                        "lock on|off | show";
    // A wide check for the subcommands together; their own counts are tested in the branches, and
    // a subcommand that fits none of them reaches the throw at the end.
    need(words, 2, 5, usage);
    const std::string& what = words[1];
    // A missing word gives a default StrUni, which stands for no parent in add and move.
    auto optional_name = [&](std::size_t at) { return words.size() > at ? name(words[at]) : StrUni(); };
    if (what == "add" && words.size() >= 4) {
        // 0 is the failure value, so an id that reaches the reply is not 0.
        uint4 id = map.add(core, name(words[2]), number(words[3], "the device type"), optional_name(4));
        return id == 0 ? "error name in use or no such parent" : "ok " + std::to_string(id);
    }
    if (what == "delete" && words.size() == 3)
        return map.remove_branch(core, name(words[2])) ? "ok" : "error no such device";
    if (what == "rename" && words.size() == 4)
        return map.rename(core, name(words[2]), name(words[3])) ? "ok" : "error no such device or name in use";
    if (what == "move" && words.size() <= 4 && words.size() >= 3)
        return map.move(core, name(words[2]), optional_name(3)) ? "ok" : "error no such device or parent";
    if (what == "lock" && words.size() == 3 && (words[2] == "on" || words[2] == "off")) {
        network_lock.set_forced(words[2] == "on");
        return "ok";
    }
    if (what == "show" && words.size() == 2)
        return "ok " + map.describe();
    throw std::invalid_argument(std::string("usage: ") + usage);
}

std::string ServerScript::set_terminal(const Words& words)
{
    const char* usage = "terminal DEVICE echo|serial PATH|none";
    need(words, 3, 4, usage);
    const std::string& kind = words[2];
    // echo sets the flag, serial gives a path, and none is neither, with the flag false and the
    // path empty. PATH is a single word, so it cannot contain a space.
    if (words.size() == 3 && (kind == "echo" || kind == "none"))
        terminal.set_terminal(name(words[1]), kind == "echo", std::string());
    else if (words.size() == 4 && kind == "serial")
        terminal.set_terminal(name(words[1]), false, words[3]);
    else
        throw std::invalid_argument(std::string("usage: ") + usage);
    return "ok";
}

std::string ServerScript::device_link(const Words& words)
{
    // Four verbs share this handler; link-message has no test of its own and is what remains after
    // the others have returned.
    const std::string& verb = words[0];
    if (verb == "identify") {
        need(words, 4, 6, "identify DEVICE PROTOCOL ADDRESS [MODEL [RATE]]");
        ServerLinks::Identity identity;
        identity.protocol = number(words[2], "the protocol");
        uint4 address = number(words[3], "the address");
        // Tested before the narrowing to uint2, which would turn 65536 into 0.
        if (address > 0xFFFF)
            throw std::invalid_argument("the address must fit 16 bits: " + words[3]);
        identity.address = uint2(address);
        if (words.size() >= 5)
            identity.model = number(words[4], "the model");
        if (words.size() == 6)
            identity.baud = number(words[5], "the rate");
        links.set_identity(name(words[1]), identity);
        return "ok";
    }
    if (verb == "release") {
        need(words, 3, 3, "release DEVICE REASON");
        return "ok " + std::to_string(links.release(core, name(words[1]), number(words[2], "the reason")));
    }
    if (verb == "path") {
        const char* usage = "path DEVICE up|down [ended]";
        need(words, 3, 4, usage);
        // The call below turns these words into two flags, so a misspelt one has to be caught here
        // or it would read as down.
        if ((words[2] != "up" && words[2] != "down") || (words.size() == 4 && words[3] != "ended"))
            throw std::invalid_argument(std::string("usage: ") + usage);
        return "ok " + std::to_string(links.path_state(core, name(words[1]), words[2] == "up", words.size() == 4));
    }
    need(words, 5, 6, "link-message DEVICE SEVERITY TIME_NS TEXT [HEX]");
    ServerLinks::LinkMessage message;
    message.severity = number(words[2], "the severity");
    // Same reading as in set_clock: used has to match the whole word, or the time is refused. A
    // negative time is accepted, and no narrower range is tested here.
    std::size_t used = 0;
    try {
        message.time = std::stoll(words[3], &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != words[3].size())
        throw std::invalid_argument("the time must be a number of nanoseconds: " + words[3]);
    message.text = words[4];
    if (words.size() == 6)
        message.detail = Tev::bytes_from_hex_text(words[5]);
    links.add_link_message(name(words[1]), message);
    return "ok";
}

} // namespace Standin
