/*
 * Checks an object image, waits for a datalogger to answer the wake-up byte, and sends the image
 * one acknowledged fragment at a time. A state variable drives it: on_driver_data moves it on when
 * the device answers, and on_one_shot_fired repeats, gives up or finishes when it stays silent.
 * Both work on one timer, one offset and one retry count. The order is open, start, then the
 * callbacks, and on_complete returns the loader to idle with the image closed, so a further send
 * needs a new open. A failure or a finished send first passes through a short ending wait, and the
 * complete event comes from the timer after it.
 */
#include "apps/tunevo/osloaders/qros_loader.h"

#include "apps/tunevo/osloaders/loader_support.h"
#include "foundation/checksums.h"
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/veyratools_strings.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Tev::OsLoader {

namespace {

const char* const qros_section = "Tev::OsLoader::QrosLoader";

// The numbers double as the failure results of check_object_image, where 0 means success, so no
// text may be numbered 0.
const LocalStringLoader::EnglishRow qros_english[] = {
    {LoaderTexts::qros_invalid_state, "Loader is in an invalid state", nullptr},
    {LoaderTexts::qros_length, "Invalid OBJ file length", nullptr},
    {LoaderTexts::qros_segment_signature, "Invalid segment signature at offset", "followed by the offset"},
    {LoaderTexts::qros_waiting, "Waiting for device code from a ", "followed by the model"},
    {LoaderTexts::qros_power_cycle, "Turn off the power on the device and then turn it back on.", nullptr},
    {LoaderTexts::qros_start_state, "State is inappropriate for sending", nullptr},
    {LoaderTexts::qros_cancelled, "Send was cancelled by the user", nullptr},
    {LoaderTexts::qros_already_stopped, "Already stopped", nullptr},
    {LoaderTexts::qros_synch, "Failed to receive the expected synch", nullptr},
    {LoaderTexts::qros_no_response, "The device failed to respond", nullptr},
    {LoaderTexts::qros_retrying, "retrying fragment ", "followed by the fragment's number"},
    {LoaderTexts::qros_retrying_after, " after a timeout.", nullptr},
    {13, "Failed to receive the fragment signature", nullptr},
    {LoaderTexts::qros_sent, "<p><b>The OS has been sent.</b></p><p>The file signature is ", nullptr},
    {LoaderTexts::qros_reboot,
     "</p><p>The datalogger will now reboot and test its memory.\nThis test must not be interrupted.  "
     "Establishing\ncommunication with the\n",
     "followed by the model"},
    {LoaderTexts::qros_reboot_rest,
     " before this test is complete can lead to unpredictable results.</p><br><p>The time required for the "
     "datalogger to reboot can\nbe determined as follows:</p>",
     nullptr},
    {LoaderTexts::qros_sending, "Sending fragment ", nullptr},
    {LoaderTexts::qros_sending_of, " of ", nullptr},
    {LoaderTexts::qros_last_fragment, "The last fragment has been sent", nullptr},
    {LoaderTexts::qros_invalid_signature, "Invalid signature received for packet ", nullptr},
    {LoaderTexts::qros_not_whole,
     "The whole operating system could not be sent.  The device will probably not boot after this.  In order to "
     "recover, the operating system must be re-sent.",
     nullptr},
    {LoaderTexts::qros_timeout, "Timed out waiting for a signature from the last packet.", nullptr},
    {LoaderTexts::qros_too_short, "The OBJ file is too short to hold a device code", nullptr},
    {LoaderTexts::qros_model_unterminated, "The model name in the OBJ file does not end within the file", nullptr},
    {LoaderTexts::qros_short_segment, "The last segment of the OBJ file is incomplete", nullptr},
    {0, nullptr, nullptr},
};

// Reading the two code bytes here takes a file of at least 0x3FE2 (16354) bytes; the second place
// takes at least 0x1FFB2 (130994).
constexpr uint4 code_offset = 0x3FE0;
constexpr uint4 second_code_offset = 0x1FFB0;
constexpr uint4 small_segment = 16384;
constexpr uint4 large_segment = 32768;

// The caller must have checked that two bytes can be read. The bytes 0x12 0x34 give 0x1234.
uint2 big_endian16(const unsigned char* at)
{
    return uint2(at[0] << 8 | at[1]);
}

// Tries each start in text at which part still fits. The bound is written as a sum because
// text.size() - part.size() would wrap when part is the longer one.
bool contains_no_case(std::string_view text, std::string_view part)
{
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t j = 0;
        // std::tolower is undefined for negative values, which a plain char above 0x7F can be,
        // hence the cast.
        auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
        while (j < part.size() && lower(text[i + j]) == lower(part[j]))
            ++j;
        if (j == part.size())
            return true;
    }
    return false;
}

} // namespace

void supply_qros_texts()
{
    Veyratools::supply_texts(qros_section, qros_english);
}

namespace LoaderTexts {
LocalStringLoader& qros()
{
    supply_loader_texts();
    return Veyratools::section(qros_section);
}
} // namespace LoaderTexts

// When this throws, the destructor does not run, so the methods can use timer without testing it.
QrosLoader::QrosLoader(const SharedPtr<OneShot>& timer) : timer(timer)
{
    if (timer.is_null())
        throw SharedPtrException<OneShot>();
}

// The timer holds a plain pointer to this loader from arm(this, ...), so a running one has to be
// stopped before the object goes.
QrosLoader::~QrosLoader()
{
    timer->disarm(timer_id);
    close_image();
}

// The view is closed through its mapping, so that must happen before the mapping is released. A
// second call finds nothing to close and does no harm.
void QrosLoader::close_image()
{
    if (image && view != nullptr)
        image->close_view(view);
    view = nullptr;
    image.clear();
    file_size = 0;
}

// Goes from the cheap tests to the costly ones: length, device code, model text, segment size,
// then the signatures. On failure image holds defaults, except failed_at after a bad segment
// signature.
uint4 check_object_image(const unsigned char* bytes, uint8 size8, ObjectImage& image)
{
    image = ObjectImage();
    // Past 4 GiB no length check below could hold.
    if (size8 >= 0xFFFFFFFFull || (size8 % small_segment != 0 && size8 < 16353))
        return LoaderTexts::qros_length;
    // The limit above makes this narrowing lossless. Two sizes get past that test and stop at the
    // next one: 0, which is a multiple of 16384, and 16353, which is one byte short of holding the
    // code.
    uint4 size = uint4(size8);
    if (size < code_offset + 2)
        return LoaderTexts::qros_too_short;

    uint4 at = code_offset;
    uint2 code = big_endian16(bytes + at);
    // 0xFFFF here means that the code is to be sought at the second place, provided the file
    // reaches that far.
    if (code == 0xFFFF) {
        if (size >= second_code_offset + 2) {
            at = second_code_offset;
            code = big_endian16(bytes + at);
        } else {
            // Code 0 stands for no device code. The model then stays empty, and on_driver_data
            // accepts a bare 0xBA as the answer.
            code = 0;
        }
    }
    StrAsc model;
    if (code != 0) {
        // The search stops at the end of the file, so a missing terminator is reported and not
        // read past. For KV830 at 0x3FE2 the zero is at 0x3FE7, and 0x3FE7 - 0x3FE0 - 2 gives the
        // length 5.
        uint4 end = at + 2;
        while (end < size && bytes[end] != 0)
            ++end;
        if (end >= size)
            return LoaderTexts::qros_model_unterminated;
        model = StrAsc(reinterpret_cast<const char*>(bytes + at + 2), end - at - 2);
    }

    bool large;
    // A multiple of 32768 counts as large whatever the model says; only other sizes are decided by
    // its first letter. With 49152 bytes, a model starting with S gives three small segments, and
    // another model gives one large segment and a last one of 16384 bytes.
    if (size % large_segment == 0)
        large = true;
    else if (!model.empty() && model[0] == 'S')
        large = false;
    else if (!model.empty())
        large = true;
    else
        return object_image_no_model;

    // Runs on from segment to segment, each result seeding the next, so it ends as the signature
    // of the whole file with the stored segment signatures included.
    uint2 whole = sig_seed;
    uint4 segment = large ? large_segment : small_segment;
    for (uint4 start = 0; start < size; start += segment) {
        uint4 length = size - start < segment ? size - start : segment;
        const unsigned char* seg = bytes + start;
        // A short last large segment still needs its signature.
        if (length < (large ? 2u : segment))
            return LoaderTexts::qros_short_segment;
        // A large segment keeps its signature in its first two bytes, a small one in its last two,
        // at 0x3FFE. The length test before this keeps length - 2 from wrapping and the read at
        // 0x3FFE inside the file.
        bool good = large ? big_endian16(seg) == calc_sig_for(seg + 2, length - 2, sig_seed)
                          : big_endian16(seg + 0x3FFE) == calc_sig_for(seg, 0x3FFE, sig_seed);
        if (!good) {
            // The caller adds this offset to the message, so it is set even though the check
            // fails.
            image.failed_at = start;
            return LoaderTexts::qros_segment_signature;
        }
        whole = calc_sig_for(seg, length, whole);
    }
    image.device_code = code;
    image.model_text = model;
    image.object_format = large;
    image.file_signature = whole;
    return 0;
}

// Allowed when idle or already opened, where the new image replaces the old. The new file is
// mapped and checked in locals first, so a failure leaves the earlier image and the state as they
// were.
void QrosLoader::open(const StrAsc& path)
{
    auto& texts = LoaderTexts::qros();
    if (state != state_idle && state != state_opened)
        throw MsgExcept(texts.get_string(LoaderTexts::qros_invalid_state));
    SharedPtr<Win32::ReadFileMapping> mapping(new Win32::ReadFileMapping(path));
    uint8 size = mapping->get_file_size();
    const auto* bytes = static_cast<const unsigned char*>(mapping->open_view(0, 0));
    ObjectImage found;
    uint4 failure = check_object_image(bytes, size, found);
    if (failure != 0) {
        // bytes is a bare pointer that nothing closes by itself, so the view must be closed before
        // any of the throws below.
        mapping->close_view(bytes);
        // This result is no text number, so it must be singled out before the lookup and gets an
        // exception type of its own.
        if (failure == object_image_no_model)
            throw std::out_of_range("subscript out of range");
        StrAsc text = texts.get_string(failure);
        if (failure == LoaderTexts::qros_segment_signature) {
            text += " ";
            text += std::to_string(found.failed_at).c_str();
        }
        throw MsgExcept(text);
    }
    close_image();
    image = mapping;
    view = bytes;
    // check_object_image has refused sizes that do not fit in 32 bits.
    file_size = uint4(size);
    device_code = found.device_code;
    model_text = found.model_text;
    object_format = found.object_format;
    file_signature = found.file_signature;
    offset = 0;
    state = state_opened;
}

// Without a driver the bytes are dropped without an error, so fail can still run its ending wait
// and complete after the link is gone.
void QrosLoader::send_bytes(const void* bytes, uint4 length)
{
    if (!driver.is_null())
        driver->send(bytes, length);
}

// Sends the first wake byte itself; the repeats come from on_one_shot_fired. The state is tested
// before anything is changed, so a refused start leaves the loader as it was.
void QrosLoader::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    auto& texts = LoaderTexts::qros();
    if (state != state_opened)
        throw MsgExcept(texts.get_string(LoaderTexts::qros_start_state));
    OsLoaderBase::start(new_driver, new_client);
    offset = 0;
    // Bytes left from an earlier dialogue must not be matched against this device's code.
    received.clear();
    const unsigned char wake = 0xBA;
    send_bytes(&wake, 1);
    retry_count = 0;
    state = state_wake;
    timer->disarm(timer_id);
    timer_id = timer->arm(this, wake_interval);
    StrAsc status = texts.get_string(LoaderTexts::qros_waiting);
    status += model_text;
    status += "\n";
    status += texts.get_string(LoaderTexts::qros_power_cycle);
    post_status(status, offset, file_size);
}

// Both ways of recognising the device end here. The wake timer is stopped first, and the retry
// count starts again at 0 because from now on it counts resends of a fragment.
void QrosLoader::accept_code()
{
    timer->disarm(timer_id);
    retry_count = 0;
    state = state_fragments;
    // The device says nothing more until it has a fragment to answer.
    received.clear();
    const unsigned char go[2] = {0xA5, 0x5A};
    send_bytes(go, 2);
    send_fragment();
}

// Sends the fragment at offset but does not advance it; on_driver_data does that once the echo
// matches. Called with everything acknowledged, it starts the successful ending.
void QrosLoader::send_fragment()
{
    auto& texts = LoaderTexts::qros();
    // The offset moves in whole fragments and can pass the end: a 16354-byte file has its last
    // fragment at 16128, and the offset after it is 16384.
    if (offset >= file_size) {
        post_status(texts.get_string(LoaderTexts::qros_last_fragment), file_size, file_size);
        state = state_ending;
        const unsigned char end[2] = {0xFF, 0xFF};
        send_bytes(end, 2);
        timer->disarm(timer_id);
        timer_id = timer->arm(this, ending_wait);
        return;
    }
    uint4 number = offset / fragment_size;
    StrAsc status = texts.get_string(LoaderTexts::qros_sending);
    status += std::to_string(number).c_str();
    status += texts.get_string(LoaderTexts::qros_sending_of);
    status += std::to_string(file_size / fragment_size).c_str();
    post_status(status, offset, file_size);

    // Two bytes of fragment number, the data, then two bytes of signature, 260 in all. Fragment
    // 0x123 starts with 0x01 0x23.
    unsigned char message[fragment_size + 4];
    message[0] = uint1(number >> 8);
    message[1] = uint1(number & 0xFF);
    // A short tail is filled as erased flash reads, never from past the file.
    uint4 count = file_size - offset < fragment_size ? file_size - offset : fragment_size;
    std::memcpy(message + 2, view + offset, count);
    std::memset(message + 2 + count, 0xFF, fragment_size - count);
    // The signature covers the number as well as the data, so the same data under another number
    // is signed differently.
    fragment_signature = calc_sig_for(message, fragment_size + 2, sig_seed);
    message[fragment_size + 2] = uint1(fragment_signature >> 8);
    message[fragment_size + 3] = uint1(fragment_signature & 0xFF);
    // Kept whole so that a timeout can send exactly the same bytes again.
    fragment.clear();
    fragment.append(message, sizeof message);
    send_bytes(fragment.data(), fragment.length());
    timer->disarm(timer_id);
    timer_id = timer->arm(this, fragment_timeout);
}

// A delivery may hold part of an answer or several, so bytes are collected in received and
// consumed as the state allows. Every path that completes or fails the wake phase returns at once.
void QrosLoader::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    received.append(static_cast<const char*>(bytes), length);
    auto& texts = LoaderTexts::qros();
    std::size_t at = 0;
    while (state == state_wake || state == state_code_low) {
        if (at >= received.size())
            break;
        auto byte = static_cast<unsigned char>(received[at++]);
        if (state == state_wake) {
            // An echoed 0xBA is enough when the image has no device code or is for a KV36X; other
            // devices must send the code itself.
            if (byte == 0xBA && (device_code == 0 || contains_no_case(model_text.view(), "KV36X"))) {
                received.erase(0, at);
                accept_code();
                return;
            }
            // Bytes other than the high half are skipped, but after it the very next byte must be
            // the low half. For code 0x1234, 0x12 moves on, then 0x34 accepts and anything else
            // fails.
            if (byte == (device_code >> 8))
                state = state_code_low;
        } else if (byte == (device_code & 0xFF)) {
            received.erase(0, at);
            accept_code();
            return;
        } else {
            received.clear();
            fail(texts.get_string(LoaderTexts::qros_synch));
            return;
        }
    }
    // Nothing else is waited for: what comes now is nobody's.
    if (state != state_fragments) {
        // In the wake states each byte has been looked at by now. A matched high half is
        // remembered by state_code_low, so the buffer can be emptied between deliveries.
        received.clear();
        return;
    }
    // A lone first byte of an echo stays in received until its second arrives. The state is tested
    // again on each turn because send_fragment leaves this state after the last fragment.
    while (state == state_fragments && received.size() >= 2) {
        uint2 echoed = big_endian16(reinterpret_cast<const unsigned char*>(received.data()));
        received.erase(0, 2);
        // A wrong echo ends the send at once; only silence leads to a resend.
        if (echoed != fragment_signature) {
            StrAsc text = texts.get_string(LoaderTexts::qros_invalid_signature);
            text += std::to_string(offset / fragment_size).c_str();
            text += " ";
            text += texts.get_string(LoaderTexts::qros_not_whole);
            received.clear();
            fail(text);
            return;
        }
        offset += fragment_size;
        retry_count = 0;
        timer->disarm(timer_id);
        send_fragment();
    }
}

// Acts only for the timer armed last, so a late call from one since replaced changes nothing.
void QrosLoader::on_one_shot_fired(uint4 id)
{
    if (id != timer_id)
        return;
    timer_id = 0;
    auto& texts = LoaderTexts::qros();
    switch (state) {
    case state_wake:
    case state_code_low:
        // Without a driver nothing is armed again, so the loader rests in its state until cancel
        // starts the ending wait.
        if (driver.is_null())
            return;
        ++retry_count;
        // Start sends one wake byte and this sends 149 more. At the 150th firing 150 * 100 reaches
        // 15000 and the loader gives up.
        if (retry_count * wake_interval < wake_limit) {
            const unsigned char wake = 0xBA;
            send_bytes(&wake, 1);
            timer_id = timer->arm(this, wake_interval);
        } else {
            fail(texts.get_string(LoaderTexts::qros_no_response));
        }
        break;
    case state_fragments:
        if (driver.is_null())
            return;
        // The first send and three resends each get 10 seconds, so a silent device fails a
        // fragment after 40 seconds. The count returns to 0 with every good echo.
        if (retry_count < fragment_retries) {
            ++retry_count;
            StrAsc status = texts.get_string(LoaderTexts::qros_retrying);
            status += std::to_string(offset / fragment_size).c_str();
            status += texts.get_string(LoaderTexts::qros_retrying_after);
            post_status(status, offset, file_size);
            send_bytes(fragment.data(), fragment.length());
            timer_id = timer->arm(this, fragment_timeout);
        } else {
            StrAsc text = texts.get_string(LoaderTexts::qros_timeout);
            text += " ";
            text += texts.get_string(LoaderTexts::qros_not_whole);
            fail(text);
        }
        break;
    case state_failing:
        on_complete(failure_text, false);
        break;
    case state_ending:
        on_complete(success_text(), true);
        break;
    default:
        break;
    }
}

// Does not complete by itself: it keeps the text for the timer, which calls on_complete after the
// ending wait. A second call during that wait replaces the text and starts the wait again.
void QrosLoader::fail(const StrAsc& text)
{
    failure_text = text;
    state = state_failing;
    const unsigned char end[2] = {0xFF, 0xFF};
    send_bytes(end, 2);
    timer->disarm(timer_id);
    timer_id = timer->arm(this, ending_wait);
}

// Works in every state but idle, even with an image merely opened. During the final wait of a
// finished send it turns the result into a failure.
void QrosLoader::cancel()
{
    if (state == state_idle)
        throw std::invalid_argument(LoaderTexts::qros().get_string(LoaderTexts::qros_already_stopped).c_str());
    fail(LoaderTexts::qros().get_string(LoaderTexts::qros_cancelled));
}

// Has to run before on_complete, which clears the model text used here.
StrAsc QrosLoader::success_text() const
{
    auto& texts = LoaderTexts::qros();
    StrAsc text = texts.get_string(LoaderTexts::qros_sent);
    text += LoaderSupport::signature_text(file_signature, false);
    text += "\n\n";
    if (object_format) {
        text += texts.get_string(LoaderTexts::qros_reboot);
        // The model text comes from the file and goes into HTML, so it is escaped.
        text += Html::escape(model_text, false);
        text += texts.get_string(LoaderTexts::qros_reboot_rest);
        text += "<table border=\"1\"><tr><th>Datalogger</th><th>Reboot Time</th></tr>"
                "<tr><td>KV36X</td><td>35 seconds</td></tr>"
                "<tr><td>KV36X-2M</td><td>8 minutes</td></tr>"
                "<tr><td>KV830</td><td>35 seconds</td></tr>"
                "<tr><td>KV830-2M</td><td>8 minutes</td></tr>"
                "<tr><td>KV17X</td><td>8 minutes</td></tr>"
                "<tr><td>KV17x-4M</td><td>16 minutes</td></tr></table>";
    }
    return text;
}

// The failure path passes failure_text by reference, so that member must stay untouched until the
// event is posted. The state is idle before then, so a client that answers the event can open
// again.
void QrosLoader::on_complete(const StrAsc& text, bool succeeded)
{
    close_image();
    model_text = StrAsc();
    device_code = 0;
    state = state_idle;
    timer->disarm(timer_id);
    post_complete(text, succeeded, succeeded ? 1 : 0);
}

} // namespace Tev::OsLoader
