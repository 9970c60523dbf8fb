/*
 * Writes the program help of the family's activities as HTML: a lead paragraph from the device's
 * text section and, where the plan has a route, a table of the instruction's parameters.
 * route_facts asks the source logger for port and target address, instruction_table turns these
 * into parameters 1 and 2, and the callers add the rest. Without a route the paragraph changes and
 * the table is left out.
 */
#include "rezevud/models/kv36xpg/kv36xpg_activities.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud::Kv36xPgActivities {

namespace {

const LocalStringLoader& kv36xpg_texts()
{
    const LocalStringLoader* texts = find_device_text_section("KV36X-PG");
    if (texts == nullptr)
        throw std::logic_error("No text section KV36X-PG");
    return *texts;
}

SharedPtr<Html::Tag> cell_text(const StrAsc& text)
{
    return SharedPtr<Html::Tag>(new Html::Text(text, StrAsc(), true));
}

// A row's cells; the first and, with a span, the second span the rest.
void add_cells(Html::Table& table, std::initializer_list<const char*> cells, int spanned = -1)
{
    int at = 0;
    for (const char* cell : cells) {
        table.add_tag(cell_text(cell));
        // The attribute goes to the cell just added, so it must follow add_tag at once. Tables are
        // three columns wide: a lone heading spans 3, a value after its number spans 2, and the
        // default -1 matches no cell.
        if (at == spanned)
            table.set_cell_attr("colspan", at == 0 ? "3" : "2");
        ++at;
    }
}

struct RouteFacts {
    uint4 port_code = 0;
    std::string port_name;
    uint2 target_address = 0;
};

bool route_facts(const ActivityBase& activity, RouteFacts& facts)
{
    // The cast gives null for an activity with no source as well as for one of another class; both
    // then read as having no route.
    const auto* source = dynamic_cast<const DevKv36XPg*>(activity.get_source());
    if (source == nullptr || activity.get_target() == nullptr)
        return false;
    std::ostringstream name;
    if (!source->get_route_parameters(&facts.port_code, &name, &facts.target_address, *activity.get_target()))
        return false;
    facts.port_name = name.str();
    return true;
}

// The instruction's head and the port and target rows: numbers in decimal
// whatever the locale.
SharedPtr<Html::Table> instruction_table(const char* heading, const RouteFacts& facts)
{
    auto table = SharedPtr<Html::Table>(new Html::Table());
    add_cells(*table, {heading}, 0);
    table->add_row();
    // add_cells takes plain character pointers, so the converted numbers are held in named strings
    // until the row is built.
    const std::string code = std::to_string(facts.port_code);
    add_cells(*table, {"1:", code.c_str(), facts.port_name.c_str()});
    table->add_row();
    const std::string address = std::to_string(facts.target_address);
    add_cells(*table, {"2:", address.c_str()}, 1);
    return table;
}

// Set variable and callback share the table of value 26; get changes row 3 alone, to 27.
void describe_p190(const ActivityBase& activity, Html::Tag& container, bool get)
{
    RouteFacts facts;
    if (!route_facts(activity, facts)) {
        container.add_tag(cell_text(kv36xpg_texts().get_string(5)));
        return;
    }
    container.add_tag(cell_text(kv36xpg_texts().get_string(4)));
    SharedPtr<Html::Table> table = instruction_table("Pelgram Get/Send Locations (P190)", facts);
    const struct {
        const char* number;
        const char* value;
        const char* meaning;
    } rows[] = {
        {"3:", get ? "27" : "26", get ? "Get Value" : "Set Value"},
        {"4:", "0", "security"},
        {"5:", "1", "remote location"},
        {"6:", "1", "swath"},
        {"7:", "1", "local"},
        {"8:", "2", "result"},
    };
    for (const auto& row : rows) {
        table->add_row();
        add_cells(*table, {row.number, row.value, row.meaning});
    }
    // An empty row between the instruction and its extended parameters.
    table->add_row();
    table->add_row();
    add_cells(*table, {"Extended Parameters 4 Digit (P68)"}, 0);
    int option = 1;
    // Going through a std::string and not the literal keeps the closing zero byte out: eight
    // letters, eight rows, from 99 for c in row 1 to 107 for k in row 8.
    for (char letter : std::string("callback")) {
        table->add_row();
        const std::string number = std::to_string(option++) + ":";
        const std::string code = std::to_string(int(letter));
        add_cells(*table, {number.c_str(), code.c_str(), "Option"});
    }
    container.add_tag(table);
}

} // namespace

void MyActCallback::describe_html(Html::Tag& container) const
{
    describe_p190(*this, container, false);
}

void MyActSetVariable::describe_html(Html::Tag& container) const
{
    describe_p190(*this, container, false);
}

void MyActGetVariable::describe_html(Html::Tag& container) const
{
    describe_p190(*this, container, true);
}

void MyActOneWayData::describe_html(Html::Tag& container) const
{
    RouteFacts facts;
    // P191 takes text 6 with a route and 7 without, as P190 takes 4 and 5.
    if (!route_facts(*this, facts)) {
        container.add_tag(cell_text(kv36xpg_texts().get_string(7)));
        return;
    }
    container.add_tag(cell_text(kv36xpg_texts().get_string(6)));
    SharedPtr<Html::Table> table = instruction_table("Send Final Storage Data (P191)", facts);
    table->add_row();
    add_cells(*table, {"3:", "1", "Table ID"});
    container.add_tag(table);
}

} // namespace Tev::Rezevud::Kv36xPgActivities
