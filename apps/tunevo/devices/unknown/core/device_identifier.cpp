#include "apps/tunevo/devices/unknown/core/device_identifier.h"

#include <charconv>

namespace Unknown {

namespace {

uint4 rate_of(const std::vector<std::string>& rates, std::size_t index)
{
    if (index >= rates.size())
        return 0;
    uint4 value = 0;
    const std::string& text = rates[index];
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

DeviceIdentifier::~DeviceIdentifier() { identifier.clear(); }

bool DeviceIdentifier::start(const std::vector<std::string>& entries, std::size_t at, bool ip)
{
    if (stage != idle)
        return false;
    rates = entries;
    selected = at;
    over_ip = ip;
    start_rate = rate_of(rates, selected);
    // The identifier's own default when the choice holds no rate.
    rate = start_rate == 0 ? 9600 : start_rate;
    stage = protocol;
    host.start_path({over_ip ? path_ip : path_serial});
    return true;
}

void DeviceIdentifier::path_created()
{
    if (stage != protocol || identifier)
        return;
    identifier.bind(new Veyra::Device::ProtocolIdentifier);
    identifier->set_device_name(u"link_end");
    identifier->set_baud_rate(rate);
    identifier->start(this, host.router_client());
}

void DeviceIdentifier::cancel()
{
    if (stage == idle)
        return;
    Result result;
    result.text = unknown_strings().get_string(unknown_cancelled);
    finish(result);
}

void DeviceIdentifier::on_status(Veyra::Device::ProtocolIdentifier*, uint4 status)
{
    if (stage == protocol)
        host.show_status(status_text(status));
}

void DeviceIdentifier::on_complete(Veyra::Device::ProtocolIdentifier*, uint4 outcome, uint4 protocol_code,
                                   uint4 model, uint2 address)
{
    if (stage != protocol)
        return;
    identifier.clear();
    const IdentifyStep step = identify_step(outcome, protocol_code, model, over_ip);
    Result result;
    result.kind = step.kind;
    result.text = step.text;
    result.model = step.model;
    switch (step.kind) {
    case IdentifyStep::next_rate:
        if (auto next = next_baud(rates, selected, start_rate)) {
            selected = next->index;
            rate = next->rate;
            host.show_status(trying_rate_text(rate));
            host.select_rate(selected, rate);
            host.start_path({path_serial});
            return;
        }
        result.kind = IdentifyStep::end;
        result.text = unknown_strings().get_string(unknown_no_answer);
        break;
    case IdentifyStep::pelgram:
        result.address = address;
        break;
    default:
        break;
    }
    finish(result);
}

void DeviceIdentifier::finish(const Result& result)
{
    identifier.clear();
    stage = idle;
    host.finished(result);
}

} // namespace Unknown
