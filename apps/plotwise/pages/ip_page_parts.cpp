#include "apps/plotwise/pages/ip_page_parts.h"

#include "foundation/html.h"
#include "gui/address_ctrls.h"
#include "gui/core/address_text.h"
#include "gui/wx_string.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/ipv4_text.h"

#include <wx/textctrl.h>

namespace Plotwise {

std::optional<uint4> field_address(const Tev::Gui::MyIpAddressCtrl& field)
{
    const std::string typed = Tev::Gui::make_str_asc(field.GetValue()).to_string();
    const auto completed = Tev::Gui::complete_ipv4_text(typed);
    if (!completed)
        return std::nullopt;
    return Tev::Rezevud::parse_ipv4(*completed);
}

std::vector<uint4> read_address_fields(const std::vector<AddressField>& fields, std::vector<Tev::StrAsc>& errors)
{
    std::vector<uint4> values;
    for (const AddressField& entry : fields) {
        const auto value = field_address(*entry.field);
        values.push_back(value.value_or(0));
        if (value)
            continue;
        // The row's label without its colon names the field.
        std::string label = entry.label.c_str();
        if (!label.empty() && label.back() == ':')
            label.pop_back();
        const auto& texts = *Tev::Rezevud::find_ip_section(Tev::Rezevud::section_tcpip_host);
        errors.push_back(Tev::Html::escape(texts.format(17, {label.c_str()}), true));
    }
    return values;
}

void show_address(Tev::Gui::MyIpAddressCtrl* field, uint4 value)
{
    if (value == 0)
        field->ChangeValue(wxString());
    else
        field->set_address(value);
}

Tev::Rezevud::IpEntries read_ip_entries(const wxTextCtrl& host_name, const std::vector<AddressField>& fields,
                                        std::vector<Tev::StrAsc>& errors)
{
    const std::vector<uint4> values = read_address_fields(fields, errors);
    Tev::Rezevud::IpEntries entries;
    entries.host_name = Tev::Gui::make_str_asc(host_name.GetValue());
    if (!values.empty())
        entries.address = values[0];
    if (values.size() >= 3) {
        entries.net_mask = values[1];
        entries.gateway = values[2];
    }
    return entries;
}

bool add_page_messages(std::vector<Tev::StrAsc>& errors, const Tev::Rezevud::PageMessages& messages)
{
    for (const auto& message : messages)
        errors.push_back(Tev::Html::escape(message.text, true));
    return messages.empty();
}

} // namespace Plotwise
