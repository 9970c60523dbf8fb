// One program file of the program constants page: fetched from the
// datalogger through the server (or read from its local copy when the
// logger cannot deliver it), unscrambled when it came scrambled, its
// constant declarations found; on Apply rebuilt with the changed values
// (every other byte as received), scrambled again with the same seed when
// it came scrambled, and sent back; the first file is then compiled and its
// statistics reported. All of it talks to its page through a
// ProgramFileOwner, so it runs the same under the page and under a test.
#pragma once

#include "expression/program_constants.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_stats.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace PanelProgramConstantsHelpers {

class ProgramFile;

// The seed of the program-text scrambler: a deployment setting, one line in
// the file named by TEV_PROGRAM_TEXT_SEED_FILE, else "tev/program-text-seed"
// in the user's or the system's configuration folder. No seed: scrambled
// programs are refused, plain ones still work.
struct ProgramTextSeed {
    static constexpr const char* file_variable = "TEV_PROGRAM_TEXT_SEED_FILE";
    static constexpr const char* file_name = "program-text-seed";

    std::optional<uint2> seed;
    std::filesystem::path file;   // where it was looked for
    StrAsc problem;               // why a file there was not trusted

    // Reads the located file; a missing or unreadable file, or text that is
    // no 16-bit number, gives no seed; so does a file others may change,
    // with the reason as the problem.
    static ProgramTextSeed load();
    static ProgramTextSeed load(const std::filesystem::path& path);
};

// A text whose first byte is from 0x80 up is scrambled; any other never is.
bool is_scrambled(const StrBin& content);
// The scrambler both ways (it undoes itself with the same seed).
StrBin scramble_program(const StrBin& content, uint2 seed);
// The text to send: the content with the given declarations rewritten
// (unchanged bytes when there are none), scrambled when asked. Throws
// std::invalid_argument for a declaration that cannot be written.
StrBin program_to_send(const StrBin& content, const Tev::Tavscript::Constants& changed,
                       const std::optional<uint2>& scramble_seed);

// Collects the received file.
class Sink : public Veyra::Device::FileReceiverHelpers::receive_sink_type {
public:
    void receive_fragment(const void* bytes, uint4 count) override { content.append(bytes, count); }
    StrBin content;
};

// Hands the text to send out in the pieces asked for.
class Source : public Veyra::Device::FileSenderHelpers::send_source_type {
public:
    explicit Source(StrBin text) : text(std::move(text)) {}
    uint4 read_bytes(void* buffer, uint4 count) override;
    bool at_end() override { return position >= text.length(); }

private:
    StrBin text;
    uint4 position = 0;
};

class ProgramFileOwner {
public:
    virtual ~ProgramFileOwner() = default;
    // Progress texts (HTML) for the page's window.
    virtual void show_progress(const StrAsc& html) = 0;
    virtual void on_program_read(ProgramFile* file) = 0;
    virtual void on_program_sent(ProgramFile* file) = 0;
    // A send failed: the sender's reason (text 14 of the section); the
    // changes stay marked, nothing is compiled.
    virtual void on_program_send_failed(ProgramFile* file, const StrAsc& message) = 0;
    // The compile's outcome: text 7 (running) or 8.
    virtual void on_program_result(ProgramFile* file, const StrAsc& message) = 0;
    // The server client the transfers start on (the server's network
    // mapper); throws when there is no server.
    virtual Veyra::ClientBase* server_client() = 0;
    // The local copy's bytes; false when it does not open.
    virtual bool read_location(const StrAsc& location, StrBin& bytes) = 0;
};

class ProgramFile : public Veyra::Device::FileReceiverClient,
                    public Veyra::Device::FileSenderClient,
                    public Veyra::Device::FileControllerClient,
                    public Veyra::Device::ProgramStatsGetterClient {
public:
    using constant_handle = Tev::SharedPtr<Tev::Tavscript::Constant>;

    ProgramFile(ProgramFileOwner& owner, const StrUni& device_name, const StrAsc& name, const StrAsc& alternate,
                const ProgramTextSeed& seed);
    ~ProgramFile() override;
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    // Fetches the file; the owner hears on_program_read when it is read.
    void start_receive();
    // Starts sending when a constant changed or the text came from the local
    // copy: true, and the owner hears on_program_sent or
    // on_program_send_failed; false when there is nothing to send.
    bool send();
    // Has the logger compile and run the program, then reports the outcome.
    void start_compile();

    const StrAsc& get_name() const { return name; }
    const StrAsc& get_alternate() const { return alternate; }
    const std::vector<constant_handle>& get_constants() const { return constants; }
    const StrBin& get_content() const { return content; }
    bool get_from_alternate() const { return from_alternate; }
    bool get_scrambled() const { return scrambled; }
    // Why the text was not used (a scrambled text without a seed); empty
    // otherwise.
    const StrAsc& get_problem() const { return problem; }
    bool is_busy() const { return receiver || sender || controller || stats_getter; }

    void on_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome) override;
    void on_complete(Veyra::Device::FileSender* sender, uint4 outcome) override;
    void on_complete(Veyra::Device::FileController* controller, uint4 outcome) override;
    void on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override;

private:
    ProgramFileOwner& owner;
    StrUni device_name;
    StrAsc name;
    StrAsc alternate;
    ProgramTextSeed seed;
    std::vector<constant_handle> constants;
    StrBin content;
    bool from_alternate = false;
    bool scrambled = false;
    StrAsc problem;
    Tev::SharedPtr<Veyra::Device::FileReceiver> receiver;
    Tev::SharedPtr<Sink> sink;
    Tev::SharedPtr<Veyra::Device::FileSender> sender;
    Tev::SharedPtr<Veyra::Device::FileController> controller;
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> stats_getter;
};

} // namespace PanelProgramConstantsHelpers
