/*
 * Hands the English texts of the two session clients to the shared string sections and gives
 * access to those sections. Both accessors supply the tables before they return a section, so a
 * lookup does not depend on an earlier start-up call. The ids in the rows are the ones that the
 * clients' own switch functions return.
 */
#include "tunevo/clients/client_texts.h"

#include "foundation/veyratools_strings.h"

namespace Tev::Tunevo {

namespace {

const char* const file_sender_section = "Tev::Tunevo::FileSender";
const char* const setting_poller_section = "Tev::Tunevo::SettingPoller";

// Row ids are not outcome numbers: an invalid file name is outcome 3 but row 2. A changed id needs
// the same change in file_sender_text_id.
const LocalStringLoader::EnglishRow file_sender_english[] = {
    {1, "success", nullptr},
    {2, "invalid file name specified", nullptr},
    {3, "the link failed", nullptr},
    {4, "timed out waiting for a response", nullptr},
    {5, "a fragment was too long or had an invalid length", nullptr},
    {6, "an unrecognized error occurred", nullptr},
    {7, "the file content appears to be corrupt", nullptr},
    {8, "the file content is incompatible with the device", nullptr},
    {9,
     "the device refused the file at its first fragment, as a device with a security code does without its code: "
     "connect to it once to give the code, then send again",
     nullptr},
    {0, nullptr, nullptr},
};

// Row 1 is the text for an outcome that setting_poller_text_id does not list.
const LocalStringLoader::EnglishRow setting_poller_english[] = {
    {1, "unrecognised setting poll failure", nullptr},
    {2, "settings poll succeeded", nullptr},
    {3, "the link failed while polling settings", nullptr},
    {4, "commands timed out while polling settings", nullptr},
    {5, "settings poll protocol error", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

void supply_client_texts()
{
    Veyratools::supply_texts(file_sender_section, file_sender_english);
    Veyratools::supply_texts(setting_poller_section, setting_poller_english);
}

namespace ClientTexts {

LocalStringLoader& file_sender()
{
    supply_client_texts();
    return Veyratools::section(file_sender_section);
}

LocalStringLoader& setting_poller()
{
    supply_client_texts();
    return Veyratools::section(setting_poller_section);
}

} // namespace ClientTexts

} // namespace Tev::Tunevo
