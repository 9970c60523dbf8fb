/*
 * Reads a file of ":" records into lines and sends them one after another. A single timer drives
 * the sending: when it fires, or when the device answers without holding the loader back, the
 * current line counts as taken and the next goes out. Running out of lines ends the run as a
 * success.
 */
#include "apps/tunevo/osloaders/dk72a_loader.h"

#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/loader_support.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace Tev::OsLoader {

Dk72aLoader::Dk72aLoader(const SharedPtr<OneShot>& given) : timer(given)
{
    if (timer.is_null())
        timer.bind(new OneShot);
}

Dk72aLoader::~Dk72aLoader()
{
    timer->disarm(timer_id);
}

void Dk72aLoader::open(const StrAsc& path)
{
    auto& texts = LoaderTexts::large_srecord();
    std::string bytes =
        LoaderSupport::read_image_file(path, texts.get_string(LoaderTexts::srec_open_failed).c_str());
    file_name = path;
    read_image(bytes);
}

void Dk72aLoader::read_image(const std::string& bytes)
{
    auto& texts = LoaderTexts::large_srecord();
    image_signature = calc_sig_for(bytes.data(), uint4(bytes.size()));
    records.clear();
    // Each accepted line adds one record, so the count plus one is the number of the line being
    // read.
    auto invalid_line = [&] {
        StrAsc message = texts.get_string(LoaderTexts::srec_invalid_line);
        message += std::to_string(records.size() + 1).c_str();
        return std::invalid_argument(message.c_str());
    };
    StrAsc line;
    for (char c : bytes) {
        if (c == '\n') {
            if (!LoaderSupport::is_hex_record(line))
                throw invalid_line();
            line += "\r\n";
            records.push_back(line);
            line = StrAsc();
        } else if (c == ':' || std::isxdigit(static_cast<unsigned char>(c))) {
            line += c;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            // White space falls through and is dropped, a carriage return among it; any other
            // character refuses the file.
            throw invalid_line();
        }
    }
    // A last line without its line feed goes as it is, unchecked.
    if (!line.empty()) {
        if (line.length() < 4 || line[0] != ':')
            throw invalid_line();
        line += "\r\n";
        records.push_back(line);
    }
}

void Dk72aLoader::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    OsLoaderBase::start(new_driver, new_client);
    next_record = 0;
    paused = false;
    // Set before the first send, because an image without records completes inside send, and
    // post_complete must have the last word on this flag.
    running = true;
    send(false);
}

void Dk72aLoader::send(bool advance)
{
    if (driver.is_null())
        return;
    uint4 count = uint4(records.size());
    if (advance) {
        // The text counts from one, the progress from zero: the first of three records posts 1 in
        // the text and 0 of 3.
        std::string number = std::to_string(next_record + 1);
        post_status(LoaderTexts::large_srecord().format(LoaderTexts::srec_acknowledged, {number.c_str()}),
                    next_record, count);
        ++next_record;
    }
    if (next_record < count) {
        const StrAsc& record = records[next_record];
        driver->send(record.c_str(), record.length());
        timer->disarm(timer_id);
        timer_id = timer->arm(this, pace_interval);
        return;
    }
    post_complete(LoaderSupport::records_sent_text(file_name, image_signature), true, 0);
}

void Dk72aLoader::on_driver_data(OsLoaderDriver*, const void* bytes, uint4 length)
{
    if (!running || length == 0)
        return;
    const auto* at = static_cast<const unsigned char*>(bytes);
    // The last control byte of a delivery decides: 0x13 then 0x11 sends at once, 0x11 then 0x13
    // waits. Other bytes leave the pause as it was.
    for (uint4 i = 0; i < length; ++i) {
        if (at[i] == 0x11)
            paused = false;
        else if (at[i] == 0x13)
            paused = true;
    }
    timer->disarm(timer_id);
    if (paused)
        timer_id = timer->arm(this, pause_interval);
    else
        send(true);
}

void Dk72aLoader::on_one_shot_fired(uint4 id)
{
    // An id other than the latest belongs to a wait since replaced.
    if (id != timer_id)
        return;
    timer_id = 0;
    // The pause is not checked, so the wait after XOFF ends with the next line even if no XON
    // came.
    if (running)
        send(true);
}

void Dk72aLoader::cancel()
{
    post_complete(LoaderTexts::large_srecord().get_string(LoaderTexts::srec_cancelled), false, 0);
}

void Dk72aLoader::post_complete(const StrAsc& text, bool succeeded, int4 flag)
{
    timer->disarm(timer_id);
    running = false;
    OsLoaderBase::post_complete(text, succeeded, flag);
}

} // namespace Tev::OsLoader
