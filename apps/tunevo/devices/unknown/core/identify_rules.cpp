/*
 * Turns the numbers a protocol identifier reports into the next move of the identification and the
 * words shown for it. An outcome goes through identify_step, which looks up a type code with
 * model_for_type_code when one was reported and answers with a kind and its text or model. When
 * that kind is next_rate, next_baud picks the rate, and logger_in_link picks a logger's address
 * out of a reported link. The functions keep no state between calls apart from the string section,
 * built once on first use, so a caller has to carry the selected entry and the start rate itself.
 */
#include "apps/tunevo/devices/unknown/core/identify_rules.h"

#include "tunevo/library/model_names.h"

#include <charconv>

using Tev::LocalStringLoader;

namespace Unknown {

namespace {

// Several rows are fragments joined by the functions below, so their outer spaces and open tags
// matter: unknown_protocol_is opens the paragraph and bold tags that unknown_protocol_unsupported
// closes, with the protocol's name between them.
const LocalStringLoader::EnglishRow unknown_table[] = {
    {unknown_terminal, "Terminal", nullptr},
    {unknown_description, "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html> <head>\n<title>Unknown Device Description</title>\n</head>\n\n<body>\n<h1>Unknown Device Type</h1>\n\n<p><tt>Unknown</tt> does not represent any specific device type.\nWhen connected, a terminal emulator can be used on the serial port and\nusing the baud rate specified in the left panel.  In addition, you can\npress the <tt>Identify Datalogger Type</tt> button below to\nidentify the protocol and type of the datalogger that is attached to\nthe specified port.</p>\n<p>In order to connect to or identify the device, make sure it is\nconnected to the appropriate serial port and press the <tt>Connect</tt>\nor <tt>Identify Datalogger Type</tt> buttons.</p>\n\n</body> </html>", nullptr},
    {unknown_identify, "&Identify Datalogger Type", nullptr},
    {unknown_pelgram_found, "The logger supports the Pelgram protocol.  We are now going to read its settings to determine the model number", nullptr},
    {unknown_mixed_array, "<p>The protocol has been identified as <b>Mixed Array</b>. Select the model number (KV36X, KV830, or KV17X) that matches the logger label.</p>", nullptr},
    {unknown_bmp1, "<p>The protocol has been identified as <b>BMP1</b>. Select the model number (KV36X-TD, KV830-TD, or KV17X-TD) that matches the logger label.</p>", nullptr},
    {unknown_protocol_unknown, "unknown", nullptr},
    {unknown_protocol_mixed_array, "Mixed Array", nullptr},
    {unknown_protocol_bmp1, "BMP1", nullptr},
    {unknown_protocol_bmp3, "BMP3", nullptr},
    {unknown_protocol_pelgram, "Pelgram", nullptr},
    {unknown_protocol_is, "<p>The protocol has been identified as <b>", nullptr},
    {unknown_protocol_unsupported, "</b></p><p>This datalogger type is not currently supported by Tunevo</p>", nullptr},
    {unknown_model_prefix, "Model ", nullptr},
    {unknown_model_unsupported, " detected but is not supported by Tunevo", nullptr},
    {unknown_no_answer, "<p>There was no recognizable response from the device that allowed us to identify its protocol.  Check for the following conditions:</p>\n<ul>\n  <li>Make sure that the datalogger has power\n  <li>Verify that the communication cables are properly attached to the       computer as well as to the datalogger.  KV36 and KV830 dataloggers       require the use of a LF47A or similar device in order to communicate       with the computer\n  <li>Verify that you have specified the correct COMM port\n  <li>Make sure that you have the right baud rate selected.  The KV560, KV563,       KV574, and KV579 loggers can only communicate at 9600 baud.  Other       datalogger types may be set up to limit auto-baud detection.</ul>", nullptr},
    {unknown_status_prompt, "Sending carraige returns to see if the device responds with a prompt", nullptr},
    {unknown_status_bmp1, "Checking for response to BMP1 low level", nullptr},
    {unknown_status_pelgram, "Checking for response to Pelgram Serial Packet Protocol", nullptr},
    {unknown_neighbours_failed, "Find Pelgram Neighbours Failed", nullptr},
    {unknown_links_failed, "Links Lister Failure", nullptr},
    {unknown_adder_failed, "Device adder failure", nullptr},
    {unknown_setter_failed, "Setting setter failed", nullptr},
    {unknown_settings_failed, "Failed to load device settings: %1%", nullptr},
    {unknown_cancelled, "Identify operation was cancelled", nullptr},
    {unknown_trying_rate, "<p>There was no recognisable response from the device that allowed us to identify its protocol.  This could be because the device is unable to synch up at the current baud rate.  We will try ", nullptr},
    {unknown_trying_rate_end, " now...</p>", nullptr},
    {unknown_link_failed, "The link failed while we were trying to test the protocol type", nullptr},
    {unknown_purpose, "identify the device type", nullptr},
    {unknown_cancel, "&Cancel", nullptr},
    {0, nullptr, nullptr},
};

struct ModelRow {
    uint4 code;
    const char* model;
};
// The names here are not final: model_for_type_code passes each through map_model_name before
// handing it out. A code without a row leads to the unsupported-model text.
const ModelRow model_table[] = {
    {7, "KV8700X"},       {8, "KV6700"},      {43, "KV5xx"},          {44, "KV2700"},
    {52, "KV4700"},       {54, "KV380 Series"}, {55, "KV6700-PG"},    {56, "KV8700X-PG"},
    {60, "HZ731 Series"}, {63, "KV9 Series"}, {64, "ZJM Series"},     {66, "KV640 Series"},
    {67, "KV2700X Series"}, {71, "TORVEX7"},
};

StrAsc text(uint4 id) { return unknown_strings().get_string(id); }

} // namespace

const LocalStringLoader& unknown_strings()
{
    // Built on the first call and never deleted, so the returned reference stays valid even while
    // other static objects are destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "Unknown Device", unknown_table);
    return *section;
}

// The call is made only for its effect of building the section now instead of at the first text
// lookup.
void register_unknown_section() { unknown_strings(); }

// The caller passes the returned index as the next selected and leaves start_rate unchanged. With
// 9600, 19200 and 38400, starting at entry 0, the calls give 38400, then 19200, then nothing
// because 9600 is the start rate. The rotation stops on that match, so start_rate has to be the
// number of one of the entries. A list of one entry comes straight back to itself and ends.
std::optional<NextRate> next_baud(const std::vector<std::string>& entries, std::size_t selected, uint4 start_rate)
{
    if (entries.empty())
        return std::nullopt;
    // A selection past the end counts as the last entry: with three entries, 7 becomes 2 and entry
    // 1 is tried.
    const std::size_t at = selected >= entries.size() ? entries.size() - 1 : selected;
    const std::size_t index = at == 0 ? entries.size() - 1 : at - 1;
    const std::string& entry = entries[index];
    uint4 rate = 0;
    // Reading stops at the first character that is no digit, so "9600 baud" would give 9600, while
    // a leading space or a number too large for uint4 is an error.
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), rate);
    // An entry that is no rate cannot be tried: the rotation ends there
    // rather than going round for ever.
    if (error != std::errc() || end == entry.data() || rate == 0 || rate == start_rate)
        return std::nullopt;
    return NextRate{index, rate};
}

std::optional<std::string> model_for_type_code(uint4 code)
{
    for (const ModelRow& row : model_table) {
        if (row.code == code) {
            // The mapping changes its argument in place, so it gets a copy and the table's text
            // stays untouched.
            StrAsc model(row.model);
            Tev::Tunevo::map_model_name(model);
            return std::string(model.c_str());
        }
    }
    return std::nullopt;
}

std::optional<uint2> logger_in_link(uint2 a, uint2 b, uint2 router_address)
{
    auto routers_end = [router_address](uint2 end) { return end == link_end_address || end == router_address; };
    // With router address 10, the link 4094 to 23 gives 23, and so does 23 to 10. When neither end
    // is the router's, a is taken.
    const uint2 logger = routers_end(a) ? b : a;
    // The second test catches a link with the router at both ends, such as 4094 to 10, where b was
    // picked but is no logger.
    if (logger == 0 || routers_end(logger))
        return std::nullopt;
    return logger;
}

IdentifyStep identify_step(uint4 outcome, uint4 protocol, uint4 type_code, bool over_ip)
{
    // A new step has the kind end, so the branches below that set only a text finish the
    // identification with it.
    IdentifyStep step;
    if (outcome == outcome_protocol) {
        switch (protocol) {
        case protocol_pelgram:
            step.kind = IdentifyStep::pelgram;
            step.text = text(unknown_pelgram_found);
            return step;
        case 1:
            step.text = text(unknown_mixed_array);
            return step;
        case 2:
            step.text = text(unknown_bmp1);
            return step;
        default:
            step.text = text(unknown_protocol_is);
            // Only protocol 3 has a name here; other numbers that reach this case are shown as
            // "unknown".
            step.text += text(protocol == 3 ? unknown_protocol_bmp3 : unknown_protocol_unknown);
            step.text += text(unknown_protocol_unsupported);
            return step;
        }
    }
    if (outcome == outcome_device_type) {
        if (auto model = model_for_type_code(type_code)) {
            step.kind = IdentifyStep::type_found;
            step.model = *model;
        } else {
            // The code itself is not shown: an unlisted one reads "Model unknown detected but is
            // not supported by Tunevo".
            step.text = unsupported_model_text(text(unknown_protocol_unknown).c_str());
        }
        return step;
    }
    // Over IP there is no baud rate to step through, so every outcome left at this point ends as a
    // failed link. On a serial path only outcome 10 does, and the others go on to the next rate.
    if (outcome == outcome_link_failed || over_ip) {
        step.kind = IdentifyStep::comm_error;
        step.text = text(unknown_link_failed);
        return step;
    }
    // The step carries no rate and no text; next_baud decides whether one is left to try.
    step.kind = IdentifyStep::next_rate;
    return step;
}

StrAsc unsupported_model_text(const std::string& model)
{
    StrAsc result = text(unknown_model_prefix);
    result += model.c_str();
    result += text(unknown_model_unsupported);
    return result;
}

StrAsc status_text(uint4 status)
{
    switch (status) {
    case 1:
        return text(unknown_status_prompt);
    case 2:
        return text(unknown_status_bmp1);
    case 3:
        return text(unknown_status_pelgram);
    // An empty text stands for a status that has nothing to show.
    default:
        return {};
    }
}

StrAsc trying_rate_text(uint4 rate)
{
    StrAsc result = text(unknown_trying_rate);
    // The number goes between two fragments that bring their own spaces, so 19200 reads "We will
    // try 19200 now...".
    result += std::to_string(rate).c_str();
    result += text(unknown_trying_rate_end);
    return result;
}

} // namespace Unknown
