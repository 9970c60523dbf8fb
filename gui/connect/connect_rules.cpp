#include "gui/connect/connect_rules.h"

#include "foundation/number_format.h"
#include "foundation/widget_strings.h"

#include <cmath>
#include <sstream>

namespace Tev::Gui::Connect {

namespace {

const LocalStringLoader::EnglishRow comm_error_table[] = {
    {1, "Status", nullptr},
    {2, "Warning", nullptr},
    {3, "Fault", nullptr},
    {0, nullptr, nullptr},
};

const char* const intro_key = "%1% is the purpose of communication\n%2% is the application name\n%3% is the name of the device";

const LocalStringLoader::EnglishRow facilitator_table[] = {
    {facilitator_text_intro_security,
     "<p>In order to %1%, %2% needs to use the <tt>%3%</tt> device that may also be used by the Harvex\n"
     "server running on this computer.  In order to prevent conflict, this dialog can attach to the\n"
     "local server and temporarily disable communications for any device that uses <tt>%3%</tt>.  If\n"
     "security is enabled in Harvex, you will need to specify the user name and password for an\n"
     "account that has at least \"Operator\" rights.</p>\n"
     "<p>Press the <tt>Bypass</tt> button to proceed \nwithout checking with the Harvex server.</p>",
     intro_key},
    {facilitator_bypass, "&Bypass", nullptr},
    {facilitator_connecting,
     "<p>Connecting to the local server and scanning its network map for root level devices.</p>", nullptr},
    {facilitator_overriding, "<p>Overriding settings for the following devices:</p>", nullptr},
    {facilitator_waiting, "<p>Waiting for the following devices to go to an off-line state:</p>", nullptr},
    {facilitator_mapper_failed, "Failed to connect to the local server and get its network map:", nullptr},
    {facilitator_enumerator_failed, "Could not list settings for a device:", nullptr},
    {facilitator_overrider_failed, "Could not override settings for a device:", nullptr},
    {facilitator_advisor_failed, "Could not monitor device statistice:", nullptr},
    {facilitator_text_intro,
     "<p>In order to %1%, %2% needs to use the <tt>%3%</tt> device that may also be used by the local\n"
     "server running on this computer.  In order to prevent conflict, this dialog can attach to the\n"
     "local server and temporarily disable communications for any device that uses <tt>%3%</tt>.\n"
     "<p>Press the <tt>Bypass</tt> button to proceed without checking with the local server.\n</p>",
     intro_key},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow discover_table[] = {
    {1, "MAC Address", nullptr},
    {2, "Station Name", nullptr},
    {3, "Serial No", nullptr},
    {4, "OS Version", nullptr},
    {5, "Encrypted", nullptr},
    {0, nullptr, nullptr},
};

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

StrAsc severity_cell(uint4 severity)
{
    static const char* const colours[] = {"green", "blue", "red"};
    if (severity > 2)
        return "?";
    StrAsc cell("<font color=\"");
    cell += colours[severity];
    cell += "\">";
    cell += comm_error_strings().get_string(severity + 1);
    cell += "</font>";
    return cell;
}

} // namespace

const LocalStringLoader& comm_error_strings()
{
    // Built on the first call, which registers it; never destroyed.
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "Device Comm Errors", comm_error_table);
    return *section;
}

const LocalStringLoader& facilitator_strings()
{
    static auto* section =
        new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "LocalCommsFacilitator", facilitator_table);
    return *section;
}

const LocalStringLoader& discover_strings()
{
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "DlgTunevoDiscover", discover_table);
    return *section;
}

void register_connect_string_sections()
{
    comm_error_strings();
    facilitator_strings();
    discover_strings();
}

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

Rect move_into(Rect r, const Rect& area)
{
    if (r.top + r.height > area.top + area.height)
        r.top = area.top + area.height - r.height - 6;
    if (r.top < area.top)
        r.top = area.top + 5;
    if (r.left < area.left)
        r.left = area.left + 5;
    if (r.left + r.width > area.left + area.width)
        r.left = area.left + area.width - r.width - 6;
    return r;
}

Rect place_list_dialog(Rect r, const Rect& work_area, const Rect& parent)
{
    if (!contains(work_area, r))
        r = move_into(r, work_area);
    if (!contains(parent, r))
        r = move_into(r, parent);
    return r;
}

StrAsc discovery_host(const StrAsc& text)
{
    if (text.length() > 0 && text[0] == '[') {
        const uint4 close = text.find("]");
        return close == StrAsc::npos ? text : text.sub(1, close - 1);
    }
    const uint4 last = text.rfind(":");
    if (last != StrAsc::npos && text.find(":") == last)
        return text.sub(0, last);
    return text;
}

SharedPtr<Html::Document> comm_error_report(const StrAsc& message, const StrAsc& device_name,
                                            const Veyra::Device::LinkWfMessages& messages,
                                            const CommErrorOptions& options)
{
    SharedPtr<Html::Document> document(new Html::Document(""));
    if (!message.empty()) {
        // Inline, so that no line end of ours shows inside the preformatted text.
        SharedPtr<Html::Tag> pre(new Html::Tag("pre", 1));
        pre->add_tag(SharedPtr<Html::Tag>(new Html::Text(message, StrAsc(), true)));
        document->add_tag(pre);
    }
    SharedPtr<Html::Table> table(new Html::Table);
    table->add_tag(SharedPtr<Html::Tag>(new Html::Text("<hr>", StrAsc(), true)));
    table->set_cell_attr("colspan", "3");
    const bool has_heading = options.show_device_names || !options.time_format.empty() || options.show_severity;
    for (const auto& record : messages) {
        if (has_heading) {
            table->add_row();
            if (!options.time_format.empty()) {
                StrAsc when;
                record.time.format(when, options.time_format);
                table->add_tag(SharedPtr<Html::Tag>(new Html::Text(when)));
            }
            if (options.show_device_names)
                table->add_tag(SharedPtr<Html::Tag>(new Html::WideText(StrUni(Html::escape(device_name, false), true))));
            if (options.show_severity)
                table->add_tag(SharedPtr<Html::Tag>(new Html::Text(severity_cell(record.severity), StrAsc(), true)));
        }
        table->add_row();
        StrAsc text("\"");
        text += Html::escape(record.text.to_utf8(), false);
        text += "\"<hr>";
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(text, StrAsc(), true)));
        table->set_cell_attr("colspan", "3");
    }
    document->add_tag(table);
    return document;
}

StrAsc html_text(Html::Document& document)
{
    std::ostringstream out;
    if (document.format_start(out)) {
        document.format_children(out);
        document.format_end(out);
    }
    return StrAsc(out.str().c_str(), uint4(out.str().size()));
}

bool port_names_match(const StrAsc& setting_text, const StrAsc& port)
{
    if (setting_text.length() != port.length())
        return false;
    for (uint4 i = 0; i < port.length(); ++i) {
        if (lower_ascii(setting_text[i]) != lower_ascii(port[i]))
            return false;
    }
    return true;
}

std::optional<long long> parse_line_state(const StrAsc& text)
{
    const char* start = text.c_str();
    while (*start == ' ' || (*start >= '\t' && *start <= '\r'))
        ++start;
    if (*start == 0)
        return std::nullopt;
    const double value = str_to_double(start);
    if (!std::isfinite(value))
        return std::nullopt;
    // Far outside 1 to 7 whatever its size: clamp before the conversion.
    if (value > 1e18 || value < -1e18)
        return value > 0 ? 1000000000000000000LL : -1000000000000000000LL;
    return static_cast<long long>(value);
}

bool line_state_offline(long long state) { return state == 1 || state == 2 || state == 6 || state == 7; }

StrAsc statistics_table_device(const StrAsc& table_name)
{
    const uint4 at = table_name.rfind("_std", StrAsc::npos, false);
    if (at == StrAsc::npos)
        return table_name;
    return table_name.sub(0, at);
}

StrAsc facilitator_intro(bool security, const StrAsc& purpose, const StrAsc& application,
                         const StrAsc& port_name)
{
    const StrAsc port = Html::escape(port_name, true);
    return facilitator_strings().format(security ? facilitator_text_intro_security : facilitator_text_intro,
                                        {purpose.c_str(), application.c_str(), port.c_str()});
}

StrAsc facilitator_status(bool has_mapper, const std::vector<StrAsc>& overridden,
                          const std::vector<StrAsc>& advised_tables)
{
    const auto& texts = facilitator_strings();
    StrAsc page;
    if (has_mapper) {
        page += texts.get_string(facilitator_connecting);
        page += "\n";
    }
    if (!overridden.empty()) {
        page += texts.get_string(facilitator_overriding);
        page += "<ul>\n";
        for (const auto& name : overridden) {
            page += "<li>";
            page += Html::escape(name, false);
            page += "</li>\n";
        }
        page += "</ul>\n";
    }
    if (!advised_tables.empty()) {
        page += texts.get_string(facilitator_waiting);
        page += "\n<ul>\n";
        for (const auto& table : advised_tables) {
            page += "<li>";
            page += Html::escape(statistics_table_device(table), false);
            page += "</li>\n";
        }
        page += "</ul>\n";
    }
    return page;
}

StrAsc facilitator_failure(FacilitatorText heading, const StrAsc& failure_text)
{
    StrAsc page("<font color='red'><p>");
    page += facilitator_strings().get_string(heading);
    page += "</p>\n<p>";
    page += Html::escape(failure_text, false);
    page += ".</p></font>";
    return page;
}

} // namespace Tev::Gui::Connect
