#include "rezevud/live/tests/support/live_library.h"

#include "rezevud/models/common/summary_kit.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/protocol/message.h"
#include "tunevo/summary/config_summary.h"

#include <cstdio>
#include <regex>
#include <sstream>

namespace Tev::Rezevud::Testing {

namespace {

const char* const fixture_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The description with more attributes on its root element.
std::string with_attributes(const std::string& description, const std::string& attributes)
{
    const std::string root = "<device-description ";
    std::string out = description;
    const std::size_t at = out.find(root);
    if (at != std::string::npos)
        out.insert(at + root.size(), attributes + " ");
    return out;
}

std::string hex_of(const void* bytes, std::size_t length)
{
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<const unsigned char*>(bytes)[i]);
        out += two;
    }
    return out;
}

} // namespace

LiveLibrary::LiveLibrary()
{
    const std::string yv520 = Tev::Testing::read_file(std::string(fixture_dir) + "/yv520.dd");
    const std::string yv310 = Tev::Testing::read_file(std::string(fixture_dir) + "/yv310.dd");
    dir.write("lib/yv520.dd",
              with_attributes(yv520, "config-protocol=\"pelgram\" supports-pelgram-encryption=\"true\" "
                                     "connect-instructions-noip=\"yv520/connect_noip.html\" supports-defaults=\"false\""));
    dir.write("lib/yv310.dd", with_attributes(yv310, "config-protocol=\"tunevo\" config-baud-rate=\"9600\" "
                                                     "force-baud-rate=\"true\""));
    dir.write("lib/yv520/connect.html",
              "<html><body><h3>YV520: after a failure</h3><p>Check the cable and try again.</p></body></html>");
    dir.write("lib/yv520/connect_noip.html",
              "<html><body><h3>YV520: connecting</h3><p>Cable the RS-232 port to the computer. "
              "<a href=\"https://example.org/yv520\">More</a>, <a href=\"notes.html\">notes</a>, "
              "<a href=\"?cmd=install-usb-driver\">driver</a>.</p></body></html>");
    dir.write("lib/yv520/notes.html", "<html><body>notes</body></html>");
    dir.write("lib/yv310/connect.html", "<html><body><h3>YV310</h3><p>Cable the RS-232 port.</p></body></html>");
    dir.write("lib/summary.xsl", Tev::Testing::read_file(std::string(fixture_dir) + "/summary.xsl"));
    // The shipped page of a connection without IP, as the program shows it.
    dir.write("lib/yv310/connect-noip.html",
              Tev::Testing::read_file(std::string(fixture_dir) + "/yv310/connect-noip.html"));
    library.bind(new Tunevo::LibraryManager(StrAsc(folder().c_str())));
    set_summary_library(library);
}

LiveLibrary::~LiveLibrary()
{
    set_summary_library({});
}

std::string catalogue_model_json(const SharedPtr<Tunevo::LibraryManager>& library, uint2 device_type, uint1 major,
                                 uint2 security_code)
{
    Tunevo::ConfigSummary defaults(library, device_type, major);
    std::ostringstream out;
    out << "{\n  \"device-type\": " << device_type << ",\n  \"major\": " << unsigned(major)
        << ",\n  \"minor\": 0,\n  \"security-code\": " << security_code
        << ",\n  \"record-space\": 990,\n  \"fragment-size\": 512,\n  \"settings\": [";
    bool first = true;
    for (const auto& desc : *defaults.get_catalog()) {
        const std::string value = setting_hex(*defaults.add_setting(desc->get_identifier()));
        out << (first ? "\n" : ",\n") << "    {\"id\": " << desc->get_identifier() << ", \"value\": \"" << value
            << "\", \"default\": \"" << value << "\"}";
        first = false;
    }
    out << "\n  ]\n}\n";
    return out.str();
}

std::string setting_hex(Tunevo::Setting& setting)
{
    SharedPtr<Tunevo::Message> message(new Tunevo::Message(0, 0));
    const uint4 header = message->length();
    setting.write_message(message);
    return hex_of(reinterpret_cast<const char*>(message->get_storage()) + header, message->length() - header);
}

std::string standin_model_path(const std::string& name)
{
    return std::string(TEV_SOURCE_DIR "/standins/tunevo_device/models/") + name;
}

std::string model_with_security_code(const Tev::Testing::TempDir& dir, const std::string& name, uint2 code)
{
    std::string model = Tev::Testing::read_file(standin_model_path(name));
    model = std::regex_replace(model, std::regex("\"security-code\": [0-9]+"),
                               "\"security-code\": " + std::to_string(code));
    return dir.write("models/" + name, model).string();
}

} // namespace Tev::Rezevud::Testing
