/*
 * Keeps a list of files per device in memory and serves the commands that list, download, upload
 * and control them. Stores and reboot times are keyed by name_key of the device, while running
 * transfers are keyed by link and session, so a session has at most one download and one upload at
 * a time. A download starts in receive, goes on through receive_next and has its answers built by
 * send_fragment, which also removes it when it ends. An upload gathers its bytes in take_fragment
 * and reaches the store only with its last fragment. release wakes downloads that receive_next
 * left unanswered.
 */
#include "standins/engine/server_files.h"
#include "standins/engine/name_keys.h"

#include "foundation/text_helpers.h"

#include <algorithm>
#include <cctype>

namespace Standin {

namespace {

std::string text_of(const StrAsc& text)
{
    return std::string(text.c_str(), text.length());
}

bool same_name(const std::string& a, const std::string& b)
{
    return lower_ascii(a) == lower_ascii(b);
}

constexpr uint4 outcome_done = 1;
constexpr uint4 outcome_more = 2;
constexpr uint4 outcome_failed = 4;
constexpr uint4 outcome_bad_name = 6;
constexpr uint4 outcome_unsupported_command = 8;
// A rebooting logger's answers: the send's status and the file command's.
constexpr uint4 outcome_comm_failed = 3;
constexpr uint4 outcome_control_comm_failed = 2;

} // namespace

// The pointer stays valid while other devices are added, since std::map does not move its
// elements. Without create, an unknown device gives null and no empty store is left behind.
ServerFiles::Store* ServerFiles::store_of(const StrUni& device, bool create)
{
    std::string key = name_key(device);
    auto found = stores.find(key);
    if (found != stores.end())
        return &found->second;
    return create ? &stores[key] : nullptr;
}

// The result points into the vector, so it holds only until a file is added to or erased from that
// store.
ServerFiles::File* ServerFiles::find_file(Store& store, const std::string& name)
{
    for (File& file : store)
        if (same_name(file.name, name))
            return &file;
    return nullptr;
}

// Replaces the whole entry, marks and name spelling included. A caller that wants to keep the
// marks must copy them into the file first, as take_fragment does.
void ServerFiles::put(const StrUni& device, const File& file)
{
    Store& store = *store_of(device, true);
    if (File* known = find_file(store, file.name))
        *known = file;
    else
        store.push_back(file);
}

ServerFiles::File* ServerFiles::find_mutable(const StrUni& device, const std::string& name)
{
    Store* store = store_of(device, false);
    return store == nullptr ? nullptr : find_file(*store, name);
}

// Searches the map directly because store_of and find_file are not const.
const ServerFiles::File* ServerFiles::find(const StrUni& device, const std::string& name) const
{
    auto found = stores.find(name_key(device));
    if (found == stores.end())
        return nullptr;
    for (const File& file : found->second)
        if (same_name(file.name, name))
            return &file;
    return nullptr;
}

// A later call replaces the earlier time, so a time already past makes the device reachable at
// once.
void ServerFiles::set_unreachable(const StrUni& device, std::chrono::steady_clock::time_point until)
{
    down_until[name_key(device)] = until;
}

// Clears the hold on the stored file, for receives yet to start, and on running downloads, which
// carry their own copy of the mark. Downloads that have not reached the mark yet also run on, but
// only those already waiting are answered here and counted.
std::size_t ServerFiles::release(ServerCore& core, const StrUni& device, const std::string& name)
{
    if (File* file = find_mutable(device, name))
        file->hold_after = -1;
    // Keys are collected first because send_fragment may erase the entry from downloads, which
    // would break a loop over that map.
    std::vector<TransferKey> waiting;
    for (auto& [key, transfer] : downloads) {
        if (name_key(transfer.device) != name_key(device) || !same_name(transfer.name, name))
            continue;
        transfer.hold_after = -1;
        if (transfer.held)
            waiting.push_back(key);
    }
    std::size_t released = 0;
    for (const TransferKey& key : waiting) {
        // Only links that still hold the session get the answer.
        const auto links = core.links_with_session(key.second);
        // The link pointer is only compared until it is found among the current links; it may
        // belong to a link that is gone.
        if (std::find(links.begin(), links.end(), key.first) == links.end()) {
            downloads.erase(key);
            continue;
        }
        Transfer& transfer = downloads.at(key);
        transfer.held = false;
        // The transfer may have been erased when this returns, so it must not be used afterwards.
        send_fragment(core, *key.first, key.second, transfer, outcome_done);
        ++released;
    }
    return released;
}

// The entry is not removed when its time passes; the comparison alone ends the outage. The steady
// clock keeps changes of the system time from shortening or stretching it.
bool ServerFiles::is_unreachable(const StrUni& device) const
{
    auto found = down_until.find(name_key(device));
    return found != down_until.end() && std::chrono::steady_clock::now() < found->second;
}

// The bound calls hold a bare this, so they may run only while this object exists.
void ServerFiles::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::list_files, std::bind(&ServerFiles::list, this, _1, _2, _3, _4));
    core.add_command(MessageType::receive_file, std::bind(&ServerFiles::receive, this, _1, _2, _3, _4));
    core.add_command(MessageType::receive_next, std::bind(&ServerFiles::receive_next, this, _1, _2, _3, _4));
    core.add_command(MessageType::send_fragment, std::bind(&ServerFiles::take_fragment, this, _1, _2, _3, _4));
    core.add_command(MessageType::control_file, std::bind(&ServerFiles::control, this, _1, _2, _3, _4));
}

void ServerFiles::list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrAsc pattern;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_str(pattern)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::vector<const File*> matched;
    // "/DRVS" lists the drives (entries named "X:", their size the free
    // bytes) and what is stored under "/DRVS/" (listed without it).
    std::vector<File> renamed;
    if (std::string(pattern.c_str()) == "/DRVS") {
        if (Store* store = store_of(session.object_name, false)) {
            for (const File& file : *store)
                if (file.name.rfind("/DRVS/", 0) == 0) {
                    // Copies are needed because the listed name differs from the stored one:
                    // "/DRVS/a.vw" is listed as "a.vw", its first 6 characters removed.
                    renamed.push_back(file);
                    renamed.back().name.erase(0, 6);
                }
            for (const File& file : *store)
                if (!file.name.empty() && file.name.back() == ':')
                    matched.push_back(&file);
            // Pointers into renamed are taken only now that it is complete; an earlier push_back
            // could have moved its elements.
            for (const File& file : renamed)
                matched.push_back(&file);
        }
        pattern = StrAsc("\x01"); // nothing else matches
    }
    // A pattern from the root ("/*.vw") is matched on every drive: against
    // what follows each name's drive.
    const bool every_drive = pattern.length() > 1 && pattern.c_str()[0] == '/';
    const StrAsc on_drive(every_drive ? pattern.c_str() + 1 : "");
    if (Store* store = renamed.empty() && matched.empty() ? store_of(session.object_name, false) : nullptr)
        for (const File& file : *store) {
            const auto colon = file.name.find(':');
            if (every_drive ? colon != std::string::npos && colon + 1 < file.name.size() &&
                                  Tev::matches_wildcard(StrAsc(file.name.c_str() + colon + 1), on_drive)
                            : pattern.empty() || Tev::matches_wildcard(StrAsc(file.name.c_str()), pattern))
                matched.push_back(&file);
        }
    Message answer(session.number, MessageType::file_list);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(outcome_done);
    answer.add_uint4(outcome);
    if (outcome == outcome_done) {
        answer.add_uint4(uint4(matched.size()));
        for (const File* file : matched) {
            answer.add_str(file->name.c_str());
            // This count must agree with the attributes written below: three flags and the
            // modification time make 4, and the size makes 5.
            answer.add_uint4(file->report_size ? 5 : 4);
            for (uint4 id : {1u, 2u, 3u}) {
                answer.add_uint4(id);
                answer.add_uint4(1);
                answer.add_bool(id == 1 ? file->run_now : id == 2 ? file->run_on_power_up : file->paused);
            }
            // A reported size of 0 or more wins over the real byte count, so an entry can show a
            // size without holding any bytes.
            int8 size = file->reported_size >= 0 ? file->reported_size : int8(file->bytes.size());
            if (!file->report_size) {
            } else if (size <= 0xFFFFFFFFll) {
                answer.add_uint4(4);
                answer.add_uint4(4);
                answer.add_uint4(uint4(size));
            } else {
                answer.add_uint4(7);
                answer.add_uint4(8);
                answer.add_int8(size);
            }
            answer.add_uint4(5);
            // The length is 4 more than the text: 23 for the default time of 19 characters.
            answer.add_uint4(uint4(4 + file->last_modified.size()));
            answer.add_str(file->last_modified.c_str());
        }
    } else {
        answer.add_uint4(0);
    }
    core.send(link, answer);
}

// Sends one 296 for the transfer. An outcome_normal of outcome_done means "send what is due", and
// the method then picks 1 or 2 itself; other values are sent as they are. With 250 bytes and a
// largest of 100, three calls send 100, 100 and 50 bytes with outcomes 2, 2 and 1. An empty file
// gives a single empty fragment with outcome 1.
void ServerFiles::send_fragment(ServerCore& core, Link& link, uint4 session, Transfer& transfer,
                                uint4 outcome_normal)
{
    std::size_t count = std::min<std::size_t>(transfer.largest, transfer.bytes.size() - transfer.sent);
    // The fragment is cut so that exactly fail_after bytes go out before the failure. With a
    // largest of 100 and a mark of 120, the fragments are 100 and 20 bytes and the next request
    // fails. A mark of 0 fails the first one.
    if (outcome_normal == outcome_done && transfer.fail_after >= 0) {
        const auto mark = std::size_t(transfer.fail_after);
        if (transfer.sent >= mark)
            outcome_normal = outcome_failed;
        else
            count = std::min(count, mark - transfer.sent);
    }
    bool last = transfer.sent + count == transfer.bytes.size();
    uint4 outcome = outcome_normal != outcome_done ? outcome_normal : core.outcome(last ? outcome_done : outcome_more);
    Message answer(session, MessageType::receive_fragment);
    answer.add_uint4(transfer.transaction);
    answer.add_uint4(outcome);
    if (outcome == outcome_done || outcome == outcome_more) {
        answer.add_uint4(uint4(count));
        answer.add_bytes(transfer.bytes.data() + transfer.sent, uint4(count));
        transfer.sent += count;
    }
    // Every outcome but "more" ends the download. The transfer is usually an element of this map,
    // so it must not be read after the erase; the answer already holds all it needs.
    if (outcome != outcome_more)
        downloads.erase({&link, session});
    core.send(link, answer);
}

void ServerFiles::receive(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrAsc name;
    uint4 largest = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_str(name) ||
        !message.read_uint4(largest)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    // A new 295 on the session drops a download still in progress there, held or not.
    Transfer& transfer = downloads[{&link, session.number}];
    transfer = Transfer();
    transfer.transaction = transaction;
    // A largest of 0 would make every fragment empty and the download of a non-empty file would
    // never end.
    transfer.largest = std::max<uint4>(largest, 1);
    const File* file = find(session.object_name, text_of(name));
    if (file == nullptr) {
        // The fault is applied here because send_fragment passes an outcome other than
        // outcome_done through unchanged.
        send_fragment(core, link, session.number, transfer, core.outcome(outcome_bad_name));
        return;
    }
    // The download works on its own copy, so replacing or deleting the file meanwhile does not
    // disturb it.
    transfer.bytes = file->bytes;
    transfer.device = session.object_name;
    transfer.name = file->name;
    transfer.fail_after = file->fail_after;
    transfer.hold_after = file->hold_after;
    // The first fragment goes out without looking at hold_after; only a 297 can be held.
    send_fragment(core, link, session.number, transfer, outcome_done);
}

void ServerFiles::receive_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 action = 0;
    if (!message.read_uint4(transaction) || !message.read_byte(action)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto found = downloads.find({&link, session.number});
    // A 297 that fits no running download is answered with outcome 4. The erase in send_fragment
    // goes by link and session, so a download running there under another transaction ends too.
    if (found == downloads.end() || found->second.transaction != transaction) {
        Transfer none;
        none.transaction = transaction;
        send_fragment(core, link, session.number, none, outcome_failed);
        return;
    }
    Transfer& transfer = found->second;
    // Unlike fail_after, this mark does not cut a fragment. With a largest of 100 and a mark of
    // 150, the 297 after 100 bytes is answered and the one after 200 is held.
    if (transfer.hold_after >= 0 && transfer.sent >= std::size_t(transfer.hold_after)) {
        transfer.held = true;   // answered by release
        return;
    }
    send_fragment(core, link, session.number, transfer, outcome_done);
}

void ServerFiles::take_fragment(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 zero = 0;
    StrBin fragment;
    uint1 last = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_byte(zero) ||
        !message.read_bstr(fragment) || !message.read_byte(last)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    TransferKey key{&link, session.number};
    auto found = uploads.find(key);
    // The bytes gathered so far are dropped and no 293 is sent. Once the device is reachable
    // again, the send has to start over with a fragment that names the file.
    if (is_unreachable(session.object_name)) {
        if (found != uploads.end())
            uploads.erase(found);
        Message status(session.number, MessageType::send_status);
        status.add_uint4(transaction);
        status.add_uint4(outcome_comm_failed);
        status.add_uint4(0);
        core.send(link, status);
        return;
    }
    // A different transaction on the same session also counts as a new send and discards the
    // unfinished one.
    if (found == uploads.end() || found->second.transaction != transaction) {
        // The first fragment of a transfer names the file.
        StrAsc name;
        uint1 option1 = 0;
        uint1 option2 = 0;
        if (!message.read_str(name) || !message.read_byte(option1) || !message.read_byte(option2)) {
            core.reject(link, message, RejectReason::unsupported);
            return;
        }
        Transfer& transfer = uploads[key];
        transfer = Transfer();
        transfer.transaction = transaction;
        transfer.name = text_of(name);
        found = uploads.find(key);
    }
    Transfer& transfer = found->second;
    // An empty file name gives outcome 3, as does no other case here unless a fault sets it.
    uint4 outcome = core.outcome(transfer.name.empty() ? 3 : outcome_done);
    Message ack(session.number, MessageType::send_fragment_ack);
    ack.add_uint4(transaction);
    ack.add_uint4(outcome);
    // A refused fragment ends the upload: its bytes are not added, and no 294 follows the 293.
    if (outcome != outcome_done) {
        uploads.erase(found);
        core.send(link, ack);
        return;
    }
    transfer.bytes.append(reinterpret_cast<const char*>(fragment.data()), fragment.length());
    Message status(session.number, MessageType::send_status);
    status.add_uint4(transaction);
    status.add_uint4(last != 0 ? outcome_done : outcome_more);
    // The running total must be read before the bytes are moved out below. Fragments of 100 and 40
    // bytes report 100 with outcome 2, then 140 with outcome 1.
    status.add_uint4(uint4(transfer.bytes.size()));
    if (last != 0) {
        File file;
        // Overwriting starts from the known file, so its run marks, modification time and test
        // marks survive; only the name's spelling and the bytes change.
        if (const File* known = find(session.object_name, transfer.name))
            file = *known;
        file.name = transfer.name;
        file.bytes = std::move(transfer.bytes);
        put(session.object_name, file);
        // This destroys what transfer refers to, so only the two finished messages are used from
        // here on.
        uploads.erase(found);
    }
    core.send(link, ack);
    core.send(link, status);
}

void ServerFiles::control(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 command = 0;
    StrAsc name;
    StrAsc second;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_uint4(command) ||
        !message.read_str(name) || !message.read_str(second)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Store& store = *store_of(session.object_name, true);
    std::string file_name = text_of(name);
    // Points into store, or is null for an unknown name. The cases below compare addresses with
    // it, so it must not be used once a case has erased files.
    File* file = find_file(store, file_name);
    auto answer_with = [&](uint4 outcome) {
        Message answer(session.number, MessageType::control_file_ack);
        answer.add_uint4(transaction);
        answer.add_uint4(core.outcome(outcome));
        core.send(link, answer);
    };
    if (is_unreachable(session.object_name)) {
        answer_with(outcome_control_comm_failed);
        return;
    }
    uint4 outcome = outcome_done;
    switch (command) {
    case 4:
        if (file == nullptr)
            outcome = outcome_bad_name;
        else
            store.erase(store.begin() + (file - store.data()));
        break;
    case 5: {
        std::string drive = lower_ascii(file_name);
        // Removes each file whose name begins with the given text, ignoring case, but keeps names
        // ending in a colon. "CPU:" removes "CPU:a.vw" and keeps "CPU:"; an empty name fits every
        // drive.
        store.erase(std::remove_if(store.begin(), store.end(),
                                   [&](const File& f) {
                                       std::string name = lower_ascii(f.name);
                                       return name.rfind(drive, 0) == 0 && !name.empty() && name.back() != ':';
                                   }),
                    store.end());
        break;
    }
    case 2:
        if (file == nullptr && !file_name.empty()) {
            outcome = outcome_bad_name;
            break;
        }
        // At most one file has the mark. With an empty name file is normally null, no address
        // equals it, and the mark is cleared everywhere.
        for (File& each : store)
            each.run_on_power_up = &each == file;
        break;
    case 1:
    case 6:
    case 10:
    case 13:
        if (file == nullptr) {
            outcome = outcome_bad_name;
            break;
        }
        // One file runs at a time: marking it clears the mark on all others and any pause with it.
        for (File& each : store) {
            each.run_now = &each == file;
            each.paused = false;
        }
        break;
    case 14:
        if (file == nullptr && !file_name.empty()) {
            outcome = outcome_bad_name;
            break;
        }
        // With an empty name and no match, this loop clears run_now on every file, which is how 14
        // stops the program.
        for (File& each : store) {
            each.run_now = &each == file;
            each.paused = false;
        }
        break;
    case 7:
    case 8:
        for (File& each : store)
            each.run_now = each.paused = false;
        break;
    case 11:
        // Only the running file becomes paused, and it keeps run_now, so 12 can resume it by
        // clearing the pause alone.
        for (File& each : store)
            each.paused = each.run_now;
        break;
    case 12:
        for (File& each : store)
            each.paused = false;
        break;
    case 3:
        if (file == nullptr)
            outcome = outcome_bad_name;
        else if (core.outcome(outcome_done) == outcome_done)
            file->hidden = true;
        break;
    case 21:
        break;
    default:
        outcome = outcome_unsupported_command;
    }
    answer_with(outcome);
}

} // namespace Standin
