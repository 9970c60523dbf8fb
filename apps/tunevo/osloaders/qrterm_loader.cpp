/*
 * Checks a boot image in either byte order, brings the device into its boot loader by one of three
 * methods, and sends the image in signed fragments. Received bytes go into a queue that
 * handle_queue reads according to the state, while on_one_shot_fired deals with silence and with
 * deliberate pauses. All three methods meet in begin_sync, and from there the path is the same:
 * synch, erase, fragments, reboot. The state, the offset and the running signature are shared by
 * these methods. Open must come before each start, and on_complete ends every attempt by going
 * back to idle.
 */
#include "apps/tunevo/osloaders/qrterm_loader.h"

#include "apps/tunevo/osloaders/loader_support.h"
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/veyratools_strings.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace Tev::OsLoader {

namespace {

const char* const qrterm_section = "Tev::OsLoader::QrtermLoader";

// The checks below return these numbers as their failures, and open passes them straight to
// text(), with 0 kept for success.
const LocalStringLoader::EnglishRow qrterm_english[] = {
    {LoaderTexts::qrterm_invalid_state, "QrtermLoader is in an invalid state to be started", nullptr},
    {LoaderTexts::qrterm_open_failed, "Unable to open the input file", nullptr},
    {LoaderTexts::qrterm_file_size, "Invalid input file size", nullptr},
    {LoaderTexts::qrterm_block_too_large,
     "One of the blocks in the OS image is marked larger than the available space", nullptr},
    {LoaderTexts::qrterm_boot_signature, "The boot segment signature is invalid", nullptr},
    {LoaderTexts::qrterm_os_signature, "The signature of the operating system is invalid", nullptr},
    {LoaderTexts::qrterm_filter_signature, "The signature of one of the filter module images is invalid", nullptr},
    {LoaderTexts::qrterm_type_code, "Unable to recognize the device type code given in the image", nullptr},
    {LoaderTexts::qrterm_waiting_sync, "Waiting for the synch byte.  Make sure the device is powered", nullptr},
    {LoaderTexts::qrterm_invalid_method, "Invalid initialisation method", nullptr},
    {LoaderTexts::qrterm_wrong_code, "The security code provided is wrong", nullptr},
    {LoaderTexts::qrterm_no_reset_reply, "No response received from the reset command", nullptr},
    {LoaderTexts::qrterm_no_prompt, "Failed to get the terminal prompt", nullptr},
    {LoaderTexts::qrterm_got_prompt, "Received the terminal prompt.  Attempting to enter boot mode...", nullptr},
    {15, "No response received after the erase flash sequence", nullptr},
    {LoaderTexts::qrterm_no_boot_prompt, "Failed to receive the boot prompt", nullptr},
    {LoaderTexts::qrterm_got_boot_prompt, "Got the boot prompt.  Getting the synch byte", nullptr},
    {LoaderTexts::qrterm_no_contact, "Failed to contact the device", nullptr},
    {LoaderTexts::qrterm_got_sync, "Received the synch byte", nullptr},
    {LoaderTexts::qrterm_no_sync_answer, "No synch response received from the device", nullptr},
    {LoaderTexts::qrterm_waiting_erase, "Waiting for flash erase", nullptr},
    {LoaderTexts::qrterm_waiting_reset, "Waiting the the device reset", nullptr},
    {LoaderTexts::qrterm_erased, "Flash is erased, starting the send sequence", nullptr},
    {LoaderTexts::qrterm_no_reset_answer, "No response received after the device reset", nullptr},
    {LoaderTexts::qrterm_writing, "Waiting for the device to write critical flash sections", nullptr},
    {LoaderTexts::qrterm_sending, "Sending fragment at offset ", "followed by the offset"},
    {LoaderTexts::qrterm_bad_fragment, "Invalid fragment signature received.", nullptr},
    {LoaderTexts::qrterm_not_whole,
     "The whole operating system  could not be sent.  The device will probably not boot after this.  In order to "
     "recover, the operating system must be re-sent.",
     nullptr},
    {LoaderTexts::qrterm_no_fragment_answer, "No response received for the last fragment.", nullptr},
    {LoaderTexts::qrterm_no_reboot,
     "No response from the device after reboot.  You might need to cycle power on the device in order for it to "
     "reboot properly.",
     nullptr},
    {LoaderTexts::qrterm_sent_file, "<p>The operating system file, ", "followed by the file"},
    {LoaderTexts::qrterm_sent_has_been, ", has been sent</p>\n", nullptr},
    {LoaderTexts::qrterm_sent_signature, "<p>Its signature is ", "followed by the signature"},
    {LoaderTexts::qrterm_cancelled, "The transmission was cancelled", nullptr},
    {LoaderTexts::qrterm_already_cancelling, "Cancellation has already begun", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

void supply_qrterm_texts()
{
    Veyratools::supply_texts(qrterm_section, qrterm_english);
}

namespace LoaderTexts {
LocalStringLoader& qrterm()
{
    supply_loader_texts();
    return Veyratools::section(qrterm_section);
}
} // namespace LoaderTexts

namespace {

// The bytes 0x12 0x34 give 0x3412 when little and 0x1234 otherwise. The caller makes sure that
// both can be read.
uint4 read16(const unsigned char* at, bool little)
{
    return little ? uint4(at[0] | at[1] << 8) : uint4(at[0] << 8 | at[1]);
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as a signed
// int would run into the sign bit.
uint4 read32(const unsigned char* at, bool little)
{
    return little ? uint4(at[0]) | uint4(at[1]) << 8 | uint4(at[2]) << 16 | uint4(at[3]) << 24
                  : uint4(at[0]) << 24 | uint4(at[1]) << 16 | uint4(at[2]) << 8 | uint4(at[3]);
}

// The ten bytes in front of each block, unpacked: two of signature, four of length, four holding
// the last two fields.
struct BootHeader {
    uint4 os_signature;
    // Counts the data after the header, not the header's own ten bytes.
    uint4 length;
    uint4 type_code;
    uint4 boot_signature;
};

// Needs ten readable bytes at the given place; the callers check that first.
BootHeader read_header(const unsigned char* at, bool little)
{
    // The last word: type code in its high half, boot segment signature in its low.
    uint4 last = read32(at + 6, little);
    // Read as little-endian, the last four bytes 34 12 30 00 make 0x00301234, that is type code
    // 0x30 and boot signature 0x1234.
    return {read16(at, little), read32(at + 2, little), last >> 16, last & 0xFFFF};
}

// The boot segment's size of a little-endian type code; 0 for none.
uint4 little_boot_segment(uint4 code)
{
    // A nonzero result is also what tells check_boot_image that the image is little-endian and
    // that a block is a system block.
    if (code == 0x30)
        return 0x6000;
    if (code == 0x96 || code == 0x2348)
        return 0x4000;
    return 0;
}

// Checks the block at pos (header and length of data) with a boot segment
// of boot bytes (0: none). Every offset is checked against the size first.
uint4 check_block(const unsigned char* bytes, uint8 size, uint8 pos, const BootHeader& header, uint8 boot)
{
    // The sum is done in 64 bits, so a huge length from the file cannot wrap round and pass the
    // test below.
    uint8 data = pos + 10;
    if (data + header.length > size)
        return LoaderTexts::qrterm_block_too_large;
    // Without a boot segment one signature covers all the data.
    if (boot == 0)
        return calc_sig_for(bytes + data, header.length) == header.os_signature
                   ? 0u
                   : uint4(LoaderTexts::qrterm_os_signature);
    // The boot segment and the 16 bytes after it are not the system's.
    if (header.length < boot + 16 || boot < 2)
        return LoaderTexts::qrterm_file_size;
    // The last two bytes of the boot segment are left out of its own signature.
    if (calc_sig_for(bytes + data, uint4(boot - 2)) != header.boot_signature)
        return LoaderTexts::qrterm_boot_signature;
    // Starts 10 header bytes, the boot segment and 16 more bytes after pos, hence boot + 26. With
    // boot 0x4000 and length 0x10000 it covers 0xBFF0 bytes from data offset 0x4010. The length
    // test above keeps the subtraction from wrapping.
    if (calc_sig_for(bytes + pos + boot + 26, uint4(header.length - boot - 16)) != header.os_signature)
        return LoaderTexts::qrterm_os_signature;
    return 0;
}

} // namespace

// Reads the header as little-endian first and turns to big-endian when the type code is not known
// that way. A little-endian image may be a chain of blocks, all of them checked; of a big-endian
// one only the first block is. On failure send_size is 0.
uint4 check_boot_image(const unsigned char* bytes, uint8 size, uint4& send_size)
{
    send_size = 0;
    // The lower limit allows the header to be read. The upper one lets open narrow the size to 32
    // bits and keeps length + 10 from wrapping.
    if (size < 10 || size > 0xFFFFFFF0ull)
        return LoaderTexts::qrterm_file_size;
    BootHeader first = read_header(bytes, true);
    uint4 boot = little_boot_segment(first.type_code);
    if (boot != 0) {
        // The walk below checks only blocks with data after their header; a
        // header alone would leave the first length, which is what is sent,
        // unchecked.
        if (size <= 10)
            return LoaderTexts::qrterm_file_size;
        uint8 pos = 0;
        // check_block has made sure that each block ends within the file, so pos cannot pass size
        // and the subtraction cannot wrap. Ten bytes or fewer at the end are not taken for a
        // block.
        while (size - pos > 10) {
            BootHeader header = read_header(bytes + pos, true);
            uint4 failure = 0;
            if (little_boot_segment(header.type_code) != 0) {
                // The boot segment size comes from the first header and is used for every system
                // block in the chain.
                failure = check_block(bytes, size, pos, header, boot);
            } else if (header.type_code == 0x2362 || header.type_code == 0x235C) {
                failure = check_block(bytes, size, pos, header, 0);
                // check_block knows only the system's signature error, so for a filter module it
                // is exchanged for the fitting one.
                if (failure == LoaderTexts::qrterm_os_signature)
                    failure = LoaderTexts::qrterm_filter_signature;
            } else {
                failure = LoaderTexts::qrterm_type_code;
            }
            if (failure != 0)
                return failure;
            // With a length of 0x10000 in the first block, the next header is read at 0x1000A.
            pos += uint8(header.length) + 10;
        }
    } else {
        // The same bytes read the other way round; the type code now has to be one of those
        // listed.
        first = read_header(bytes, false);
        switch (first.type_code) {
        case 1000:
        case 237:
        case 300:
        case 3000:
            boot = 0x4000;
            break;
        case 256:
        case 0x5000:
            // These types have no separate boot segment, so check_block tests one signature over
            // all the data.
            boot = 0;
            break;
        default:
            return LoaderTexts::qrterm_type_code;
        }
        if (boot != 0 && size < uint8(boot) + 10)
            return LoaderTexts::qrterm_file_size;
        if (uint4 failure = check_block(bytes, size, 0, first, boot))
            return failure;
    }
    // Covers the first block and its header only, so a length of 0x10000 gives 65546 bytes to
    // send.
    send_size = first.length + 10;
    return 0;
}

// The method is stored as given; start is what refuses a value out of range.
QrtermLoader::QrtermLoader(const SharedPtr<OneShot>& timer, int4 initialisation_method)
    : method(initialisation_method), timer(timer), received(256)
{
    if (timer.is_null())
        throw SharedPtrException<OneShot>();
}

// Running timers hold a pointer to this loader, so all five are stopped before it goes.
QrtermLoader::~QrtermLoader()
{
    for (uint4* id : {&timer_a, &timer_b, &timer_c, &timer_d, &reboot_timer})
        timer->disarm(*id);
    close_image();
}

StrAsc QrtermLoader::text(uint4 id) const
{
    return LoaderTexts::qrterm().get_string(id);
}

// A filter that has been set takes the place of the built-in one.
StrAsc QrtermLoader::get_file_filter()
{
    return file_filter.empty() ? StrAsc("OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os") : file_filter;
}

// Closes the view while the mapping is still held, and can be called again without effect.
void QrtermLoader::close_image()
{
    if (image && view != nullptr)
        image->close_view(view);
    view = nullptr;
    image.clear();
}

// Accepts only the idle state, so an opened image can be replaced only after cancel or completion.
// The members change once the new file has passed its check, so a failure leaves them as they
// were.
void QrtermLoader::open(const StrAsc& path)
{
    if (state != state_idle)
        throw MsgExcept(text(LoaderTexts::qrterm_invalid_state));
    SharedPtr<Win32::ReadFileMapping> mapping;
    const unsigned char* bytes = nullptr;
    try {
        mapping.bind(new Win32::ReadFileMapping(path));
        bytes = static_cast<const unsigned char*>(mapping->open_view(0, 0));
    } catch (const Win32::OsException& error) {
        // Keeps the system's error number but replaces the message with the loader's own.
        throw Win32::OsException(error.os_error(), text(LoaderTexts::qrterm_open_failed).c_str());
    }
    uint8 size = mapping->get_file_size();
    uint4 size_to_send = 0;
    if (uint4 failure = check_boot_image(bytes, size, size_to_send)) {
        // Nothing else closes this view, as it has not been handed to the members yet.
        mapping->close_view(bytes);
        throw MsgExcept(text(failure));
    }
    // on_complete does not release the image, so the one from the last send may still be open
    // here.
    close_image();
    image = mapping;
    view = bytes;
    // Taken over the whole file, including blocks that are checked but not sent. It is the
    // signature shown in the success message.
    file_signature = calc_sig_for(bytes, uint4(size));
    send_size = size_to_send;
    file_name = path;
    offset = 0;
    state = state_opened;
}

// Bytes are dropped without an error when there is no driver.
void QrtermLoader::send_bytes(const void* bytes, uint4 length)
{
    if (!driver.is_null())
        driver->send(bytes, length);
}

// Stops the timer held in id before starting another, so each of the members has at most one
// running. The new number is written back through the reference.
void QrtermLoader::arm(uint4& id, uint4 interval)
{
    timer->disarm(id);
    id = timer->arm(this, interval);
}

void QrtermLoader::status(uint4 text_id)
{
    post_status(text(text_id), offset, send_size);
}

// Both tests come before any change, so a refused start leaves the loader opened. The method then
// decides only the first step: synch at once, ask for a terminal prompt, or send a reset.
void QrtermLoader::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    if (state != state_opened)
        throw MsgExcept(text(LoaderTexts::qrterm_invalid_state));
    if (method < method_direct || method > method_reset)
        throw std::invalid_argument(text(LoaderTexts::qrterm_invalid_method).c_str());
    OsLoaderBase::start(new_driver, new_client);
    // This is the only place that sets the count to 0. Tries spent on the prompt or the reset
    // therefore count against the same limit as those for the synch byte.
    retry_count = 0;
    // A new dialogue: what the device said after the last one ended (a
    // second answer to a reset sent again) answers nothing of this one.
    received.pop_discard(received.size());
    status(LoaderTexts::qrterm_waiting_sync);
    if (method == method_direct) {
        begin_sync();
    } else if (method == method_terminal) {
        send_bytes("\r", 1);
        state = state_prompt;
        arm(timer_a, try_interval);
    } else {
        // A fresh scanner, so that half a frame from an earlier attempt is not joined to this
        // one's first reply.
        scanner = SerialPacketScanner();
        send_reset();
        state = state_reset_reply;
        arm(timer_a, try_interval);
    }
}

// The security code is read again for each frame, so one changed after a refusal is used in the
// next.
void QrtermLoader::send_reset()
{
    StrBin frame = LoaderSupport::reset_frame(get_security_code());
    send_bytes(frame.data(), frame.length());
}

// Typing can end here with timer_a still running, so that timer is stopped before the first synch
// byte goes out. The repeats are sent by on_one_shot_fired.
void QrtermLoader::begin_sync()
{
    state = state_sync;
    timer->disarm(timer_a);
    const unsigned char sync = 0xBC;
    send_bytes(&sync, 1);
    arm(timer_a, try_interval);
}

// A result of find equal to the queue's size means that the pattern is not there. The pattern may
// lie anywhere in the queue, and nothing is removed.
bool QrtermLoader::queue_holds(const char* pattern, uint4 length)
{
    return received.find(pattern, length) != received.size();
}

void QrtermLoader::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    if (length == 0)
        return;
    received.push(bytes, length);
    handle_queue();
}

// Can run several states in one call, each state taking its bytes off the queue and leaving or
// discarding the rest.
void QrtermLoader::handle_queue()
{
    // Each state takes what it waits for; a state that moves on may find
    // what the next waits for in the same delivery.
    for (;;) {
        int4 before = state;
        switch (state) {
        case state_reset_reply: {
            // The queue is emptied into a string for the scanner. While the state stays the same
            // nothing is put back, so a frame split over two deliveries has to be continued from
            // what scanner holds.
            std::string held(received.size(), '\0');
            received.pop(held.data(), uint4(held.size()));
            uint4 at = 0;
            while (at < held.size() && state == state_reset_reply) {
                uint4 used = 0;
                LoaderSupport::ReplyFrame reply;
                if (!LoaderSupport::scan_reply(scanner, held.data() + at, uint4(held.size() - at), used, reply))
                    break;
                at += used;
                // Either of these replies lets the dialogue go on to the synch. Replies matching
                // neither this nor the refusal below are passed over.
                if ((reply.type == 147 && reply.first_body == 4) || reply.type == 19) {
                    timer->disarm(timer_a);
                    begin_sync();
                } else if (reply.type == 147 && reply.first_body == 2) {
                    // True from the hook means try again: the state and timer_a stay as they are,
                    // and the reset goes out with the code then in force.
                    if (on_wrong_security_code())
                        send_reset();
                    else
                        fail(LoaderTexts::qrterm_wrong_code);
                }
            }
            // What followed the reply is the device's next answer.
            if (state != state_reset_reply && at < held.size())
                received.push(held.data() + at, uint4(held.size() - at));
            break;
        }
        case state_prompt:
            // The prompt is looked for first. Four carriage returns in a row without it skip the
            // typing and go straight to the synch.
            if (queue_holds(">", 1)) {
                status(LoaderTexts::qrterm_got_prompt);
                received.pop_discard(received.size());
                // Typed one character at a time: the T goes out here, and the timer sends the
                // other five, OBOOT, at type_interval.
                outgoing = "TOBOOT";
                state = state_typing;
                timer->disarm(timer_a);
                send_bytes(outgoing.c_str(), 1);
                outgoing.cut(0, 1);
                arm(timer_a, type_interval);
            } else if (queue_holds("\r\r\r\r", 4)) {
                received.pop_discard(received.size());
                timer->disarm(timer_a);
                begin_sync();
            }
            break;
        case state_typing:
            // Looked for from the first character on, so an early boot prompt ends the typing with
            // the rest unsent.
            if (queue_holds("BOOT!", 5)) {
                status(LoaderTexts::qrterm_got_boot_prompt);
                received.pop_discard(received.size());
                begin_sync();
            }
            break;
        case state_sync: {
            unsigned char byte = 0;
            // Bytes before the synch byte are thrown away, but what follows stays queued, since
            // the answer wanted next may be in the same delivery.
            while (received.pop(&byte, 1) == 1) {
                if (byte == 0xBC) {
                    timer->disarm(timer_a);
                    // The synch byte is sent back, and the device must then answer 0x5A 0xFE
                    // within sync_answer_timeout.
                    send_bytes(&byte, 1);
                    state = state_sync_answer;
                    arm(timer_a, sync_answer_timeout);
                    status(LoaderTexts::qrterm_got_sync);
                    break;
                }
            }
            break;
        }
        case state_sync_answer:
            if (queue_holds("\x5A\xFE", 2)) {
                received.pop_discard(received.size());
                timer->disarm(timer_a);
                const unsigned char go[2] = {0xC0, 0xDE};
                send_bytes(go, 2);
                // Only the ten header bytes go out before the erase. The offset is then 10, so the
                // fragments start with the data after the header.
                send_bytes(view, 10);
                offset = 10;
                state = state_erase;
                arm(timer_b, erase_timeout);
                status(LoaderTexts::qrterm_waiting_erase);
            }
            break;
        case state_erase: {
            unsigned char byte = 0;
            while (received.pop(&byte, 1) == 1) {
                // The usual way has two steps, 0xBC here and then 0xBD in the next state. Silence
                // is handled in on_one_shot_fired, which skips the second.
                if (byte == 0xBC) {
                    timer->disarm(timer_b);
                    status(LoaderTexts::qrterm_waiting_reset);
                    arm(timer_b, erase_timeout);
                    state = state_device_reset;
                    break;
                }
            }
            break;
        }
        case state_device_reset: {
            unsigned char byte = 0;
            while (received.pop(&byte, 1) == 1) {
                if (byte == 0xBD) {
                    status(LoaderTexts::qrterm_erased);
                    timer->disarm(timer_b);
                    state = state_about_to_send;
                    // The first fragment is sent from the timer 10 ms later; bytes arriving before
                    // that wait in the queue.
                    arm(timer_b, 10);
                    running_signature = sig_seed;
                    break;
                }
            }
            break;
        }
        case state_fragment:
            while (state == state_fragment && received.size() >= 2) {
                unsigned char echo[2];
                received.pop(echo, 2);
                // The echo comes low byte first, so 0x34 0x12 confirms 0x1234. A mismatch ends the
                // send, with no second try.
                if (uint2(echo[0] | echo[1] << 8) != running_signature) {
                    StrAsc message = text(LoaderTexts::qrterm_bad_fragment);
                    message += " ";
                    message += text(LoaderTexts::qrterm_not_whole);
                    fail(message);
                    return;
                }
                timer->disarm(timer_c);
                // With nothing left to send this changes the state to rebooting, which ends the
                // loop.
                send_fragment();
            }
            break;
        case state_rebooting:
            // A line end from the device shows that it is running again. The success event is left
            // to the timer, by way of state_finished.
            if (queue_holds("\r\n", 2)) {
                timer->disarm(timer_d);
                state = state_finished;
                arm(timer_d, 10);
            }
            break;
        default:
            // Idle, about to send, finished, ending: the bytes wait.
            return;
        }
        // Goes round again only if the state changed and bytes remain. Without the first test, an
        // incomplete answer left in the queue would keep the loop running for ever.
        if (state == before || received.is_empty())
            return;
    }
}

// Called for the first fragment by the timer and for later ones after a good echo. Without a
// driver it arms nothing, and the loader waits for cancel.
void QrtermLoader::send_fragment()
{
    if (driver.is_null())
        return;
    uint4 n = send_size - offset < fragment_size ? send_size - offset : fragment_size;
    // Nothing left means that the last fragment has been echoed, so the reboot wait begins.
    if (n == 0) {
        state = state_rebooting;
        status(LoaderTexts::qrterm_writing);
        arm(timer_d, reboot_first_wait);
        // Serves as a clock, not an alarm: timer_d does the polling, and get_elapsed on this one
        // tells how long the reboot has taken.
        arm(reboot_timer, never);
        return;
    }
    unsigned char buffer[fragment_size + 2];
    // A short last fragment keeps its full size on the line, filled up with 0xFF, and the
    // signature covers the filling too.
    std::memset(buffer, 0xFF, fragment_size);
    std::memcpy(buffer, view + offset, n);
    // Moved on before the echo arrives, which works because a fragment is not sent twice here. The
    // status therefore names the offset at the fragment's end.
    offset += n;
    // Seeded with the signature of the fragment before, so a good echo confirms all the fragments
    // so far and not just this one.
    running_signature = calc_sig_for(buffer, fragment_size, running_signature);
    StrAsc message = text(LoaderTexts::qrterm_sending);
    message += std::to_string(offset).c_str();
    post_status(message, offset, send_size);
    buffer[fragment_size] = uint1(running_signature & 0xFF);
    buffer[fragment_size + 1] = uint1(running_signature >> 8);
    send_bytes(buffer, sizeof buffer);
    state = state_fragment;
    arm(timer_c, fragment_timeout);
}

// The state decides what a firing means; the number serves only to clear the member that held it.
// Depending on the state it repeats a request, sends the next piece or ends the attempt.
void QrtermLoader::on_one_shot_fired(uint4 id)
{
    if (id == reboot_timer) {
        reboot_timer = 0;
        return;
    }
    for (uint4* armed : {&timer_a, &timer_b, &timer_c, &timer_d, &reboot_timer})
        if (*armed == id)
            *armed = 0;
    // After a link failure the loader waits for its cancel, silent.
    if (driver.is_null())
        return;
    switch (state) {
    case state_reset_reply:
        // The count is raised before the test, so the firing that reaches try_limit fails and does
        // not send again.
        if (++retry_count >= try_limit) {
            fail(LoaderTexts::qrterm_no_reset_reply);
        } else {
            send_reset();
            arm(timer_a, try_interval);
        }
        break;
    case state_prompt:
        if (++retry_count >= try_limit) {
            fail(LoaderTexts::qrterm_no_prompt);
        } else {
            send_bytes("\r", 1);
            arm(timer_a, try_interval);
        }
        break;
    case state_typing:
        // Nothing left to type means that this firing ends the longer wait after the last
        // character, and the boot prompt has not come.
        if (outgoing.empty()) {
            fail(LoaderTexts::qrterm_no_boot_prompt);
        } else {
            send_bytes(outgoing.c_str(), 1);
            outgoing.cut(0, 1);
            // The character just sent has already been cut off, so an empty rest here means it was
            // the last, and the device gets longer to answer.
            arm(timer_a, outgoing.empty() ? last_char_wait : type_interval);
        }
        break;
    case state_sync:
        if (++retry_count >= try_limit) {
            fail(LoaderTexts::qrterm_no_contact);
        } else {
            const unsigned char sync = 0xBC;
            send_bytes(&sync, 1);
            arm(timer_a, try_interval);
        }
        break;
    case state_sync_answer:
        fail(LoaderTexts::qrterm_no_sync_answer);
        break;
    case state_erase:
        // An erase that says nothing is taken as done.
        status(LoaderTexts::qrterm_erased);
        // Goes past state_device_reset straight to sending. The signature must be seeded here too,
        // as on the way through 0xBD.
        state = state_about_to_send;
        running_signature = sig_seed;
        arm(timer_b, 10);
        break;
    case state_device_reset:
        fail(LoaderTexts::qrterm_no_reset_answer);
        break;
    case state_about_to_send:
        send_fragment();
        break;
    // A fragment without an echo is not repeated; one timeout ends the send.
    case state_fragment: {
        StrAsc message = text(LoaderTexts::qrterm_no_fragment_answer);
        message += " ";
        message += text(LoaderTexts::qrterm_not_whole);
        fail(message);
        break;
    }
    case state_rebooting:
        // Sends a carriage return at each reboot_interval to draw a line end from the device,
        // until reboot_limit has passed since the last fragment was confirmed.
        if (timer->get_elapsed(reboot_timer) < reboot_limit) {
            send_bytes("\r", 1);
            arm(timer_d, reboot_interval);
        } else {
            fail(LoaderTexts::qrterm_no_reboot);
        }
        break;
    case state_finished: {
        StrAsc message = text(LoaderTexts::qrterm_sent_file);
        // The path is put into HTML, so characters with a meaning there are escaped, as they are
        // in the admonition below.
        message += Html::escape(file_name, false);
        message += text(LoaderTexts::qrterm_sent_has_been);
        message += text(LoaderTexts::qrterm_sent_signature);
        message += LoaderSupport::signature_text(file_signature, true);
        message += "</p>\n";
        message += Html::escape(os_admonition, false);
        on_complete(message, true);
        break;
    }
    default:
        break;
    }
}

// Completes at once, without a wait and without telling the device anything.
void QrtermLoader::fail(const StrAsc& message)
{
    state = state_ending;
    on_complete(message, false);
}

void QrtermLoader::fail(uint4 text_id)
{
    fail(text(text_id));
}

// Also works on an image that is only opened, which then has to be opened again before a start.
void QrtermLoader::cancel()
{
    if (state == state_idle)
        throw std::invalid_argument(text(LoaderTexts::qrterm_already_cancelling).c_str());
    fail(LoaderTexts::qrterm_cancelled);
}

// The timers are stopped whatever the state, but the event is posted only when the loader was not
// idle, so a second call reports nothing.
void QrtermLoader::on_complete(const StrAsc& message, bool succeeded)
{
    for (uint4* id : {&timer_a, &timer_b, &timer_c, &timer_d, &reboot_timer})
        timer->disarm(*id);
    if (state == state_idle)
        return;
    // Set before the event, so a client that answers it can open a new file. The image stays
    // mapped until that open or the destructor.
    state = state_idle;
    post_complete(message, succeeded, 0);
}

} // namespace Tev::OsLoader
