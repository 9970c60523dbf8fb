#include "apps/tunevo/logger/constants_core/program_file.h"

#include "apps/tunevo/logger/constants_core/constant_texts.h"
#include "foundation/byte_scrambler.h"
#include "foundation/setting_file.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace PanelProgramConstantsHelpers {

using namespace Veyra::Device;

namespace {

constexpr uint4 largest_seed_file = 64;

StrAsc format_text(uint4 id, std::initializer_list<const char*> arguments)
{
    return program_constants_strings().format(id, arguments);
}

} // namespace

ProgramTextSeed ProgramTextSeed::load() { return load(Tev::SettingFile::locate(file_variable, file_name)); }

ProgramTextSeed ProgramTextSeed::load(const std::filesystem::path& path)
{
    ProgramTextSeed result;
    result.file = path;
    StrBin text;
    uint2 value = 0;
    try {
        if (Tev::SettingFile::read_text(path, text, largest_seed_file) &&
            Tev::SettingFile::parse_uint2(
                std::string_view(reinterpret_cast<const char*>(text.data()), text.length()), value))
            result.seed = value;
    } catch (const std::exception& e) {
        result.problem = e.what();
    }
    return result;
}

bool is_scrambled(const StrBin& content) { return content.length() != 0 && content.data()[0] >= 0x80; }

StrBin scramble_program(const StrBin& content, uint2 seed)
{
    StrBin out;
    Tev::scramble_bytes(out, content.data(), content.length(), seed);
    return out;
}

StrBin program_to_send(const StrBin& content, const Tev::Tavscript::Constants& changed,
                       const std::optional<uint2>& scramble_seed)
{
    StrBin text;
    if (changed.empty()) {
        text = content;
    } else {
        std::istringstream in(std::string(reinterpret_cast<const char*>(content.data()), content.length()));
        std::ostringstream out;
        Tev::Tavscript::replace_constants(out, in, changed);
        const std::string written = out.str();
        text = StrBin(written.data(), uint4(written.size()));
    }
    if (scramble_seed)
        text = scramble_program(text, *scramble_seed);
    return text;
}

uint4 Source::read_bytes(void* buffer, uint4 count)
{
    const uint4 n = std::min(count, text.length() - position);
    if (n != 0)
        std::memcpy(buffer, text.data() + position, n);
    position += n;
    return n;
}

ProgramFile::ProgramFile(ProgramFileOwner& owner, const StrUni& device_name, const StrAsc& name,
                         const StrAsc& alternate, const ProgramTextSeed& seed)
    : owner(owner), device_name(device_name), name(name), alternate(alternate), seed(seed)
{
}

ProgramFile::~ProgramFile() = default;

void ProgramFile::start_receive()
{
    owner.show_progress(format_text(constants_retrieving, {name.c_str()}));
    constants.clear();
    content = StrBin();
    problem = StrAsc();
    scrambled = false;
    from_alternate = false;
    Veyra::ClientBase* client = owner.server_client();
    receiver.bind(new FileReceiver);
    sink.bind(new Sink);
    receiver->set_device_name(device_name);
    receiver->set_file_name(name);
    receiver->start(this, sink, client);
}

void ProgramFile::on_complete(FileReceiver* done, uint4 outcome)
{
    if (done != receiver.get())
        return;
    if (outcome == FileReceiverClient::outcome_success) {
        content = sink->content;
    } else if (alternate.length() != 0) {
        StrBin bytes;
        if (owner.read_location(alternate, bytes)) {
            content = bytes;
            from_alternate = true;
        }
    }
    sink.clear();
    if (is_scrambled(content)) {
        if (seed.seed) {
            content = scramble_program(content, *seed.seed);
            scrambled = true;
        } else {
            // Without the seed the text cannot be read, and must not be
            // rewritten either.
            problem = format_text(constants_no_seed, {name.c_str(), Tev::SettingFile::quoted(seed.file).c_str(),
                                                      ProgramTextSeed::file_variable});
            if (seed.problem.length() != 0) {
                problem += " ";
                problem += seed.problem;
            }
            content = StrBin();
            from_alternate = false;
        }
    }
    if (content.length() != 0) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(content.data()), content.length()));
        Tev::Tavscript::Constants found;
        Tev::Tavscript::find_constants(in, found);
        for (const auto& constant : found)
            constants.push_back(constant_handle(new Tev::Tavscript::Constant(constant)));
    }
    receiver.clear();
    owner.on_program_read(this);
}

bool ProgramFile::send()
{
    Tev::Tavscript::Constants changed;
    for (const auto& constant : constants)
        if (constant->mark)
            changed.push_back(*constant);
    if (changed.empty() && !from_alternate)
        return false;
    StrBin text = program_to_send(content, changed, scrambled ? seed.seed : std::nullopt);
    owner.show_progress(format_text(constants_sending, {name.c_str()}));
    Veyra::ClientBase* client = owner.server_client();
    sender.bind(new FileSender);
    sender->set_device_name(device_name);
    sender->set_file_name(name);
    sender->set_source(Tev::SharedPtr<FileSenderHelpers::send_source_type>(new Source(std::move(text))));
    sender->start(this, client);
    return true;
}

void ProgramFile::on_complete(FileSender* done, uint4 outcome)
{
    if (done != sender.get())
        return;
    const StrAsc extra = sender->get_extra_failure();
    sender.clear();
    if (outcome != FileSenderClient::outcome_success) {
        // The logger still runs the old text: the changes stay to be sent.
        std::ostringstream reason;
        FileSender::format_outcome(reason, outcome, extra);
        owner.on_program_send_failed(this, format_text(constants_send_failed, {name.c_str(), reason.str().c_str()}));
        return;
    }
    from_alternate = false;
    for (const auto& constant : constants)
        constant->mark = false;
    owner.on_program_sent(this);
}

void ProgramFile::start_compile()
{
    owner.show_progress(format_text(constants_compiling, {name.c_str()}));
    Veyra::ClientBase* client = owner.server_client();
    controller.bind(new FileController);
    controller->set_device_name(device_name);
    controller->set_command(1);
    controller->set_file_name(name);
    controller->start(this, client);
}

void ProgramFile::on_complete(FileController* done, uint4)
{
    if (done != controller.get())
        return;
    controller.clear();
    try {
        Veyra::ClientBase* client = owner.server_client();
        stats_getter.bind(new ProgramStatsGetter);
        stats_getter->set_device_name(device_name);
        stats_getter->start(this, client);
    } catch (const std::exception& e) {
        stats_getter.clear();
        owner.on_program_result(this, format_text(constants_compile_failed, {name.c_str(), e.what()}));
    }
}

void ProgramFile::on_complete(ProgramStatsGetter* done, uint4, const program_stats_type& stats)
{
    if (done != stats_getter.get())
        return;
    stats_getter.clear();
    const uint4 text = stats.program_state == 1 ? constants_running : constants_compile_failed;
    owner.on_program_result(this, format_text(text, {name.c_str(), stats.compile_result.c_str()}));
}

} // namespace PanelProgramConstantsHelpers
