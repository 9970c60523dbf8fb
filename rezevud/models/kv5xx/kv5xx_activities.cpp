/*
 * Writes the program help of the four activity kinds by passing a fixed record for each kind to
 * one shared function. That function asks the source logger for its port and addresses on the
 * route to the target, puts them between the record's opening and closing parts, and sets the
 * result into a text from the DevKV5xx section. Without a usable route it writes the record's
 * other text alone.
 */
#include "rezevud/models/kv5xx/kv5xx_activities.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"

#include <locale>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Kv5xxActivities {

namespace {

// What tells the help of one class apart: its instruction's fixed parts,
// whether the neighbour's address comes before the target's, and its texts.
struct Kv5xxHelp {
    // Ends just where the port number goes; the closing part brings its own leading comma. Angle
    // brackets are written as entities because the text reaches the HTML as it stands.
    const char* opening;
    const char* closing;
    bool neighbour_first;
    uint4 introduction;
    uint4 no_route;
};

// Callback and set use the same instruction and so share texts 6 and 7; only the quoted keyword
// differs.
const Kv5xxHelp callback_help = {"SetValue(&lt;ResultCode&gt;, &lt;Source&gt;, &lt;Swath&gt;, \"CALLBACK\", ",
                                 ", &lt;SecurityCode&gt;)", false, 6, 7};
const Kv5xxHelp set_help = {"SetValue(&lt;ResultCode&gt;, &lt;Source&gt;, &lt;Swath&gt;, \"RemoteVar\", ",
                            ", &lt;SecurityCode&gt;)", false, 6, 7};
const Kv5xxHelp get_help = {"GetValue(&lt;ResultCode&gt;, &lt;Dest&gt;, &lt;Swath&gt;, \"RemoteVar\", ",
                            ", &lt;SecurityCode&gt;)", false, 8, 9};
const Kv5xxHelp send_help = {"SendData(", ", &lt;DataTable&gt;)", true, 14, 15};

// Throws std::logic_error when the section is not loaded, so callers get a valid reference.
const LocalStringLoader& kv5xx_texts()
{
    const LocalStringLoader* texts = find_device_text_section("DevKV5xx");
    if (texts == nullptr)
        throw std::logic_error("No text section DevKV5xx");
    return *texts;
}

void describe_kv5xx_help(const Kv5xxHelp& help, const ActivityBase& activity, Html::Tag& container)
{
    const auto* source = dynamic_cast<const DevKv5xx*>(activity.get_source());
    uint4 port = 0;
    uint2 target_address = 0;
    uint2 neighbour_address = 0;
    // The order matters: source and target are tested before they are used, and the numbers are
    // read only after the route call has returned true.
    if (source == nullptr || activity.get_target() == nullptr ||
        !source->get_route_parameters(&port, &target_address, &neighbour_address, *activity.get_target())) {
        container.add_tag(
            SharedPtr<Html::Tag>(new Html::Text(kv5xx_texts().get_string(help.no_route), StrAsc(), true)));
        return;
    }
    // Numbers in decimal whatever the locale.
    std::ostringstream snippet;
    // A global locale with digit grouping could print 1000 as "1,000", which would read as two
    // arguments.
    snippet.imbue(std::locale::classic());
    snippet << help.opening << port << ", ";
    if (help.neighbour_first)
        snippet << neighbour_address << ", " << target_address;
    else
        snippet << target_address << ", " << neighbour_address;
    snippet << help.closing;
    const StrAsc text = kv5xx_texts().format(help.introduction, {snippet.str().c_str()});
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(text, "p", true)));
}

} // namespace

void MyActCallback::describe_html(Html::Tag& container) const
{
    describe_kv5xx_help(callback_help, *this, container);
}

void MyActSetVariable::describe_html(Html::Tag& container) const
{
    describe_kv5xx_help(set_help, *this, container);
}

void MyActGetVariable::describe_html(Html::Tag& container) const
{
    describe_kv5xx_help(get_help, *this, container);
}

// For port 2, neighbour 6 and target 8 this gives SendData(2, 6, 8, and so on; the other three
// kinds would write 2, 8, 6.
void MyActOneWayData::describe_html(Html::Tag& container) const
{
    describe_kv5xx_help(send_help, *this, container);
}

} // namespace Tev::Rezevud::Kv5xxActivities
