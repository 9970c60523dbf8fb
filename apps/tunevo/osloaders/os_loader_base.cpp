#include "apps/tunevo/osloaders/os_loader_base.h"

#include "foundation/veyratools_strings.h"

namespace Tev::OsLoader {

namespace {

const char* const base_section = "Tev::OsLoader::OsLoaderBase";
const char* const tunevo_section = "Tev::OsLoader::TunevoLoader";

const LocalStringLoader::EnglishRow base_english[] = {
    {LoaderTexts::base_low_level_error, "OS Download Low Level Error: ", "followed by the link's own text"},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow tunevo_english[] = {
    {LoaderTexts::tunevo_sent, "Sent %1% of %2% bytes", nullptr},
    {LoaderTexts::tunevo_reboot_notice,
     "The operating system has been sent.\nIt may take up to %1% seconds in order for the device to reboot.\n"
     "Do not power down the device during this interval.",
     "%1% is the number of seconds the device reported"},
    {LoaderTexts::tunevo_send_failed, "Send failed: %1%", "%1% says why"},
    {LoaderTexts::tunevo_reboot_untimed,
     "The operating system has been sent.\nThe device now restarts with it.\n"
     "Do not power down the device until it answers again.",
     nullptr},
    {0, nullptr, nullptr},
};

} // namespace

void supply_loader_texts()
{
    Veyratools::supply_texts(base_section, base_english);
    Veyratools::supply_texts(tunevo_section, tunevo_english);
    supply_large_srecord_texts();
    supply_simple_srecord_texts();
    supply_qrterm_texts();
    supply_qros_texts();
}

namespace LoaderTexts {

LocalStringLoader& base()
{
    supply_loader_texts();
    return Veyratools::section(base_section);
}

LocalStringLoader& tunevo()
{
    supply_loader_texts();
    return Veyratools::section(tunevo_section);
}

} // namespace LoaderTexts

OsLoaderBase::~OsLoaderBase()
{
    driver.clear();
}

void OsLoaderBase::start(const SharedPtr<OsLoaderDriver>& new_driver, EventReceiver* new_client)
{
    driver = new_driver;
    client = new_client;
}

void OsLoaderBase::on_driver_failure(OsLoaderDriver*, const StrAsc& text)
{
    StrAsc message = LoaderTexts::base().get_string(LoaderTexts::base_low_level_error);
    message += text;
    post_complete(message, false, 0);
}

void OsLoaderBase::post_status(const StrAsc& text, uint4 done, uint4 total)
{
    if (!InstanceValidator::is_valid_instance<EventReceiver>(client))
        return;
    try {
        (new OsLoaderStatusEvent(client, this, text, done, total))->post(true);
    } catch (const Event::BadPost&) {
    }
}

void OsLoaderBase::post_complete(const StrAsc& text, bool succeeded, int4 flag)
{
    EventReceiver* told = client;
    client = nullptr;
    if (InstanceValidator::is_valid_instance<EventReceiver>(told)) {
        try {
            (new OsLoaderCompleteEvent(told, this, text, succeeded, flag))->post(true);
        } catch (const Event::BadPost&) {
        }
    }
    // Last: the driver may hold the only other way back to this loader.
    driver.clear();
}

} // namespace Tev::OsLoader
