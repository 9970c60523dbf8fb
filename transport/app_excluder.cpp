#include "transport/app_excluder.h"

#include "foundation/file_system.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "foundation/trace.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/user_folders.h"

#include <exception>
#include <filesystem>
#include <string>

namespace Tev::Win32 {

namespace {

std::string text_of(const StrAsc& text) { return std::string(text.c_str(), text.length()); }

// How long a later instance keeps knocking while the first one is still
// getting ready to listen.
constexpr uint4 knock_retry_ms = 2000;

} // namespace


AppExcluder::AppExcluder(EventReceiver* client, const StrAsc& name)
    : name(name.empty() ? program_name() : name), ready(true, false), stop(false), first_instance(false),
      client(client)
{
}

AppExcluder::~AppExcluder()
{
    AppExcluder::wait_for_end();
    mutex.clear();
    comm.clear();
}

StrAsc AppExcluder::folder_guard_name(const StrAsc& program, const StrAsc& work_dir)
{
    std::error_code failed;
    const std::filesystem::path given(Platform::native_path(work_dir.c_str()));
    std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(given, failed), failed);
    if (failed)
        folder = given.lexically_normal();
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    Sha256Digest digest;
    digest.update(text.data(), uint4(text.size()));
    StrAsc name = program;
    name += "-";
    name += hex_text(digest.final(), 8).c_str();
    return name;
}

StrAsc AppExcluder::program_name()
{
    StrAsc path, file;
    get_program_path(path);
    get_name_from_file_path(file, path);
    StrAsc result;
    for (uint4 i = 0; i < file.length() && file[i] != '.'; ++i)
        result.append(static_cast<char>(Platform::to_lower(static_cast<unsigned char>(file[i]))));
    return result;
}

void AppExcluder::start()
{
    stop = false;
    first_instance = false;
    ready.reset();
    Thread::start();
    ready.wait();
}

void AppExcluder::wait_for_end()
{
    stop = true;
    if (comm.get() != nullptr) {
        comm->set();
        comm->wake();
    }
    Thread::wait_for_end();
}

void AppExcluder::execute()
{
    StrAsc mutex_name = name, comm_name = name;
    mutex_name.append("_mutex");
    comm_name.append("_comm");
    // A folder in /tmp that another user made first would switch the guard
    // off; the one used instead is worth a note.
    std::string passed_over;
    Platform::user_runtime_folder(&passed_over);
    if (!passed_over.empty())
        TEV_TRACE(instance, "AppExcluder: %s", passed_over.c_str());
    comm.bind(new Platform::InstanceSignal(text_of(comm_name)));
    mutex.bind(new Platform::InstanceLock(text_of(mutex_name)));

    bool listening = false;
    switch (mutex->try_take()) {
    case Platform::InstanceLock::TakeResult::taken:
        first_instance = true;
        listening = comm->listen();
        if (!listening)
            TEV_TRACE(instance, "AppExcluder: cannot listen for later instances (%u)", Platform::get_last_error());
        break;
    case Platform::InstanceLock::TakeResult::busy:
        first_instance = false;
        comm->set(knock_retry_ms);
        break;
    case Platform::InstanceLock::TakeResult::failed:
        // Better a second window than no program at all.
        first_instance = true;
        TEV_TRACE(instance, "AppExcluder: no single-instance lock (%u)", Platform::get_last_error());
        break;
    }
    ready.set();

    // Every raise that has come is taken by one wait, so none is dropped
    // between two waits.
    while (listening && !stop.load()) {
        auto result = comm->wait(Platform::infinite_wait);
        if (stop.load())
            break;
        if (result == Platform::InstanceSignal::WaitResult::failed) {
            TEV_TRACE(instance, "AppExcluder: waiting for later instances failed (%u)", Platform::get_last_error());
            break;
        }
        if (result != Platform::InstanceSignal::WaitResult::signalled)
            continue;
        if (!InstanceValidator::is_valid_instance<EventReceiver>(client))
            continue;
        try {
            (new Event(comm_event_signalled, client))->post(true);
        } catch (std::exception&) {
        }
    }
}

} // namespace Tev::Win32
