// The texts of the server log-on fields and dialogs (section "Login
// Dialogue" of the shared controls' project), which every program that logs
// on to a server shows.
#pragma once

#include "foundation/local_strings.h"

namespace Tev::Gui {

enum LoginText : uint4 {
    login_server_address = 1,
    login_user_name = 2,
    login_password = 3,
    login_remember = 4,
    login_automatic = 5,
    login_not_recognised = 8,
    login_retry = 12,
    login_title = 13,
    login_security_note = 15,
    login_help = 16,
};

// Registered by its first call or by register_string_sections.
const LocalStringLoader& login_strings();

} // namespace Tev::Gui
