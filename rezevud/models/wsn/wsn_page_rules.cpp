#include "rezevud/models/wsn/wsn_page_rules.h"

#include "foundation/html.h"
#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/models/wsn/dev_hkb300.h"

namespace Tev::Rezevud {

namespace {

constexpr uint4 identifier_limit = 38;

StrAsc escaped_name(const StrAsc& text)
{
    return Html::escape(text, true);
}

} // namespace

bool is_radio_address(const StrAsc& address)
{
    return address.length() == radio_address_length && Hkb300Rules::is_hex(address);
}

PageMessages sensor_page_messages(const HksBase& sensor, const StrAsc& station, const std::vector<FieldRow>& rows,
                                  const StrAsc& radio_id)
{
    const LocalStringLoader& texts = hks_texts();
    for (const FieldRow& row : rows) {
        const StrAsc field = row.custom.empty() ? row.default_name : row.custom;
        const StrAsc identifier = station + "_" + field;
        if (identifier.length() > identifier_limit)
            return {{9, texts.format(9, {escaped_name(station).c_str(), escaped_name(field).c_str()})}};
        if (!HksRules::is_identifier(identifier))
            return {{10, texts.format(10, {escaped_name(identifier).c_str()})}};
    }
    if (radio_id.empty())
        return {};
    if (!is_radio_address(radio_id))
        return {{12, texts.get_string(12)}};
    if (sensor.is_radio_address_used(radio_id))
        return {{17, texts.get_string(17)}};
    return {};
}

bool excitation_applies(int4 measure_config)
{
    return measure_config <= 3;
}

std::vector<StrAsc> saved_custom_fields(const std::vector<StrAsc>& row_texts, const std::vector<StrAsc>& stored)
{
    std::vector<StrAsc> saved = row_texts;
    if (row_texts.size() >= max_field_rows)
        for (std::size_t i = row_texts.size(); i < stored.size(); ++i)
            saved.push_back(stored[i]);
    return saved;
}

PageMessages hkb300_page_messages(const DevHkb300& base, const StrAsc& address)
{
    if (address.empty())
        return {};
    const LocalStringLoader& texts = hkb300_texts();
    if (!is_radio_address(address))
        return {{28, texts.get_string(28)}};
    if (base.address_in_use(address))
        return {{33, texts.get_string(33)}};
    return {};
}

} // namespace Tev::Rezevud
