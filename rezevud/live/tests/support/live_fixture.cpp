#include "rezevud/live/tests/support/live_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace Tev::Rezevud::Testing {

namespace {

using command_function = int (*)(const char* line, char* reply, uint32_t size);
using lines_function = uint32_t (*)(uint32_t index, char* buffer, uint32_t size);
using set_option_function = int (*)(const char* name, const char* value);

std::string hex_of(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

} // namespace

std::string engine_library()
{
    return TEV_BINARY_DIR "/standins/engine/ruzarovo3.dll";
}

std::string lacking_engine_library(const std::string& export_name)
{
    return TEV_BINARY_DIR "/standins/engine/ruzarovo3_lacking_" + export_name + ".dll";
}

std::string partial_engine_library(const std::string& variant)
{
    return TEV_BINARY_DIR "/standins/engine/ruzarovo3_partial_" + variant + ".dll";
}

EngineControls::EngineControls() : module(Platform::load_library(engine_library()))
{
    EXPECT_NE(module, nullptr) << engine_library();
}

EngineControls::~EngineControls()
{
    if (module != nullptr)
        Platform::free_library(module);
}

void* EngineControls::symbol(const char* name)
{
    void* found = module ? Platform::library_symbol(module, name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

bool EngineControls::set_option(const std::string& name, const std::string& value)
{
    auto set = reinterpret_cast<set_option_function>(symbol("standin_engine_set_option"));
    return set != nullptr && set(name.c_str(), value.c_str()) != 0;
}

std::string EngineControls::command(const std::string& line)
{
    auto run = reinterpret_cast<command_function>(symbol("standin_engine_command"));
    if (run == nullptr)
        return "error no control";
    std::vector<char> reply(65536);
    run(line.c_str(), reply.data(), uint32_t(reply.size()));
    return reply.data();
}

std::vector<std::string> EngineControls::log()
{
    return lines("standin_engine_log_line");
}

std::vector<std::string> EngineControls::setup_calls()
{
    return lines("standin_engine_setup_call");
}

std::vector<std::string> EngineControls::lines(const char* control)
{
    std::vector<std::string> lines;
    auto read = reinterpret_cast<lines_function>(symbol(control));
    if (read == nullptr)
        return lines;
    std::vector<char> line(4096);
    for (uint32_t need; (need = read(uint32_t(lines.size()), line.data(), uint32_t(line.size()))) != 0;) {
        if (need > line.size()) {
            line.resize(need);
            continue;
        }
        lines.push_back(line.data());
    }
    return lines;
}

std::vector<std::string> EngineControls::bodies(const std::string& direction, uint4 type)
{
    std::vector<std::string> found;
    for (const std::string& line : log()) {
        std::istringstream words(line);
        std::string dir_word, session, message_type, hex;
        words >> dir_word >> session >> message_type >> hex;
        if (dir_word == direction && message_type == std::to_string(type))
            found.push_back(hex);
    }
    return found;
}

std::string wide_hex(const std::u16string& text)
{
    char part[9];
    std::snprintf(part, sizeof part, "%08x", unsigned(text.size()));
    std::string out = part;
    for (char16_t unit : text) {
        std::snprintf(part, sizeof part, "%04x", unsigned(unit));
        out += part;
    }
    return out;
}

std::string text_setting_hex(const std::string& text)
{
    char length[9];
    std::snprintf(length, sizeof length, "%08x", unsigned(text.size()));
    return length + hex_of(text);
}

TempServerBranch::Texts test_texts()
{
    TempServerBranch::Texts texts;
    texts.listing_failed = "listing failed";
    texts.deletion_failed = "deletion failed";
    texts.invalid_state = "invalid state";
    texts.addition_failed = "addition failed";
    texts.settings_failed = "settings failed";
    texts.link_failed = "link failed";
    texts.searching = "searching";
    texts.timed_out = "timed out";
    return texts;
}

LiveFixture::LiveFixture()
{
    EXPECT_TRUE(engine.set_option("tcp_listen", "0"));
}

LiveFixture::~LiveFixture()
{
    branch.reset();
}

TempServerBranch::Params LiveFixture::branch_params(const std::string& port, bool pelgram)
{
    TempServerBranch::Params params;
    params.library_file = StrAsc(engine_library().c_str());
    params.work_dir = StrAsc((work.str() + "/").c_str());
    params.port_name = StrAsc(port.c_str());
    params.baud_rate = 9600;
    params.computer_id = 4088;
    params.needs_pelgram_port = pelgram;
    params.texts = test_texts();
    return params;
}

void LiveFixture::start_branch(const TempServerBranch::Params& params)
{
    if (!branch)
        branch = std::make_unique<TempServerBranch>(this, timer);
    branch->start_server_branch(params);
    ASSERT_EQ(engine.command("log on"), "ok");
}

bool LiveFixture::await_state(int4 state, uint4 timeout_ms)
{
    return pump_until([&] { return branch && branch->get_state() == state; }, timeout_ms);
}

std::string LiveFixture::map_devices()
{
    std::istringstream words(engine.command("map show"));
    std::string ok, version, rest, device;
    words >> ok >> version;
    while (words >> device)
        rest += (rest.empty() ? "" : " ") + device;
    return rest;
}

std::string LiveFixture::device_setting(const std::string& device, uint4 id)
{
    return engine.command("get-setting " + device + " " + std::to_string(id));
}

void LiveFixture::on_branch_failure(const std::string& text)
{
    failures.push_back(text);
    branch->end();
}

} // namespace Tev::Rezevud::Testing
