// The log-on dialog's fields and how they follow each other, without the
// toolkit: the dialog shows a LoginForm and hands each user action here.
#pragma once

#include "foundation/login_manager.h"
#include "foundation/strings.h"

#include <cstddef>
#include <vector>

namespace Strandview {

// How long a log-on (and, for the canvas, the routers list after it) may
// wait for the server's answer before it is given up.
inline constexpr uint4 logon_timeout_ms = 30000;

struct LoginForm {
    StrAsc server;
    StrUni user_name;
    StrUni password;
    bool remember = false;
    bool automatic = false;
    bool remember_enabled = true;
    bool operator==(const LoginForm&) const = default;
};

using RememberedLogins = std::vector<Tev::LoginManager::login_type>;

// The dialog as it opens over the store: the current login's address and
// fields; with automatic log-on both boxes checked and "remember" disabled,
// else "remember" as the current login has it.
LoginForm initial_login_form(const Tev::LoginManager& store);

// The user typed in the server field: both boxes unchecked, "remember"
// enabled; a remembered login of that address (any letter case) fills the
// user name and password (and "remember" when it was remembered), otherwise
// both are emptied.
void server_typed(LoginForm& form, const RememberedLogins& logins);
// The user typed in the user name or password: both boxes unchecked.
void field_typed(LoginForm& form);
// The user picked a remembered login from the list (an index past the end
// changes nothing).
void login_chosen(LoginForm& form, const RememberedLogins& logins, std::size_t index);
// "Automatically log into this server" was clicked to the state checked.
void automatic_clicked(LoginForm& form, bool checked);

// Why a log-on to the address (as the user typed it) did not work: the
// server named as the status bar names it, then the reason on a line of its
// own.
StrAsc logon_failure_text(const StrAsc& address, const StrAsc& reason);
// The reason for a connection to the address that was never made, from the
// socket error of its connect attempt: a refused one says that nothing
// listens at that port.
StrAsc connect_failure_reason(uint4 socket_error, const StrAsc& address);
// The canvas's note of the server whose graph it shows.
StrAsc following_server_text(const StrAsc& address);

} // namespace Strandview
