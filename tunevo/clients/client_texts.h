// The string sections of the session clients ("Tev::Tunevo::FileSender",
// "Tev::Tunevo::SettingPoller"): their English tables, handed to the shared
// library's sections by one explicit call at program start.
#pragma once

#include "foundation/local_strings.h"

namespace Tev::Tunevo {

void supply_client_texts();

namespace ClientTexts {

LocalStringLoader& file_sender();
LocalStringLoader& setting_poller();

} // namespace ClientTexts

} // namespace Tev::Tunevo
