#include "apps/strandview/core/login_form.h"

#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/strandview_strings.h"
#include "foundation/login_manager.h"
#include "foundation/text_helpers.h"
#include "transport/socket_address.h"

#include <string>

namespace Strandview {

LoginForm initial_login_form(const Tev::LoginManager& store)
{
    LoginForm form;
    if (store.logins.empty())
        return form;
    const Tev::LoginManager::login_type& current = store.logins.front();
    form.server = current.address;
    form.user_name = current.user_name;
    form.password = current.password;
    if (store.automatic) {
        form.remember = true;
        form.automatic = true;
        form.remember_enabled = false;
    } else
        form.remember = current.remember;
    return form;
}

void field_typed(LoginForm& form)
{
    form.remember = false;
    form.automatic = false;
    form.remember_enabled = true;
}

void server_typed(LoginForm& form, const RememberedLogins& logins)
{
    field_typed(form);
    for (const Tev::LoginManager::login_type& login : logins) {
        if (login.address.length() != form.server.length() || login.address.compare(form.server, false) != 0)
            continue;
        form.user_name = login.user_name;
        form.password = login.password;
        if (login.remember)
            form.remember = true;
        return;
    }
    form.user_name.clear();
    form.password.clear();
}

void login_chosen(LoginForm& form, const RememberedLogins& logins, std::size_t index)
{
    if (index >= logins.size())
        return;
    const Tev::LoginManager::login_type& login = logins[index];
    form.server = login.address;
    if (login.remember) {
        form.user_name = login.user_name;
        form.password = login.password;
        form.remember = true;
        return;
    }
    if (!form.automatic)
        form.remember = false;
    form.user_name.clear();
    form.password.clear();
}

void automatic_clicked(LoginForm& form, bool checked)
{
    form.automatic = checked;
    if (checked) {
        form.remember = true;
        form.remember_enabled = false;
    } else
        form.remember_enabled = true;
}

StrAsc connect_failure_reason(uint4 socket_error, const StrAsc& address)
{
    StrAsc host;
    uint2 port = 0;
    Tev::parse_host_and_port(host, port, address);
    port = Tev::server_port(address);
    if (host.empty())
        host = address;
    return Tev::connect_failure_text(socket_error, host, port);
}

StrAsc logon_failure_text(const StrAsc& address, const StrAsc& reason)
{
    StrAsc text = canvas_strings().get_string(canvas_logon_failed);
    text += status_server_text(address);
    text += ".";
    if (!reason.empty()) {
        text += "\n\n";
        text += reason;
        text += ".";
    }
    return text;
}

StrAsc following_server_text(const StrAsc& address)
{
    StrAsc text = canvas_strings().get_string(canvas_following_server);
    text += status_server_text(address);
    return text;
}

} // namespace Strandview
