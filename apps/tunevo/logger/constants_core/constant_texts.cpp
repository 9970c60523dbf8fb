/*
 * Supplies the English texts of the program constants page through a single string section that is
 * built on first use. Code that needs a message passes an id from the enum and, where the text has
 * placeholders, the arguments in the order %1%, %2%, %3%.
 */
#include "apps/tunevo/logger/constants_core/constant_texts.h"

namespace PanelProgramConstantsHelpers {

namespace {

// The row with id 0 closes the table, so new rows go before it. The third column explains the
// placeholders and is null where a text has none; changing the number or order of placeholders
// means changing the calls that format that text.
const Tev::LocalStringLoader::EnglishRow program_constants_table[] = {
    {constants_retrieving, "<p>Retrieving the program file \"%1%\"</p>", "%1% is the file name"},
    {constants_sending, "<p>Sending the program file \"%1%\"</p>", "%1% is the file name"},
    {constants_compiling, "<p>Waiting for the datalogger to compile \"%1%\"</p>", "%1% is the file name"},
    {constants_above_max, "The value is larger than the allowed maximum.", nullptr},
    {constants_below_min, "The value is smaller than the allowed minimum.", nullptr},
    {constants_convert_failed, "Failed to convert the value: %1%.", "%1% is the reason"},
    {constants_running, "Program \"%1%\" is Running:\n%2%", "%1% is the file name, %2% the compile result"},
    {constants_compile_failed, "Failed to Compile \"%1%\":\n%2%", "%1% is the file name, %2% the compile result"},
    {constants_confirm_cancel, "You have changed some values.  Are you sure you want to cancel these changes?",
     nullptr},
    {constants_confirm_cancel_caption, "Confirm Cancel", nullptr},
    {constants_no_quote, "The value may not hold a double quote.", nullptr},
    {constants_no_line_break, "The value may not hold a line break.", nullptr},
    {constants_no_seed,
     "The program file \"%1%\" is scrambled and no program-text seed is set: write the seed (decimal, or "
     "hexadecimal after 0x) into the file %2%, or name another file in the environment variable %3%.",
     "%1% is the program file, %2% the seed file, %3% the variable"},
    {constants_send_failed, "Sending the program file \"%1%\" failed: %2%\nThe changed values were not applied.",
     "%1% is the file name, %2% the reason"},
    {constants_not_writable, "The value cannot be written into the program.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& program_constants_strings()
{
    // The static is initialised once even if two threads call together, and it is never deleted,
    // so the returned reference stays valid until the program ends.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "ProgramConstants", program_constants_table);
    return *section;
}

} // namespace PanelProgramConstantsHelpers
