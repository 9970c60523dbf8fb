/*
 * Loads an image of ":" records into a device that acknowledges them one by one. Opening checks
 * the records, finds the device's model text in their data and may add a record with the image's
 * signature. Starting then walks through states: an optional reset, the model text sent until it
 * is echoed, an optional wait for the flash erase, and the records, each repeated until it is
 * taken or its retries run out. Driver data and timers both move the state on and share one retry
 * counter. Completion clears the records, so the file must be opened again for another run.
 */
#include "apps/tunevo/osloaders/large_srecord_loader.h"

#include "apps/tunevo/osloaders/loader_support.h"
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/veyratools_strings.h"
#include "veyra/pelgram/pelgram_message.h"

#include <cctype>
#include <string>

namespace Tev::OsLoader {

namespace {

const char* const large_srecord_section = "Tev::OsLoader::LargeSRecordLoader";

// Each row holds an id, its English text and a note on what is filled in or appended; the row with
// id 0 ends the table.
const LocalStringLoader::EnglishRow large_srecord_english[] = {
    {LoaderTexts::srec_open_state, "LargeSRecordLoader object is in invalid state to be opened", nullptr},
    {LoaderTexts::srec_open_failed, "Unable to open the file", nullptr},
    {LoaderTexts::srec_invalid_line, "Invalid s-record in line ", "followed by the line's number"},
    {LoaderTexts::srec_no_records, "No valid s-records in the file", nullptr},
    {LoaderTexts::srec_last_record, "The last s-record does not terminate the file", nullptr},
    {LoaderTexts::srec_no_device_type, "Unable to locate the device type", nullptr},
    {LoaderTexts::srec_start_state, "LargeSRecordLoader is in an invalid state to be started", nullptr},
    {LoaderTexts::srec_waiting_model,
     "Waiting for up to 60 seconds to receive the type code from a %1%\n\nIf the device is powered on, reboot it "
     "by toggling its power.",
     "%1% is the model"},
    {LoaderTexts::srec_cancelled, "Cancelled by the user", nullptr},
    {LoaderTexts::srec_already_ended, "Loader has already ended", nullptr},
    {LoaderTexts::srec_echo_timeout, "Timed out waiting for the device type echo", nullptr},
    {LoaderTexts::srec_record_timeout, "Timed out while waiting for an s-record ack", nullptr},
    {LoaderTexts::srec_acknowledged, "Record %1% acknowledged", nullptr},
    {LoaderTexts::srec_sent, "<p>The OS, %1%, has been sent.</p>\n<p>Its signature is %2%</p>",
     "%1% is the file, %2% the signature"},
    {LoaderTexts::srec_early_eot, "EOT received before the last record was sent", nullptr},
    {LoaderTexts::srec_nak, "NAK received for record %1%, retry = %2%", nullptr},
    {LoaderTexts::srec_too_many_retries, "Too many retries for record ", "followed by the record's number"},
    {LoaderTexts::srec_waiting_erase, "Waiting for the device to erase flash", nullptr},
    {LoaderTexts::srec_erase_timeout,
     "No ACK was received from the device to indicate that the flash erase\nwas completed.", nullptr},
    {LoaderTexts::srec_reset, "Transmitting a tunevo reset command to the device\n", nullptr},
    {LoaderTexts::srec_waiting_model_usb,
     "Waiting for up to 60 seconds to receive the type code from a %1%\n\nDo not disconnect the USB cable as "
     "this will break the USB link.",
     "%1% is the model"},
    {0, nullptr, nullptr},
};

std::vector<SRecordModel>& model_table()
{
    static auto* table = new std::vector<SRecordModel>;
    return *table;
}

bool same_text_no_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_hex_digit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

uint4 hex_byte(const StrAsc& line, uint4 at)
{
    // The caller must have checked that both digits are there. "1F" gives 1 << 4 | 15, which is
    // 31.
    return uint4(Pelgram::hex_digit_value(line[at]) << 4 | Pelgram::hex_digit_value(line[at + 1]));
}

// A record of the digits with its checksum appended.
StrAsc with_checksum(StrAsc record)
{
    // Two digits and the terminating zero fit. For ":020000021000" the bytes add up to 0x14, so
    // the checksum that brings the sum to zero modulo 256 is EC.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", unsigned(Pelgram::hex_record_checksum(record.c_str(),
                                                                                           record.length())));
    record += digits;
    return record;
}

} // namespace

void supply_large_srecord_texts()
{
    Veyratools::supply_texts(large_srecord_section, large_srecord_english);
}

namespace LoaderTexts {
LocalStringLoader& large_srecord()
{
    supply_loader_texts();
    return Veyratools::section(large_srecord_section);
}
} // namespace LoaderTexts

namespace LoaderSupport {

bool is_hex_record(const StrAsc& line)
{
    return Pelgram::hex_record_is_valid(line.c_str(), line.length());
}

StrAsc records_sent_text(const StrAsc& file_name, uint2 signature)
{
    StrAsc sig = signature_text(signature, false);
    // The text is HTML, so a file name with "&" or "<" must be escaped before it goes in.
    return LoaderTexts::large_srecord().format(LoaderTexts::srec_sent,
                                               {Html::escape(file_name, false).c_str(), sig.c_str()});
}

} // namespace LoaderSupport

void register_large_srecord_models()
{
    auto& table = model_table();
    // A second call leaves the table alone. The first must come before a loader is built, because
    // the constructor takes its copy then.
    if (!table.empty())
        return;
    // Many models share the address 0x1080 and are told apart by the text found there. A signature
    // address of 0 means that no signature record is added.
    table = {
        {0x1080, "JX250", 0},       {0x1080, "JX281", 0},       {0x1080, "UB760", 0},
        {0x1080, "LF330", 0},       {0x1080, "DX370", 0},       {0x1080, "KV560", 0xFFDA},
        {0x1080, "QR520", 0xFFDA},  {0x1080, "QR830", 0xFFDA},  {0x1080, "RL300", 0},
        {0x1080, "GV300", 0},       {0x1080, "JX293", 0},       {0x1080, "YM430", 0},
        {0x3100, "KV56X", 0x1DBFA}, {0x5C00, "HKS970", 0x1FFF0}, {0x5C00, "HKS830", 0x1FFF0},
        {0x5C00, "HKS410", 0x1FFF0}, {0x1080, "SIO4", 0},
    };
}

const std::vector<SRecordModel>& default_large_srecord_models()
{
    return model_table();
}

LargeSRecordLoader::LargeSRecordLoader(const SharedPtr<OneShot>& timer, const StrAsc& model,
                                       const Descriptions& descriptions)
    : timer(timer), model_text(model), model_given(!model.empty()), models(default_large_srecord_models()),
      receive_queue(1024)
{
    // The destructor and arm use the timer unchecked, so a null one is refused here; a constructor
    // that throws runs no destructor.
    if (timer.is_null())
        throw SharedPtrException<OneShot>();
    for (const auto& description : descriptions) {
        if (description.is_null())
            throw SharedPtrException<Tunevo::DeviceDesc>();
        if (!description->get_has_srecord() || !description->get_should_confirm())
            continue;
        const StrAsc& name = description->get_srecord_model_no();
        bool replaced = false;
        // The loader's own copy of the table is changed, not the shared one. A name already
        // listed, in any letter case, takes the new addresses, so the later of two descriptions
        // with one name wins; an unknown name is appended.
        for (auto& entry : models) {
            if (same_text_no_case(entry.model_text.view(), name.view())) {
                entry.model_address = description->get_model_address();
                entry.signature_address = description->get_os_sig_address();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            models.push_back({description->get_model_address(), name, description->get_os_sig_address()});
    }
}

LargeSRecordLoader::~LargeSRecordLoader()
{
    // The timer service may be shared and outlive the loader, whose address it was given by arm.
    timer->disarm(model_timer);
    timer->disarm(record_timer);
    timer->disarm(reset_timer);
}

StrAsc LargeSRecordLoader::text(uint4 id) const
{
    return LoaderTexts::large_srecord().get_string(id);
}

StrAsc LargeSRecordLoader::get_file_filter()
{
    return file_filter.empty() ? StrAsc("*.a43") : file_filter;
}

// Looks in one record for the model text. Address records move the base that later data records
// add to; a data record counts when it starts exactly at a listed model address and its text
// equals that model's name. Records that are too short or of another type are passed over.
void LargeSRecordLoader::interpret(const StrAsc& record)
{
    // ":" count(2) address(4) type(2) data checksum(2)
    if (record.length() < 11)
        return;
    uint4 count = hex_byte(record, 1);
    uint4 address = hex_byte(record, 3) << 8 | hex_byte(record, 5);
    uint4 type = hex_byte(record, 7);
    // A count beyond the digits the line holds reads what is there.
    uint4 available = (record.length() - 11) / 2;
    if (count > available)
        count = available;
    if (type == 0) {
        StrAsc data;
        // The text ends at the first zero byte or with the record. Bytes 4A 58 32 35 30 00 give
        // "JX250"; at the absolute address 0x1080 that is a match.
        for (uint4 i = 0; i < count; ++i) {
            char byte = char(hex_byte(record, 9 + 2 * i));
            if (byte == 0)
                break;
            data += byte;
        }
        uint4 absolute = address + base;
        for (const auto& entry : models) {
            if (entry.model_address == absolute && same_text_no_case(entry.model_text.view(), data.view())) {
                // The file's spelling is kept, and it is this text that the device is sent and
                // must echo.
                model_text = data;
                signature_address = entry.signature_address;
                return;
            }
        }
    } else if ((type == 2 || type == 4) && count >= 2) {
        uint4 word = hex_byte(record, 9) << 8 | hex_byte(record, 11);
        // Type 2 gives a segment in units of 16 bytes, type 4 the upper 16 bits of the address:
        // the word 0x1000 in type 2 and 0x0001 in type 4 both give 0x10000.
        base = type == 2 ? word * 16 : word * 65536;
    }
}

void LargeSRecordLoader::open(const StrAsc& path)
{
    if (state != state_idle)
        throw MsgExcept(text(LoaderTexts::srec_open_state));
    std::string bytes = LoaderSupport::read_image_file(path, text(LoaderTexts::srec_open_failed).c_str());
    read_image(bytes);
    file_name = path;
    // The state changes last, so a file that is refused leaves the loader idle and another can be
    // opened.
    state = state_opened;
}

// Checks and keeps the records, then adds the signature. With a model given to the constructor the
// records are not searched, so no signature address is found and no signature is added.
void LargeSRecordLoader::read_image(const std::string& bytes)
{
    image_signature = sig_seed;
    total = 0;
    done = 0;
    records.clear();
    signature_address = 0;
    base = 0;
    if (!model_given)
        model_text = StrAsc();
    image_signature = calc_sig_for(bytes.data(), uint4(bytes.size()));
    StrAsc line;
    auto invalid_line = [&] {
        std::string number = std::to_string(records.size() + 1);
        StrAsc message = text(LoaderTexts::srec_invalid_line);
        message += number.c_str();
        return MsgExcept(message);
    };
    for (char c : bytes) {
        if (c == '\n') {
            if (!LoaderSupport::is_hex_record(line))
                throw invalid_line();
            records.push_back(line);
            // The two extra bytes are the line end that send_record adds.
            total += line.length() + 2;
            if (model_text.empty())
                interpret(line);
            line = StrAsc();
        } else if (c == ':' || is_hex_digit(c)) {
            // Characters other than these, a carriage return included, are dropped without
            // complaint.
            line += c;
        }
    }
    // What follows the last line feed is not a record.
    if (records.empty())
        throw MsgExcept(text(LoaderTexts::srec_no_records));
    // The signature goes in just before the end record, so that one has to be last. An end record
    // without a line feed was never stored and does not count.
    if (!records.back().compare_no_case(":00000001FF"))
        throw MsgExcept(text(LoaderTexts::srec_last_record));
    if (model_text.empty())
        throw MsgExcept(text(LoaderTexts::srec_no_device_type));
    if (signature_address != 0) {
        // The address is split into a segment and an offset: 0x1FFF0 gives segment 1 * 4096 =
        // 0x1000 and offset 0xFFF0, and 0x1000 * 16 + 0xFFF0 is the address again. The signature
        // was taken from the file's bytes, so these two records are not part of it.
        StrAsc segment = ":02000002";
        segment += LoaderSupport::hex4((signature_address >> 16) * 4096);
        StrAsc signature = ":02";
        signature += LoaderSupport::hex4(signature_address & 0xFFFF);
        signature += "00";
        signature += LoaderSupport::hex4(image_signature);
        segment = with_checksum(segment);
        signature = with_checksum(signature);
        records.insert(records.end() - 1, segment);
        records.insert(records.end() - 1, signature);
        // Both count, so the gauge reaches its end with the last record.
        total += segment.length() + 2 + signature.length() + 2;
    }
}

void LargeSRecordLoader::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    if (state != state_opened)
        throw MsgExcept(text(LoaderTexts::srec_start_state));
    OsLoaderBase::start(new_driver, new_client);
    retry_count = 0;
    if (reset_first) {
        // A fresh scanner, so that nothing an earlier run left in it reaches this one.
        scanner = SerialPacketScanner();
        send_reset();
    } else {
        begin_model_phase();
    }
}

void LargeSRecordLoader::send_bytes(const void* bytes, uint4 length)
{
    if (!driver.is_null())
        driver->send(bytes, length);
}

void LargeSRecordLoader::arm(uint4& id, uint4 interval)
{
    // Ends the wait held in id, so each of the three ids has at most one running.
    timer->disarm(id);
    id = timer->arm(this, interval);
}

void LargeSRecordLoader::send_reset()
{
    StrBin frame = LoaderSupport::reset_frame(0);
    send_bytes(frame.data(), frame.length());
    state = state_reset;
    arm(reset_timer, reset_interval);
    if (retry_count == 0)
        post_status(text(LoaderTexts::srec_reset), done, total);
}

void LargeSRecordLoader::begin_model_phase()
{
    timer->disarm(reset_timer);
    send_bytes(model_text.c_str(), model_text.length());
    retry_count = 0;
    records_acknowledged = 0;
    arm(model_timer, model_interval);
    state = state_model;
    uint4 id = reset_first ? LoaderTexts::srec_waiting_model_usb : LoaderTexts::srec_waiting_model;
    post_status(LoaderTexts::large_srecord().format(id, {model_text.c_str()}), done, total);
}

void LargeSRecordLoader::send_record()
{
    // After the last acknowledgement the list is empty: nothing is sent, no new wait is armed, and
    // the loader listens for 0x04.
    if (records.empty() || driver.is_null())
        return;
    const StrAsc& record = records.front();
    send_bytes(record.c_str(), record.length());
    send_bytes("\r\n", 2);
    state = state_records;
    arm(record_timer, record_timeout);
}

void LargeSRecordLoader::fail(uint4 text_id)
{
    on_complete(text(text_id), false);
}

void LargeSRecordLoader::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    if (length == 0)
        return;
    receive_queue.push(bytes, length);
    handle_queue();
}

void LargeSRecordLoader::handle_queue()
{
    // One delivery may carry the loader through several states, so the blocks stand in the order
    // of the states and each tests the state afresh.
    if (state == state_reset) {
        // The queue is copied for scanning; afterwards the bytes the scanner used are removed and
        // the rest stays queued, for the next delivery or for the model phase.
        std::string held(receive_queue.size(), '\0');
        receive_queue.copy(held.data(), uint4(held.size()));
        uint4 at = 0;
        while (at < held.size() && state == state_reset) {
            uint4 used = 0;
            LoaderSupport::ReplyFrame reply;
            bool whole = LoaderSupport::scan_reply(scanner, held.data() + at, uint4(held.size() - at), used, reply);
            at += used;
            if (whole && reply.type == 147 && reply.first_body == 4) {
                receive_queue.pop_discard(at);
                begin_model_phase();
                break;
            }
            if (!whole)
                break;
        }
        if (state == state_reset) {
            receive_queue.pop_discard(at);
            return;
        }
    }
    if (state == state_model) {
        // A search that finds nothing returns the queue's size. The bytes then stay queued, so an
        // echo split over two deliveries is still found.
        uint4 echo = receive_queue.find(model_text.c_str(), model_text.length());
        if (echo == receive_queue.size())
            return;
        timer->disarm(model_timer);
        // What came before the echo is noise. What came after it is kept
        // for the erase wait (a quick erase's 0x06 may share the echo's
        // delivery); without that wait it could only be taken for an answer
        // to a record not yet sent.
        receive_queue.pop_discard(wait_for_erase ? echo + model_text.length() : receive_queue.size());
        if (wait_for_erase) {
            state = state_erase;
            post_status(text(LoaderTexts::srec_waiting_erase), done, total);
            arm(record_timer, erase_timeout);
        } else {
            retry_count = 0;
            send_record();
        }
    }
    while ((state == state_erase || state == state_records) && !receive_queue.is_empty()) {
        unsigned char byte = 0;
        receive_queue.pop(&byte, 1);
        if (state == state_erase) {
            if (byte == 0x06) {
                retry_count = 0;
                send_record();
            }
            continue;
        }
        // An answer once every record is taken has no record to act on;
        // only the end of transmission means something then.
        if (records.empty()) {
            if (byte == 0x04)
                on_complete(LoaderSupport::records_sent_text(file_name, image_signature), true);
            continue;
        }
        if (byte == 0x06) {
            // Records are numbered from zero here, and the text and progress are posted before the
            // counts move on.
            std::string number = std::to_string(records_acknowledged);
            post_status(LoaderTexts::large_srecord().format(LoaderTexts::srec_acknowledged, {number.c_str()}), done,
                        total);
            ++records_acknowledged;
            done += records.front().length() + 2;
            records.pop_front();
            retry_count = 0;
            send_record();
        } else if (byte == 0x15) {
            // A refusal and a time-out raise the same counter, so a record is sent once and then
            // repeated at most record_retries times for both together.
            ++retry_count;
            if (retry_count > record_retries) {
                StrAsc message = text(LoaderTexts::srec_too_many_retries);
                message += std::to_string(records_acknowledged).c_str();
                on_complete(message, false);
                return;
            }
            std::string number = std::to_string(records_acknowledged);
            std::string retry = std::to_string(retry_count);
            post_status(LoaderTexts::large_srecord().format(LoaderTexts::srec_nak, {number.c_str(), retry.c_str()}),
                        done, total);
            send_record();
        } else if (byte == 0x04) {
            // 0x04 also takes the record in front, so the end record may be answered by it instead
            // of 0x06. With two records left, one remains after the pop and the transfer fails.
            records.pop_front();
            if (!records.empty()) {
                fail(LoaderTexts::srec_early_eot);
                return;
            }
            done = total;
            on_complete(LoaderSupport::records_sent_text(file_name, image_signature), true);
            return;
        }
    }
}

void LargeSRecordLoader::on_one_shot_fired(uint4 id)
{
    // After a link failure the loader waits for its cancel, silent.
    if (driver.is_null()) {
        for (uint4* armed : {&reset_timer, &model_timer, &record_timer})
            if (*armed == id)
                *armed = 0;
        return;
    }
    if (id == reset_timer) {
        reset_timer = 0;
        if (state != state_reset)
            return;
        // A device that never answers the reset is not an error: after the last repeat the model
        // text is tried anyway.
        if (retry_count < reset_retries) {
            ++retry_count;
            send_reset();
        } else {
            begin_model_phase();
        }
    } else if (id == model_timer) {
        model_timer = 0;
        if (state != state_model)
            return;
        ++retry_count;
        // The product is the time waited so far. A wait equal to the limit still sends the text
        // again; one beyond it fails.
        if (retry_count * model_interval > model_limit) {
            fail(LoaderTexts::srec_echo_timeout);
            return;
        }
        send_bytes(model_text.c_str(), model_text.length());
        arm(model_timer, model_interval);
    } else if (id == record_timer) {
        record_timer = 0;
        // The erase wait and the record wait share this timer, as they never overlap; the state
        // tells which one ran out.
        if (state == state_erase) {
            fail(LoaderTexts::srec_erase_timeout);
        } else if (state == state_records) {
            if (retry_count < record_retries) {
                ++retry_count;
                send_record();
            } else if (!records.empty()) {
                fail(LoaderTexts::srec_record_timeout);
            }
        }
    }
}

void LargeSRecordLoader::cancel()
{
    // A loader that is opened but not started can be cancelled too, and loses its records.
    if (state == state_idle)
        throw MsgExcept(text(LoaderTexts::srec_already_ended));
    fail(LoaderTexts::srec_cancelled);
}

void LargeSRecordLoader::on_complete(const StrAsc& message, bool succeeded)
{
    // The state is idle and the timers are off before the client is told, so a client that reacts
    // at once finds the loader ready to open.
    records.clear();
    state = state_idle;
    timer->disarm(model_timer);
    timer->disarm(record_timer);
    timer->disarm(reset_timer);
    post_complete(message, succeeded, 0);
}

} // namespace Tev::OsLoader
