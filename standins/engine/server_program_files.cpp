/*
 * Accepts programs sent to a device in fragments, answers with a compile result set beforehand,
 * and sends the running program back in blocks. Transfers under way sit in two lists tied to link
 * and session, and handlers drop entries of closed sessions before using them. An upload whose
 * compile code is 0 goes through set_running, so a later download returns it. Running programs,
 * compile results and identities are held under the device's name_key, and lookups must use the
 * same key.
 */
#include "standins/engine/server_program_files.h"

#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 program_block_size = 2048;
// Codes 1, 0 and 3 travel in program blocks; 8 and 12 belong to program status messages.
constexpr uint4 program_code_more = 1;
constexpr uint4 program_code_last = 0;
constexpr uint4 program_code_no_program = 3;
constexpr uint4 program_code_aborted = 8;
constexpr uint4 program_code_incompatible = 12;

} // namespace

// The bytes go to the file store and only the name is kept here; receive needs both to find the
// program.
void ServerProgramFiles::set_running(const StrUni& device, const ServerFiles::File& program)
{
    files.put(device, program);
    running[name_key(device)] = program.name;
}

// Stays in force for each later upload to the device until it is set again.
void ServerProgramFiles::set_compile(const StrUni& device, const Compile& compile)
{
    compiles[name_key(device)] = compile;
}

// A device without an entry here gets outcome 3 from identify.
void ServerProgramFiles::set_identity(const StrUni& device, const Identity& identity)
{
    identities[name_key(device)] = identity;
}

void ServerProgramFiles::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::program_fragment, std::bind(&ServerProgramFiles::fragment, this, _1, _2, _3, _4));
    core.add_command(MessageType::cancel_program, std::bind(&ServerProgramFiles::cancel, this, _1, _2, _3, _4));
    core.add_command(MessageType::receive_program, std::bind(&ServerProgramFiles::receive, this, _1, _2, _3, _4));
    core.add_command(MessageType::next_program_block,
                     std::bind(&ServerProgramFiles::next_block, this, _1, _2, _3, _4));
    core.add_command(MessageType::identify_station, std::bind(&ServerProgramFiles::identify, this, _1, _2, _3, _4));
}

void ServerProgramFiles::fragment(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 last = 0;
    StrBin bytes;
    uint1 spare = 0;
    // The fields common to all fragments are read first; the program's name follows them and is
    // read only when an upload begins.
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_byte(last) ||
        !message.read_bstr(bytes) || !message.read_byte(spare)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(uploads);
    // A fragment without a matching upload counts as the first. After a cancel or a refused
    // fragment, the same transaction therefore starts over and must bring a name again.
    auto found = std::find_if(uploads.begin(), uploads.end(), [&](const Upload& upload) {
        return upload.link == &link && upload.session == session.number && upload.transaction == transaction;
    });
    if (found == uploads.end()) {
        Upload upload{&link, session.number, transaction, name_key(session.object_name), {}, {}};
        StrAsc name;
        if (!message.read_str(name)) {
            core.reject(link, message, RejectReason::unsupported);
            return;
        }
        upload.name.assign(name.c_str(), name.length());
        uploads.push_back(upload);
        // push_back may move the elements, so the iterator is taken anew.
        found = uploads.end() - 1;
    }
    found->bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.length());
    // Each fragment is acknowledged, the last one before its status messages. A code other than 0
    // discards the upload with all bytes gathered so far.
    uint4 code = core.outcome(0);
    Message ack(session.number, MessageType::program_fragment_ack);
    ack.add_uint4(transaction);
    ack.add_uint4(code);
    core.send(link, ack);
    if (code != 0) {
        uploads.erase(found);
        return;
    }
    if (last != 0) {
        // Copied because the erase destroys the element, while finish_upload still needs its name
        // and bytes.
        Upload upload = *found;
        uploads.erase(found);
        finish_upload(core, link, upload);
    }
}

// Sends progress status 1, extended stages 1 and 2, then the final status with the compile code,
// all at once and in that order.
void ServerProgramFiles::finish_upload(ServerCore& core, Link& link, const Upload& upload)
{
    uint4 total = uint4(upload.bytes.size());
    // Both counts are the full size: a program of 5000 bytes reports 5000 and 5000, even when the
    // compile fails.
    auto status = [&](uint4 code) {
        Message answer(upload.session, MessageType::program_status);
        answer.add_uint4(upload.transaction);
        answer.add_uint4(code);
        answer.add_uint4(total);
        answer.add_uint4(total);
        return answer;
    };
    Message progress = status(1);
    core.send(link, progress);
    for (uint4 stage : {1u, 2u}) {
        Message extended(upload.session, MessageType::program_extended_status);
        extended.add_uint4(upload.transaction);
        extended.add_uint4(stage);
        core.send(link, extended);
    }
    // The lookup adds a default entry for a device that has no compile result set.
    const Compile& compile = compiles[upload.device];
    Message end = status(compile.code);
    // The compile text is attached for code 12 alone; other codes go without it even if a text was
    // set.
    if (compile.code == program_code_incompatible && compile.has_text)
        end.add_str(compile.text.c_str());
    // The program is made the running one before the final status goes out, so a client that asks
    // for it on seeing success gets the new one. Any other code leaves the previous program
    // running.
    if (compile.code == 0) {
        ServerFiles::File program;
        program.name = upload.name;
        program.bytes = upload.bytes;
        program.run_now = true;
        StrUni device(upload.device.c_str(), true);
        set_running(device, program);
    }
    core.send(link, end);
}

void ServerProgramFiles::cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(uploads);
    // Removing nothing is no error: the aborted status is sent whether or not the upload was still
    // there.
    std::erase_if(uploads, [&](const Upload& upload) {
        return upload.link == &link && upload.session == session.number && upload.transaction == transaction;
    });
    Message answer(session.number, MessageType::program_status);
    answer.add_uint4(transaction);
    answer.add_uint4(program_code_aborted);
    answer.add_uint4(0);
    answer.add_uint4(0);
    core.send(link, answer);
}

void ServerProgramFiles::receive(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 option = 0;
    uint4 largest = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_byte(option) ||
        !message.read_uint4(largest)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(downloads);
    // A session has one download at a time. A new request drops the old one whatever its
    // transaction, and further requests for blocks of the old transaction then find nothing.
    std::erase_if(downloads, [&](const Download& download) {
        return download.link == &link && download.session == session.number;
    });
    Download download{&link, session.number, transaction, {}, 0};
    auto name = running.find(name_key(session.object_name));
    // Null both when no program was set running and when the file store no longer has one of that
    // name.
    const ServerFiles::File* program = name == running.end() ? nullptr : files.find(session.object_name, name->second);
    if (program == nullptr) {
        Message answer(session.number, MessageType::program_block);
        answer.add_uint4(transaction);
        answer.add_uint4(core.outcome(program_code_no_program));
        core.send(link, answer);
        return;
    }
    // The download keeps its own copy, so replacing the program midway does not mix two versions.
    download.bytes = program->bytes;
    downloads.push_back(download);
    // The first block goes out without waiting for a next-block request; the outcome passed here
    // lets the core turn it into a failure.
    send_block(core, downloads.back(), core.outcome(program_code_more));
}

void ServerProgramFiles::next_block(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (!message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(downloads);
    auto found = std::find_if(downloads.begin(), downloads.end(), [&](const Download& download) {
        return download.link == &link && download.session == session.number && download.transaction == transaction;
    });
    // A request for an unknown or finished download gets no answer.
    if (found != downloads.end())
        send_block(core, *found, program_code_more);
}

// Sends one block and moves the download on. A program of 5000 bytes leaves as 2048 and 2048 with
// code 1, then 904 with code 0; one of exactly 2048 bytes is a single block with code 0, and an
// empty one a single block of length 0.
void ServerProgramFiles::send_block(ServerCore& core, Download& download, uint4 code_if_first)
{
    std::size_t count = std::min<std::size_t>(program_block_size, download.bytes.size() - download.sent);
    bool last = download.sent + count == download.bytes.size();
    // Only the first block's code can be a fault's.
    uint4 code = download.sent == 0 && code_if_first != program_code_more ? code_if_first : (last ? program_code_last : program_code_more);
    Message block(download.session, MessageType::program_block);
    block.add_uint4(download.transaction);
    block.add_uint4(code);
    // A failure block ends after its code, with no length or bytes.
    if (code == program_code_last || code == program_code_more) {
        block.add_uint4(uint4(count));
        block.add_bytes(download.bytes.data() + download.sent, uint4(count));
        download.sent += count;
    }
    // download refers to an element of downloads, so link and session are copied out before the
    // erase destroys it. The block already holds its data and can be sent afterwards.
    Link* link = download.link;
    if (last || (code != program_code_last && code != program_code_more)) {
        uint4 session = download.session;
        std::erase_if(downloads, [&](const Download& held) { return held.link == link && held.session == session; });
    }
    core.send(*link, block);
}

void ServerProgramFiles::identify(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrAsc station;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_str(station)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto found = identities.find(name_key(session.object_name));
    // The core may change the outcome, so the tests below check both it and the entry: outcome 1
    // alone does not prove that found can be dereferenced.
    uint4 outcome = core.outcome(found != identities.end() ? 1 : 3);
    // A name sent renames the station: it is what the logger reports from then on.
    if (outcome == 1 && found != identities.end() && station.length() != 0)
        found->second.text = station.c_str();
    Message answer(session.number, MessageType::station_identity);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // The identity follows only on success, and it already carries the new name if this request
    // brought one.
    if (outcome == 1 && found != identities.end()) {
        answer.add_byte(found->second.flag);
        answer.add_uint4(found->second.first);
        answer.add_uint4(found->second.second);
        answer.add_str(found->second.text.c_str());
    }
    core.send(link, answer);
}

} // namespace Standin
