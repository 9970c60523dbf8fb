/*
 * Gathers what differs between the logger models: a table of facts, the texts, file name rules,
 * switch positions and the reading of version strings. Most questions are answered by looking up
 * the model's facts and deciding by its family, with a few exceptions keyed on the model itself.
 * Texts live in one base section and one section per model, each made when first asked for.
 * Version texts are read in a single forward pass and appended to the caller's list as records.
 */
#include "apps/tunevo/devices/kvu/core/kvu_models.h"

#include <stdexcept>

namespace DevKvu {

using Tev::LocalStringLoader;

namespace {

// A new Model needs a row here before anything else in this code can be asked about it. The
// version string near the end is the first running OS for which must_stop_program_for_os answers
// true; null means it is true for any version. The family in the last column selects the switch
// positions, PPP indices and TCP message.
const ModelFacts models[] = {
    {Model::kv2700, "KV2700", "DevKvu::KV2700", 44, SettingMap::main, 0, 10, false, false, false, nullptr,
     Family::older},
    {Model::kv2700x, "KV2700X Series", "KV2700X", 67, SettingMap::main, 385, 12, true, false, true, "3.1",
     Family::main},
    {Model::kv4700, "KV4700", "DevKvu::KV4700", 52, SettingMap::main, 0, 10, false, false, false, nullptr,
     Family::older},
    {Model::kv690, "KV690 Series", "KV690", 66, SettingMap::kv690, 0, 5, true, false, true, nullptr, Family::kv6xx},
    {Model::kv9, "KV9 Series", "KV9", 63, SettingMap::main, 384, 16, true, true, true, "9.1", Family::main},
    {Model::kv380, "KV380 Series", "DevKvu::KV380", 54, SettingMap::main, 0, 8, false, false, false, nullptr,
     Family::older},
    {Model::torvex12, "TORVEX 12", "TORVEX12", 73, SettingMap::torvex12, 0, 12, true, false, true, nullptr,
     Family::main},
    {Model::torvex4, "TORVEX 4", "TORVEX4", 72, SettingMap::main, 384, 16, true, false, true, nullptr, Family::main},
    {Model::torvex7, "TORVEX 7", "TORVEX7", 71, SettingMap::torvex7, 0, 12, true, false, true, nullptr,
     Family::main},
    {Model::kv640, "KV640 Series", "KV640", 66, SettingMap::kv640, 0, 3, false, false, true, nullptr, Family::kv6xx},
};

// Ends with "connect to the " so that the literal placed after it completes the sentence.
#define KVU_BOOT_PROTOCOL                                                                                            \
    "This screen uses a boot-level protocol to send the operating system.\n"                                          \
    "This protocol is not supported over TCP links.  In order to use this\n"                                          \
    "screen to send the operating system, connect to the "
// Stops after "in the"; the tables add "left panel." with a space or a line break in front.
#define KVU_RS232_NOTICE                                                                                             \
    KVU_BOOT_PROTOCOL "datalogger using\nits RS-232 port and select \"Direct\" under \"Connection Type\" in the"
#define KVU_RECOVERY_CONDITION "<li>The datalogger must be running OS version 25 or greater.</li>"
#define KVU_WIFI_POWER "The datalogger requires +12V DC power in order to read the Wi-Fi version."
// The filter alternates descriptions and patterns separated by "|". ext is a string literal
// without its dot: "kv2" yields "*.kv2" in the combined entry and in an entry of its own.
#define KVU_OLDER_FILTER(ext)                                                                                        \
    "Supported Files|*." ext ";*.dld;*.obj;*.gz|Program Files (*." ext ")|*." ext                                     \
    "|Program Files (*.dld)|*.dld|Datalogger Operating System Files (*.obj)|*.obj"                                    \
    "|Compressed Datalogger Operating System Files (*.gz)|*.gz|All Files (*.*)|*.*"
// Begins with "|" because it continues a list; it can't stand first in a filter.
#define KVU_DAUGHTER_FILTER                                                                                          \
    "|Datalogger Operating System Files (*.obj)|*.obj|Daughter Card Operating System Files (*.iobj)|*.iobj"           \
    "|All Files (*.*)|*.*"

// Here and in the model tables the row with id 0 is the end mark. model_table() hands out a bare
// pointer without a length, so a table missing that row would be read past its end.
const LocalStringLoader::EnglishRow base_table[] = {
    {kvu_deployment, "Deployment", nullptr},
    {kvu_vw_diagnostics, "VW Diagnostics", nullptr},
    {kvu_vw_offline_analysis, "VW Offline Analysis", nullptr},
    {kvu_tcp_os_send,
     KVU_BOOT_PROTOCOL "device using its\nUSB port and select the \"Direct\" option under \"Connection Type\" in the\n"
                       "left panel.",
     nullptr},
    {kvu_send_os, "Send OS", nullptr},
    {kvu_manage_os, "Manage OS", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow kv2700_table[] = {
    {kvu_model_os_filter, KVU_OLDER_FILTER("kv2"), nullptr},
    {kvu_model_notice, KVU_RS232_NOTICE "\nleft panel.", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv4700_table[] = {
    {kvu_model_os_filter, KVU_OLDER_FILTER("kv4"), nullptr},
    {kvu_model_notice, KVU_RS232_NOTICE " left panel.", nullptr},
    {kvu_model_recovery_condition, KVU_RECOVERY_CONDITION, nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv380_table[] = {
    {kvu_model_os_filter, KVU_OLDER_FILTER("kv3"), nullptr},
    {kvu_model_notice, KVU_RS232_NOTICE " left panel.", nullptr},
    {kvu_model_recovery_condition, KVU_RECOVERY_CONDITION, nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv2700x_table[] = {
    {kvu_model_os_filter,
     "Supported Files|*.kv2x;*.dld;*.kvb;*.obj;*.iobj|Program Files (*.kv2x)|*.kv2x|Program Files (*.dld)|*.dld"
     "|Program Files (*.kvb)|*.kvb" KVU_DAUGHTER_FILTER,
     nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv9_table[] = {
    {kvu_model_os_filter,
     "Supported Files|*.kv9;*.dld;*.obj;*.iobj;*.kvb|Program Files (*.kv9)|*.kv9|Program Files (*.dld)|*.dld"
     "|Program Files (*.kvb)|*.kvb" KVU_DAUGHTER_FILTER,
     nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow torvex_table[] = {
    {kvu_model_os_filter, "Supported Files|*.kvb;*.dld;*.obj;*.iobj|Program Files (*.kvb)|*.kvb" KVU_DAUGHTER_FILTER,
     nullptr},
    {0, nullptr, nullptr},
};
// In this table and the KV640's, kvu_model_notice is the Wi-Fi power text, while for the older
// family the same id holds the RS-232 notice. Callers must know the family before asking for it.
const LocalStringLoader::EnglishRow kv690_table[] = {
    {kvu_model_os_filter,
     "Supported Files|*.kvb;*.dld;*.obj|KV690 Program Files (*.kvb)|*.kvb|Program Files (*.dld)|*.dld"
     "|Operating System Files (*.obj)|*.obj|All Files (*.*)|*.*",
     nullptr},
    {kvu_model_notice, KVU_WIFI_POWER, nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv640_table[] = {
    {kvu_model_os_filter,
     "Supported Files|*.kv640;*.dld;*.obj|KV640 Program Files (*.kv640)|*.kv640|KV640 Program Files (*.kvb)|*.kvb"
     "|Program Files (*.dld)|*.dld|Operating System Files (*.obj)|*.obj|All Files (*.*)|*.*",
     nullptr},
    {kvu_model_notice, KVU_WIFI_POWER, nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow* model_table(Model model)
{
    switch (model) {
    case Model::kv2700: return kv2700_table;
    case Model::kv2700x: return kv2700x_table;
    case Model::kv4700: return kv4700_table;
    case Model::kv690: return kv690_table;
    case Model::kv9: return kv9_table;
    case Model::kv380: return kv380_table;
    case Model::torvex12:
    case Model::torvex4:
    case Model::torvex7: return torvex_table;
    case Model::kv640: return kv640_table;
    }
    // Reached only for a value that matches no enumerator above. As the switch has no default,
    // compilers can warn when a new Model is left out.
    return torvex_table;
}

bool contains_no_case(const StrAsc& text, const char* pattern)
{
    // find() answers the text's length when nothing matches, so a smaller result means the pattern
    // occurs somewhere, not necessarily at the end. The false makes the search ignore case.
    return text.find(pattern, 0, false) < text.length();
}

bool ends_with_no_case(const StrAsc& text, const char* pattern)
{
    const uint4 size = uint4(std::char_traits<char>::length(pattern));
    // The length test has to come first, as it keeps the unsigned subtraction from wrapping when
    // the text is shorter than the pattern.
    return text.length() >= size && text.sub(text.length() - size, size).compare(pattern, false) == 0;
}

// Unlike std::isspace and std::isdigit, these don't depend on the C locale and accept negative
// char values.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the version setting's text once from the start, as the logger
// writes it.
class VersionReader {
public:
    // Keeps only a view, so the string passed in must outlive the reader.
    explicit VersionReader(const StrAsc& text) : text(text.view()) {}
    bool at_end() const { return pos >= text.size(); }
    void skip_space()
    {
        while (!at_end() && is_space(text[pos]))
            ++pos;
    }
    // Up to the delimiter, which is passed over.
    StrAsc up_to(char delimiter)
    {
        StrAsc piece;
        while (!at_end() && text[pos] != delimiter)
            piece.append(text[pos++]);
        if (!at_end())
            ++pos;
        return piece;
    }
    // Stops in front of the space without passing it; callers use skip_space() before reading on.
    StrAsc up_to_space()
    {
        StrAsc piece;
        while (!at_end() && !is_space(text[pos]))
            piece.append(text[pos++]);
        return piece;
    }
    StrAsc digits_and_dots()
    {
        StrAsc piece;
        while (!at_end() && (is_digit(text[pos]) || text[pos] == '.'))
            piece.append(text[pos++]);
        return piece;
    }
    // pos moves only while at_end() is false, so it never exceeds the size and substr() can't
    // throw; at the end it compares an empty view.
    bool next_is(std::string_view word) const { return text.substr(pos).starts_with(word); }

private:
    std::string_view text;
    std::size_t pos = 0;
};

// A version the logger wrote: a whole number stands for number.0, and a
// malformed one keeps what could be read, since the list only shows it.
Tev::VersionNumber version_of(StrAsc text, bool whole_means_dot_zero)
{
    // "25" becomes "25.0" and "10.02" stays as it is. An empty text would become ".0", so callers
    // that pass true check for an empty piece first.
    if (whole_means_dot_zero && text.find(".") == text.length())
        text.append(".0");
    Tev::VersionNumber version;
    try {
        version = text.c_str();
    } catch (const std::invalid_argument&) {
    }
    return version;
}

// Any other build counts as non-standard, including an empty one; case doesn't matter.
bool is_standard_build(const StrAsc& build) { return build.compare("Std", false) == 0; }

} // namespace

std::span<const ModelFacts> all_models() { return models; }

// The reference points into the static table and stays valid for the whole run. A value without a
// row throws std::invalid_argument.
const ModelFacts& model_facts(Model model)
{
    for (const ModelFacts& facts : models) {
        if (facts.model == model)
            return facts;
    }
    throw std::invalid_argument("unknown logger model");
}

const LocalStringLoader& kvu_base_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::KvuBase", base_table);
    return *section;
}

const LocalStringLoader& kvu_model_strings(Model model)
{
    // One section a model, made when first asked; the TORVEX models share
    // their texts but not their sections.
    static const LocalStringLoader* sections[std::size(models)] = {};
    // The position in models is also the slot in sections, so the model must have a row there.
    std::size_t index = 0;
    while (models[index].model != model)
        ++index;
    if (sections[index] == nullptr)
        sections[index] = new LocalStringLoader("tunevo", "2.25", models[index].section, model_table(model));
    return *sections[index];
}

// Asking for each section once creates it, so all of them exist after this call, even for models
// no one has opened yet.
void register_kvu_strings()
{
    kvu_base_strings();
    for (const ModelFacts& facts : models)
        kvu_model_strings(facts.model);
}

StrAsc os_file_filter(Model model) { return kvu_model_strings(model).get_string(kvu_model_os_filter); }

StrAsc tcp_os_send_message(Model model)
{
    // The family test also avoids a wrong text: the KV690 and KV640 sections use the notice id for
    // the Wi-Fi power message, and the main family's sections have no such row.
    if (model_facts(model).family == Family::older)
        return kvu_model_strings(model).get_string(kvu_model_notice);
    return kvu_base_strings().get_string(kvu_tcp_os_send);
}

StrAsc data_recovery_condition(Model model)
{
    // The KV2700's section has no condition of its own: it answers none
    // rather than failing the wizard.
    if (model == Model::kv4700 || model == Model::kv380)
        return kvu_model_strings(model).get_string(kvu_model_recovery_condition);
    return {};
}

// For the KV6xx family the answer is true even before settings are read; the other families need
// them.
bool supports_logger_backup(Model model, bool settings_read)
{
    return model_facts(model).family == Family::kv6xx || settings_read;
}

bool is_program_file(Model model, const StrAsc& file_name)
{
    if (model == Model::kv640) {
        // Ends with, not merely holds: a copy such as "a.kv640.bak" is not a
        // program.
        return ends_with_no_case(file_name, ".kv640") || ends_with_no_case(file_name, ".kvb") ||
               ends_with_no_case(file_name, ".dld");
    }
    // Applies to every model but the KV640, which has returned above, so the switch lists only the
    // further extensions.
    if (contains_no_case(file_name, ".dld"))
        return true;
    switch (model) {
    case Model::kv2700: return contains_no_case(file_name, ".kv2");
    case Model::kv2700x: return contains_no_case(file_name, ".kv2x") || contains_no_case(file_name, ".kvb");
    case Model::kv4700: return contains_no_case(file_name, ".kv4");
    case Model::kv690: return contains_no_case(file_name, ".kv690");
    case Model::kv9: return contains_no_case(file_name, ".kv9") || contains_no_case(file_name, ".kvb");
    case Model::kv380: return contains_no_case(file_name, ".kv3");
    case Model::torvex12:
    case Model::torvex4:
    case Model::torvex7: return contains_no_case(file_name, ".kvb");
    // Already answered at the top; the case is listed so that the switch names each model.
    case Model::kv640: break;
    }
    return false;
}

// "card.iobj" doesn't match, as an "i" stands between its dot and "obj"; "system.OBJ" does, since
// case is ignored.
bool is_os_file(const StrAsc& file_name) { return contains_no_case(file_name, ".obj"); }

int4 network_service_index(Model model, int4 service)
{
    // Switch positions by service kind: HTTP, HTTPS, FTP, Telnet, Ping.
    static const int4 main_family[] = {0, 4, 2, 1, 3};
    static const int4 older[] = {3, -1, 1, 2, 0};
    static const int4 kv6xx[] = {0, 4, 3, 1, 2};
    // Guards the array accesses below, since service is used directly as an index.
    if (service < service_http || service > service_ping)
        return -1;
    switch (model_facts(model).family) {
    case Family::main: return main_family[service];
    case Family::older: return older[service];
    case Family::kv6xx: return kv6xx[service];
    }
    return -1;
}

// Outside the KV6xx family position 2 is passed over, so the last four indices are one higher.
PppIndices ppp_indices(Model model)
{
    if (model_facts(model).family == Family::kv6xx)
        return {0, 1, 2, 3, 4, 5};
    return {0, 1, 3, 4, 5, 6};
}

// Reads "name.build.version" up to a space, then "name.version". "KV9.Std.10 Second.3" appends KV9
// 10.0 as a standard build and Second 3.0 with the fourth field true. Records are added behind
// those already in the list, which is not cleared.
void parse_os_versions(OsRecords& versions, const StrAsc& text)
{
    VersionReader reader(text);
    reader.skip_space();
    const StrAsc main_name = reader.up_to('.');
    const StrAsc build = reader.up_to('.');
    const StrAsc main_version = reader.up_to_space();
    reader.skip_space();
    const StrAsc second_name = reader.up_to('.');
    // Reading just digits and dots leaves anything written directly behind the number out of the
    // version.
    StrAsc second_version = reader.digits_and_dots();
    // The reader now stands right behind the second name's dot. A "boot" there in place of a
    // number still gets a record, as version 0.0; without this the empty version would drop it.
    if (second_version.length() == 0 && reader.next_is("boot"))
        second_version = "0.0";
    // A part lacking its name or version is left out on its own, so a damaged first half doesn't
    // stop the second from being listed.
    if (main_name.length() != 0 && main_version.length() != 0)
        versions.push_back({main_name, !is_standard_build(build), version_of(main_version, true), false, {}});
    if (second_name.length() != 0 && second_version.length() != 0)
        versions.push_back({second_name, false, version_of(second_version, true), true, {}});
}

// The name in the text is skipped and model_name is recorded instead. "X.Std.11" with "KV690"
// gives KV690 version 11.0, a standard build; without a version nothing is added.
void parse_kv6xx_os_version(OsRecords& versions, const StrAsc& text, const char* model_name)
{
    VersionReader reader(text);
    reader.skip_space();
    // A "-" before the first "." only moves the reading on to that ".".
    reader.up_to('.');
    const StrAsc build = reader.up_to('.');
    const StrAsc version = reader.up_to_space();
    if (version.length() != 0)
        versions.push_back({model_name, !is_standard_build(build), version_of(version, true), false, {}});
}

void parse_model_os_versions(Model model, OsRecords& versions, const StrAsc& text)
{
    if (model == Model::kv690)
        parse_kv6xx_os_version(versions, text, "KV690");
    else if (model == Model::kv640)
        parse_kv6xx_os_version(versions, text, "KV640");
    else
        parse_os_versions(versions, text);
}

// Always answers a record, even for an empty text, where the note explains that the version needs
// external power. That note exists only in the KV690 and KV640 sections, so call this for those
// models only.
OsRecord wifi_os_version(Model model, const StrAsc& text)
{
    // Passing false keeps a whole number as written and an empty text empty, so no ".0" is added.
    OsRecord wifi{"KV6XX-WIFI", false, version_of(text, false), false, {}};
    if (text.length() == 0)
        wifi.note = kvu_model_strings(model).get_string(kvu_model_notice);
    return wifi;
}

bool must_stop_program_for_os(Model model, const Tev::VersionNumber& running)
{
    const char* from = model_facts(model).stop_program_from;
    // The limit itself counts: with "3.1" as the limit, 3.1 answers true and 3.0 false. The null
    // test must come first, because no version can be built from a missing string.
    return from == nullptr || running >= Tev::VersionNumber(from);
}

} // namespace DevKvu
