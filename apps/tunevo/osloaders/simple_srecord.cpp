#include "apps/tunevo/osloaders/simple_srecord.h"

#include "apps/tunevo/osloaders/loader_support.h"
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/veyratools_strings.h"
#include "veyra/pelgram/pelgram_message.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace Tev::OsLoader {

namespace {

const char* const simple_srecord_section = "Tev::OsLoader::SimpleSRecord";

const LocalStringLoader::EnglishRow simple_srecord_english[] = {
    {LoaderTexts::simple_open_state, "Loader object is in an invalid state to be opened", nullptr},
    {LoaderTexts::simple_open_failed, "Unable to open the OS image file", nullptr},
    {LoaderTexts::simple_invalid_line, "Invalid S-Record on line %1%", nullptr},
    {LoaderTexts::simple_no_records, "No valid s-records in the OS image file", nullptr},
    {LoaderTexts::simple_start_state, "Cannot start the OS send because it has already ben started", nullptr},
    {LoaderTexts::simple_cancelled, "The send operation was cancelled", nullptr},
    {LoaderTexts::simple_no_response, "No response received from the last fragment sent.", nullptr},
    {LoaderTexts::simple_fragments_sent, "Sent %1% of %2% fragments", nullptr},
    {LoaderTexts::simple_retrying, "Retrying fragment %1%: %2%", "%1% the fragment, %2% the try"},
    {LoaderTexts::simple_aborted, "Aborted due to too many retries on fragment %1%.", nullptr},
    {LoaderTexts::simple_sent, "%1% has been sent.", "%1% is the file"},
    {0, nullptr, nullptr},
};

} // namespace

void supply_simple_srecord_texts()
{
    Veyratools::supply_texts(simple_srecord_section, simple_srecord_english);
}

namespace LoaderTexts {
LocalStringLoader& simple_srecord()
{
    supply_loader_texts();
    return Veyratools::section(simple_srecord_section);
}
} // namespace LoaderTexts

SimpleSRecord::SimpleSRecord(const SharedPtr<OneShot>& timer) : timer(timer), receive_queue(64)
{
    if (timer.is_null())
        throw SharedPtrException<OneShot>();
}

SimpleSRecord::~SimpleSRecord()
{
    timer->disarm(response_timer);
    timer->disarm(start_timer);
}

StrAsc SimpleSRecord::text(uint4 id) const
{
    return LoaderTexts::simple_srecord().get_string(id);
}

StrAsc SimpleSRecord::get_file_filter()
{
    return file_filter.empty() ? StrAsc("*.mot") : file_filter;
}

bool SimpleSRecord::is_s_record(const StrAsc& line)
{
    uint4 length = line.length();
    if (length <= 6 || line[0] != 'S')
        return false;
    try {
        uint4 sum = 0;
        for (uint4 i = 2; i + 1 < length - 2; i += 2)
            sum += uint4(Pelgram::hex_digit_value(line[i]) << 4 | Pelgram::hex_digit_value(line[i + 1]));
        uint4 stated = uint4(Pelgram::hex_digit_value(line[length - 2]) << 4 |
                             Pelgram::hex_digit_value(line[length - 1]));
        return stated == (~sum & 0xFF);
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void SimpleSRecord::open(const StrAsc& path)
{
    if (state != state_idle)
        throw MsgExcept(text(LoaderTexts::simple_open_state));
    std::string bytes = LoaderSupport::read_image_file(path, text(LoaderTexts::simple_open_failed).c_str());
    read_image(bytes);
    file_name = path;
    state = state_opened;
}

void SimpleSRecord::read_image(const std::string& bytes)
{
    records.clear();
    total = 0;
    done = 0;
    StrAsc line;
    for (char c : bytes) {
        if (c == '\n') {
            if (!is_s_record(line)) {
                std::string number = std::to_string(records.size() + 1);
                throw MsgExcept(LoaderTexts::simple_srecord().format(LoaderTexts::simple_invalid_line,
                                                                     {number.c_str()}));
            }
            records.push_back(line);
            total += line.length() + 2;
            line = StrAsc();
        } else if (c != '\r' && (c == 'S' || std::isxdigit(static_cast<unsigned char>(c)))) {
            line += c;
        }
    }
    if (records.empty())
        throw MsgExcept(text(LoaderTexts::simple_no_records));
}

void SimpleSRecord::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    if (state != state_opened)
        throw MsgExcept(text(LoaderTexts::simple_start_state));
    OsLoaderBase::start(new_driver, new_client);
    state = state_first_answer;
    timer->disarm(start_timer);
    start_timer = timer->arm(this, never);
    records_accepted = 0;
    retry_count = 0;
    current = 0;
    send_current();
}

void SimpleSRecord::send_current()
{
    if (driver.is_null() || current >= records.size())
        return;
    const StrAsc& record = records[current];
    driver->send(record.c_str(), record.length());
    if (!driver.is_null())
        driver->send("\r\n", 2);
    if (response_timer == 0)
        response_timer = timer->arm(this, response_interval);
    else
        timer->reset(response_timer);
}

void SimpleSRecord::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    if (length == 0)
        return;
    receive_queue.push(bytes, length);
    if (state != state_first_answer && state != state_transfer)
        return;
    unsigned char answer = 0;
    while (receive_queue.pop(&answer, 1) == 1 && answer != 0x06 && answer != 0x15) {
    }
    if (answer != 0x06 && answer != 0x15)
        return;
    // One answer a line: what came with it is stale.
    receive_queue.pop_discard(receive_queue.size());
    state = state_transfer;
    std::string accepted;
    if (answer == 0x06) {
        ++records_accepted;
        retry_count = 0;
        done += records[current].length() + 2;
        ++current;
        if (current >= records.size()) {
            StrAsc name = Html::escape(file_name, false);
            on_complete(LoaderTexts::simple_srecord().format(LoaderTexts::simple_sent, {name.c_str()}), true);
            return;
        }
        accepted = std::to_string(records_accepted);
        std::string count = std::to_string(records.size());
        post_status(LoaderTexts::simple_srecord().format(LoaderTexts::simple_fragments_sent,
                                                         {accepted.c_str(), count.c_str()}),
                    done, total);
        send_current();
        return;
    }
    ++retry_count;
    accepted = std::to_string(records_accepted);
    if (retry_count >= nak_limit) {
        on_complete(LoaderTexts::simple_srecord().format(LoaderTexts::simple_aborted, {accepted.c_str()}), false);
        return;
    }
    std::string retry = std::to_string(retry_count);
    post_status(LoaderTexts::simple_srecord().format(LoaderTexts::simple_retrying, {accepted.c_str(), retry.c_str()}),
                done, total);
    send_current();
}

void SimpleSRecord::on_one_shot_fired(uint4 id)
{
    if (id == start_timer) {
        start_timer = 0;
        return;
    }
    if (id != response_timer)
        return;
    response_timer = 0;
    if (driver.is_null())
        return;
    if (state == state_first_answer) {
        if (timer->get_elapsed(start_timer) < first_answer_limit)
            send_current();
        else
            on_complete(text(LoaderTexts::simple_no_response), false);
    } else if (state == state_transfer) {
        ++retry_count;
        if (retry_count < timeout_limit)
            send_current();
        else
            on_complete(text(LoaderTexts::simple_no_response), false);
    }
}

void SimpleSRecord::cancel()
{
    if (state != state_idle)
        on_complete(text(LoaderTexts::simple_cancelled), false);
}

void SimpleSRecord::on_complete(const StrAsc& message, bool succeeded)
{
    records.clear();
    state = state_idle;
    timer->disarm(response_timer);
    timer->disarm(start_timer);
    post_complete(message, succeeded, 0);
}

} // namespace Tev::OsLoader
