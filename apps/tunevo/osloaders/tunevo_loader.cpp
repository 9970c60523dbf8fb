#include "apps/tunevo/osloaders/tunevo_loader.h"

#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "tunevo/protocol/control_tran.h"

#include <cstring>
#include <limits>
#include <string>

namespace Tev::OsLoader {

using Tunevo::FileSender;

namespace TunevoLoaderHelpers {

void MyDriver::send(Tunevo::Session*, const void* bytes, uint4 length)
{
    if (link != nullptr)
        link->send(bytes, length);
}

} // namespace TunevoLoaderHelpers

TunevoLoader::TunevoLoader(const SharedPtr<OneShot>& timer) : timer(timer)
{
    if (timer.is_null())
        throw SharedPtrException<OneShot>();
}

TunevoLoader::~TunevoLoader()
{
    session.clear();
    session_driver.clear();
    close_image();
}

StrAsc TunevoLoader::get_file_filter()
{
    if (file_filter.empty())
        return "OBJ Files (*.obj)|*.obj";
    return file_filter;
}

void TunevoLoader::close_image()
{
    if (image && image_view != nullptr)
        image->close_view(image_view);
    image_view = nullptr;
    image.clear();
    file_size = 0;
}

void TunevoLoader::open(const StrAsc& path)
{
    // Swapping the image under a running send would mix two files on the device.
    if (loader_state != loader_idle)
        throw MsgExcept("the operating system is being sent");
    SharedPtr<Win32::ReadFileMapping> mapping(new Win32::ReadFileMapping(path));
    uint8 size = mapping->get_file_size();
    if (size > std::numeric_limits<uint4>::max())
        throw MsgExcept("the operating system image is larger than 4 GiB");
    const void* view = mapping->open_view(0, 0);
    close_image();
    StrAsc name;
    split_file_path(nullptr, &name, path);
    file_name = name;
    image = mapping;
    image_view = static_cast<const char*>(view);
    file_size = uint4(size);
    bytes_sent = 0;
}

void TunevoLoader::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    if (loader_state != loader_idle)
        return;
    OsLoaderBase::start(new_driver, new_client);
    if (image_view == nullptr) {
        finish_send(FileSender::outcome_invalid_file_name, 0, StrAsc());
        return;
    }
    session_driver.bind(new TunevoLoaderHelpers::MyDriver(new_driver.get_rep()));
    session.bind(new Tunevo::Session(session_driver, timer, -1, -1));
    bytes_sent = 0;
    loader_state = loader_waking;
    SharedPtr<Tunevo::Message> wake = Tunevo::make_control_message(0, Tunevo::control_keep_open);
    // The first send is a try too: 19 resends.
    session->add_transaction(static_cast<FileSender*>(this), wake, wake_tries - 1, wake_timeout);
}

void TunevoLoader::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    // A late answer after the end has nobody to go to.
    if (session.is_null())
        return;
    SharedPtr<Tunevo::Session> keep = session;
    keep->on_driver_data(bytes, length);
}

void TunevoLoader::on_driver_failure(OsLoaderDriver* failed, const StrAsc& text)
{
    if (FileSender::get_state() != FileSender::state_idle)
        FileSender::abort(FileSender::outcome_link_failed);
    else if (loader_state != loader_idle)
        finish_send(FileSender::outcome_link_failed, 0, StrAsc());
    // Posts nothing more once the send has ended: the client is gone by now.
    OsLoaderBase::on_driver_failure(failed, text);
}

void TunevoLoader::on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response)
{
    if (loader_state != loader_waking) {
        FileSender::on_complete(request, response);
        return;
    }
    // Any answer to the wake-up will do: the device is listening.
    loader_state = loader_sending;
    try {
        FileSender::start(file_name, SharedPtr<Tunevo::SessionBase>(session), security_code);
    } catch (const std::exception&) {
        // A name or first fragment the protocol cannot carry.
        finish_send(FileSender::outcome_invalid_file_name, 0, StrAsc());
    }
}

void TunevoLoader::on_failure(SharedPtr<Tunevo::Message>& request, int4 failure)
{
    if (loader_state != loader_waking) {
        FileSender::on_failure(request, failure);
        return;
    }
    finish_send(failure == failure_link ? FileSender::outcome_link_failed : FileSender::outcome_timed_out, 0,
                StrAsc());
}

void TunevoLoader::read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset)
{
    uint4 length = max_length;
    if (offset > file_size || uint8(offset) + max_length > file_size) {
        length = offset > file_size ? 0 : file_size - offset;
        last_fragment = true;
    }
    if (length != 0)
        fragment.append(image_view + offset, length);
    bytes_sent = offset;
    if (offset != 0) {
        std::string done = std::to_string(offset);
        std::string total = std::to_string(file_size);
        post_status(LoaderTexts::tunevo().format(LoaderTexts::tunevo_sent, {done.c_str(), total.c_str()}), offset,
                    file_size);
    }
}

void TunevoLoader::on_send_complete(int4 outcome, bool flag, uint4 value, const StrAsc& device_message)
{
    // Without the flag the device named no restart time: its value is no time.
    finish_send(outcome, flag ? value : 0, device_message);
}

void TunevoLoader::finish_send(int4 outcome, uint4 reboot_seconds, const StrAsc& device_message)
{
    // The session may be the one delivering this report: it allows that.
    session.clear();
    session_driver.clear();
    loader_state = loader_idle;
    if (outcome == FileSender::outcome_success) {
        std::string total = std::to_string(file_size);
        post_status(LoaderTexts::tunevo().format(LoaderTexts::tunevo_sent, {total.c_str(), total.c_str()}), file_size,
                    file_size);
        StrAsc text = Html::escape(os_admonition, false);
        if (text.empty() && reboot_seconds == 0) {
            // "Up to 0 seconds" would tell the user the wrong thing.
            text = LoaderTexts::tunevo().get_string(LoaderTexts::tunevo_reboot_untimed);
        } else if (text.empty()) {
            std::string seconds = std::to_string(reboot_seconds);
            text = LoaderTexts::tunevo().format(LoaderTexts::tunevo_reboot_notice, {seconds.c_str()});
        }
        post_complete(text, true, 1);
        return;
    }
    StrAsc reason;
    FileSender::describe_failure(reason, outcome, Html::escape(device_message, false));
    post_complete(LoaderTexts::tunevo().format(LoaderTexts::tunevo_send_failed, {reason.c_str()}), false, 0);
}

} // namespace Tev::OsLoader
