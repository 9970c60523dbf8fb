#include "veyra/settings/tests/support/setting_forms.h"

#include <sstream>

namespace Veyra::Testing {

using Tev::Messaging::Message;

std::string written_string(const Setting& setting)
{
    Message message;
    setting.write(message);
    return std::string(reinterpret_cast<const char*>(message.get_storage()) + Message::header_size,
                       message.length() - Message::header_size);
}

std::vector<uint1> written(const Setting& setting)
{
    std::string const bytes = written_string(setting);
    return {bytes.begin(), bytes.end()};
}

Message message_of(const std::vector<uint1>& bytes)
{
    Message message;
    message.add_bytes(bytes.data(), uint4(bytes.size()));
    return message;
}

std::string text_of(const Setting& setting)
{
    return setting.format_text().c_str();
}

Tev::Json::ValueHandle json_of(const std::string& text)
{
    // Parsing needs a document root: the value goes into an array.
    Tev::Json::Array array;
    std::istringstream in("[" + text + "]");
    array.parse(in);
    return array[0];
}

std::string json_text(const Tev::Json::ValueHandle& value)
{
    std::ostringstream out;
    value->format(out);
    return out.str();
}

std::string json_text(const Setting& setting)
{
    return json_text(setting.write_json());
}

} // namespace Veyra::Testing
