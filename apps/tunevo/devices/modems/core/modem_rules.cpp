/*
 * Holds the English texts of two modem pages and the size rules for sending a voice file. Each
 * text section is built from its table on first use and then shared by its callers.
 */
#include "apps/tunevo/devices/modems/core/modem_rules.h"

namespace Modems {

namespace {

using Tev::LocalStringLoader;

// Rows pair a string id with its English text, and the row with id 0 stays last. The %1% and %2%
// marks are filled in when a text is formatted.
const LocalStringLoader::EnglishRow ym580_table[] = {
    {ym580_page_title, "Send Voice File", nullptr},
    {ym580_send_button, "Send &Voice File", nullptr},
    {ym580_choose_title, "Choose a voice file to send", nullptr},
    {ym580_wildcard, "Voice File (*.voice)|*.voice", nullptr},
    {ym580_instructions,
     "<p>This panel can be used to send a custom voice file to the YM580.\n"
     "In order to do this, press the <tt>Send Voice File</tt> button below\n"
     "then select the file to send in the resulting file dialog.  After you\n"
     "have clicked on the <tt>OK</tt> button in the file open dialog, the file\n"
     "will be sent to the YM580.</p>",
     nullptr},
    {ym580_progress, "Sent %1% bytes out of %2%", nullptr},
    {ym580_failed, "Failed to send the voice file: %1%", nullptr},
    {ym580_sent, "The voice file has been successfully sent.", nullptr},
    {ym580_send_os, "Send OS", nullptr},
    {ym580_empty_file, "The file is empty", nullptr},
    {ym580_too_large, "The file is larger than 4 GiB, the most a transfer can carry", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow cell_table[] = {
    {cell_find_button, "Find Ba&ud Rate", nullptr},
    {cell_finder_note,
     "<p>If you don't know or remember the baud rate at which the modem is configured,\n"
     "you can click on the <tt>Find Baud Rate</tt> button below and we will try to\n"
     "connect at various baud rates.</p>",
     nullptr},
    {cell_facilitator_title, "Find Cell Modem Baud Rate", nullptr},
    {cell_trying, "Trying attention at %1% baud", nullptr},
    {cell_found,
     "The modem responded at %1% baud.  You can now click <tt>Connect</tt>\n"
     "to connect to the modem.",
     nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& ym580_strings()
{
    // Built once and not deleted, so the returned reference stays valid until the program ends.
    static auto* section = new LocalStringLoader("Tunevo", "2.25", "YM580", ym580_table);
    return *section;
}

const LocalStringLoader& cell_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "Cell Modem", cell_table);
    return *section;
}

void register_modem_sections()
{
    // The calls are made for their side effect of constructing both sections; the results are not
    // needed.
    ym580_strings();
    cell_strings();
}

// Returns 0 for an acceptable size, otherwise the id of the text that explains the refusal. A size
// equal to the maximum is accepted.
uint4 voice_file_refusal(uint8 size)
{
    if (size == 0)
        return ym580_empty_file;
    if (size > max_voice_file_size)
        return ym580_too_large;
    return 0;
}

Fragment next_fragment(uint4 size, uint4 offset, uint4 max)
{
    // The comparison keeps the unsigned subtraction from wrapping when offset is past size.
    const uint4 remaining = offset < size ? size - offset : 0;
    // Strictly less, so an exact multiple ends with an empty last fragment: size 2000 with max
    // 1000 gives 1000, 1000, then 0 marked true. Size 2500 ends with 500 marked true.
    if (remaining < max)
        return {remaining, true};
    return {max, false};
}

} // namespace Modems
