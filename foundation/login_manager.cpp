#include "foundation/login_manager.h"

#include "foundation/config_file.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/protected_text.h"
#include "foundation/registry_manager.h"
#include "foundation/setting_file.h"
#include "foundation/text_helpers.h"
#include "foundation/trace.h"
#include "foundation/xml.h"
#include "platform/files.h"
#include "platform/last_error.h"

#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Tev {

namespace {

constexpr uint2 default_server_port = 6789;

// The store's folder is private whatever the umask (its file is written
// private too): the passwords in it are only obfuscated.
constexpr auto store_folder_mode = std::filesystem::perms::owner_all;

bool is_true_text(const StrUni& text)
{
    return text == StrUni(u"true") || text == StrUni(u"1");
}

const LoginManager::login_type& current(const std::list<LoginManager::login_type>& logins)
{
    if (logins.empty())
        throw std::logic_error("No logins available");
    return logins.front();
}

} // namespace

uint2 server_port(const StrAsc& address)
{
    StrAsc host;
    uint2 port = 0;
    parse_host_and_port(host, port, address);
    return port == 0 ? default_server_port : port;
}

LoginManager::LoginManager(const StrAsc& product_name, const StrAsc& product_version)
{
    folder = Win32::get_work_dir(product_name, product_version);
    add_path_separator(folder);
    // The separator the working directory uses, for the rest of the path.
    char separator = folder.c_str()[folder.length() - 1];
    folder += "sys";
    folder.append(separator);
    folder += "inifiles";
    folder.append(separator);
    file_name = folder;
    file_name += "login.xml";
    logins.emplace_back();
}

LoginManager::~LoginManager()
{
    for (login_type& login : logins)
        SettingFile::wipe(login.password.data(), login.password.length() * sizeof(char16_t));
}

void LoginManager::load()
{
    std::string bytes;
    bool read_whole = false;
    if (Platform::read_file(file_name.view(), bytes)) {
        std::istringstream in(bytes);
        read_whole = read(in);
        SettingFile::wipe(bytes.data(), bytes.size());
    } else {
        logins.clear();
        logins.emplace_back();
        // A file that is there but cannot be read would be lost to the next save.
        read_whole = Platform::get_last_error() == ENOENT;
    }
    keep_aside = !read_whole;
    if (keep_aside)
        TEV_TRACE(config, "login store %s: not read to its end; it is copied aside before it is next written",
                  file_name.c_str());
}

bool LoginManager::read(std::istream& in)
{
    logins.clear();
    bool whole = true;
    try {
        Xml::Element root(u"");
        root.input(in);
        if (!(root.get_name() == StrUni(u"login")))
            throw std::invalid_argument("not a login store");
        automatic = is_true_text(root.get_attr_str(u"automatic"));
        if (root.has_attr(u"max-logins")) {
            // Never below one, so trimming never empties the list.
            max_logins = root.get_attr_int4(u"max-logins");
            if (max_logins < 1)
                max_logins = 1;
        }
        if (root.has_attr(u"locked"))
            locked = root.get_attr_bool(u"locked");
        bool secrets = ProtectedText::available();
        bool first = true;
        for (const auto& child : root) {
            bool is_first = first;
            first = false;
            if (!(child->get_name() == StrUni(u"server")))
                continue;
            login_type login;
            child->get_attr_str(login.address, u"name");
            auto user = child->find_child(u"username");
            if (user != child->end())
                login.user_name = (*user)->get_cdata();
            if (!login.user_name.empty()) {
                auto password = child->find_elem(u"password");
                if (secrets) {
                    StrAsc plain = decode_protected_text(password->get_cdata().to_utf8());
                    login.password = StrUni(plain, true);
                    SettingFile::wipe(plain.data(), plain.length());
                    login.remember = true;
                } else {
                    // Kept in the file (copied aside before a save), not in memory.
                    whole = false;
                }
            } else {
                login.remember = automatic && is_first;
            }
            logins.push_back(std::move(login));
        }
    } catch (const std::exception&) {
        whole = false;
    }
    if (logins.empty())
        logins.emplace_back();
    return whole;
}

void LoginManager::save()
{
    if (locked)
        return;
    bool secrets = remembers_secrets();
    Xml::Element root(u"login");
    root.set_attr_bool(automatic, u"automatic");
    root.set_attr_bool(locked, u"locked");
    root.set_attr_int4(max_logins, u"max-logins");
    for (const login_type& login : logins) {
        auto server = root.add_child(SharedPtr<Xml::Element>::make(StrUni(u"server")));
        server->set_attr_str(login.address, u"name");
        if (secrets && login.remember && !login.user_name.empty()) {
            server->add_child(SharedPtr<Xml::Element>::make(StrUni(u"username"), login.user_name));
            StrAsc protected_password = encode_protected_text(login.password);
            server->add_child(SharedPtr<Xml::Element>::make(StrUni(u"password"), StrUni(protected_password, true)));
        }
    }
    std::ostringstream out;
    root.output(out, true, 0, true, true);
    out << "\r\n\r\n";

    std::error_code ec;
    bool had_folder = std::filesystem::is_directory(Platform::native_path(folder.view()), ec);
    create_dir_path(folder);
    if (!had_folder)
        std::filesystem::permissions(Platform::native_path(folder.view()), store_folder_mode,
                                     std::filesystem::perm_options::replace, ec);
    if (keep_aside) {
        StrAsc bad_name(file_name);
        bad_name += ".bad";
        std::string old;
        if (!Platform::read_file(file_name.view(), old) || !ConfigFile::replace_private(bad_name, old))
            throw Win32::OsException("Failed to create the Login File");
        SettingFile::wipe(old.data(), old.size());
        TEV_TRACE(config, "login store %s: the file as it was is kept in %s", file_name.c_str(), bad_name.c_str());
        keep_aside = false;
    }
    if (!ConfigFile::replace_private(file_name, out.str()))
        throw Win32::OsException("Failed to create the Login File");
}

void LoginManager::add_login(const StrAsc& address, const StrUni& user_name, const StrUni& password, bool remember,
                             bool automatic_logon)
{
    automatic = automatic_logon;
    for (auto it = logins.begin(); it != logins.end(); ++it) {
        if (it->address.length() == address.length() && it->address.compare(address, false) == 0) {
            SettingFile::wipe(it->password.data(), it->password.length() * sizeof(char16_t));
            logins.erase(it);
            break;
        }
    }
    logins.push_front(login_type{address, user_name, password, remember});
    if (locked)
        return;
    // Never below one (a caller may have set it), so the current login always exists.
    std::size_t keep = max_logins < 1 ? 1 : std::size_t(max_logins);
    while (logins.size() > keep) {
        SettingFile::wipe(logins.back().password.data(), logins.back().password.length() * sizeof(char16_t));
        logins.pop_back();
    }
    save();
}

const StrAsc& LoginManager::get_server_address() const { return current(logins).address; }

StrAsc LoginManager::get_server_name() const
{
    StrAsc host;
    uint2 port = 0;
    parse_host_and_port(host, port, current(logins).address);
    return host;
}

StrAsc LoginManager::get_server_folder() const
{
    StrAsc result = folder;
    if (logins.empty())
        return result;
    StrAsc host;
    uint2 port = 0;
    parse_host_and_port(host, port, logins.front().address);
    for (const char* local : {"localhost", "::1", "127.0.0.1"})
        if (host.length() == std::strlen(local) && host.compare(local, false) == 0)
            return result;
    std::string name = host.to_string();
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == ':' || c == '/' || c == '\\')
            name[i] = '_';
        else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.')
            name[i] = name[i + 1] = '_';
    }
    result.append(name.data(), uint4(name.size()));
    add_path_separator(result);
    return result;
}

uint2 LoginManager::get_server_port() const { return server_port(current(logins).address); }

const StrUni& LoginManager::get_user_name() const { return current(logins).user_name; }

const StrUni& LoginManager::get_password() const { return current(logins).password; }

bool LoginManager::remembers_secrets(StrAsc* reason) const
{
    return ProtectedText::available(reason);
}

} // namespace Tev
