#include "veyra/harvex/passwd.h"

#include "foundation/base64.h"
#include "foundation/byte_scrambler.h"
#include "foundation/exceptions.h"
#include "foundation/setting_file.h"
#include "platform/files.h"
#include "platform/text.h"

#include <string>
#include <string_view>

namespace Tev {

namespace {

constexpr uint4 max_settings_file_size = 4096;

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

bool is_space_char(char c) { return Platform::is_space(static_cast<unsigned char>(c)); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_space_char(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space_char(text.back()))
        text.remove_suffix(1);
    return text;
}

// A name the datalogger can take as the first field of a record.
bool usable_administrator(std::string_view name)
{
    if (name.empty() || name.size() > Passwd::max_record_weight)
        return false;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == ':' || byte < 0x20 || byte == 0x7F || is_space_char(c))
            return false;
    }
    return true;
}

[[noreturn]] void settings_refused(const std::filesystem::path& path, const char* problem)
{
    StrAsc message("Datalogger user files cannot be read or written: the settings file ");
    message += SettingFile::quoted(path);
    message += " ";
    message += problem;
    message += ". It holds the lines \"administrator <user name>\" and \"seed <value>\" that match the "
               "dataloggers; another file can be named in the environment variable ";
    message += Passwd::Settings::file_variable;
    message += ".";
    throw MsgExcept(message);
}

// The bytes of a password field: Base64 without its white space, unscrambled,
// up to the first zero byte.
StrAsc password_of_field(const StrAsc& field, uint2 seed)
{
    StrAsc text;
    for (char c : field)
        if (!is_space_char(c))
            text.append(c);
    StrBin scrambled;
    base64_decode(scrambled, text.c_str(), text.length());
    StrBin plain;
    scramble_bytes(plain, scrambled.data(), scrambled.length(), seed);
    uint4 length = 0;
    while (length < plain.length() && plain.data()[length] != 0)
        ++length;
    return StrAsc(reinterpret_cast<const char*>(plain.data()), length);
}

// Decimal digits; a run too long for a level gives one above every level.
uint4 level_of_digits(const StrAsc& digits)
{
    uint4 level = 0;
    for (char c : digits) {
        level = level * 10 + uint4(c - '0');
        if (level > Passwd::access_read_only)
            return level;
    }
    return level;
}

} // namespace

Passwd::Settings Passwd::Settings::load() { return load(location()); }

Passwd::Settings Passwd::Settings::load(const std::filesystem::path& path)
{
    StrBin bytes;
    if (!SettingFile::read_text(path, bytes, max_settings_file_size))
        settings_refused(path, "cannot be read");
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.length());
    Settings settings;
    bool have_administrator = false;
    bool have_seed = false;
    while (!content.empty()) {
        std::size_t end = content.find('\n');
        std::string_view line = trimmed(content.substr(0, end));
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t gap = 0;
        while (gap < line.size() && !is_space_char(line[gap]))
            ++gap;
        std::string_view key = line.substr(0, gap);
        std::string_view value = trimmed(line.substr(gap));
        if (Platform::equal_no_case(key, "administrator")) {
            if (!usable_administrator(value))
                settings_refused(path, "names an administrator that a user file cannot hold");
            settings.administrator = StrAsc(value);
            have_administrator = true;
        } else if (Platform::equal_no_case(key, "seed")) {
            if (!Tev::SettingFile::parse_uint2(value, settings.seed))
                settings_refused(path, "gives a seed that is not a number from 0 to 65535");
            have_seed = true;
        }
    }
    SettingFile::wipe(bytes.data(), bytes.length());
    if (!have_administrator)
        settings_refused(path, "names no administrator");
    if (!have_seed)
        settings_refused(path, "gives no seed");
    return settings;
}

std::filesystem::path Passwd::Settings::location() { return SettingFile::locate(file_variable, file_name); }

Passwd::Settings Passwd::Settings::from_entries(const StrAsc& administrator, const StrAsc& seed)
{
    Settings settings;
    const std::string_view name = trimmed(administrator.view());
    if (!usable_administrator(name))
        throw MsgExcept("The administrator's user name must be one word the dataloggers can hold: no spaces, "
                        "colons or control characters.");
    settings.administrator = StrAsc(name);
    if (!SettingFile::parse_uint2(trimmed(seed.view()), settings.seed))
        throw MsgExcept("The seed must be a number from 0 to 65535 (or 0x and hexadecimal digits).");
    return settings;
}

void Passwd::Settings::create_file(const std::filesystem::path& path) const
{
    auto refused = [&path](const char* problem) {
        StrAsc message("The settings file ");
        message += SettingFile::quoted(path);
        message += " ";
        message += problem;
        message += ".";
        throw MsgExcept(message);
    };
    std::error_code error;
    if (std::filesystem::exists(path, error))
        refused("exists already and is left as it is");
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        if (!std::filesystem::create_directories(folder, error))
            refused("cannot be written: its folder cannot be made");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    std::string text = "# What datalogger user files need: the administrator's user name and the seed of the\n"
                       "# password scrambling, as the dataloggers have them.\n";
    text += "administrator ";
    text += administrator.c_str();
    text += "\nseed " + std::to_string(seed) + "\n";
    const bool written = Platform::replace_file(path.string(), text);
    SettingFile::wipe(text.data(), text.size());
    if (!written)
        refused("cannot be written");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
}

Passwd::Passwd(const StrAsc& initial_password) : Passwd(initial_password, Settings::load()) {}

Passwd::Passwd(const StrAsc& initial_password, const Settings& settings)
    : settings(settings), initial_password(initial_password)
{
    add_defaults();
}

void Passwd::add_defaults()
{
    defaults_added = false;
    if (find_user(anonymous_name) == accounts.end()) {
        accounts.insert(accounts.begin(), User{anonymous_name, StrAsc(), access_read_only});
        defaults_added = true;
    }
    bool have_administrator = false;
    for (const auto& account : accounts)
        have_administrator = have_administrator || account.access_level == access_all;
    if (!have_administrator) {
        accounts.push_back(User{settings.administrator, initial_password, access_all});
        defaults_added = true;
    }
    if (realm.empty())
        realm = default_realm;
}

bool Passwd::read(std::istream& in)
{
    enum class State { realm, between, comment, name, password, level };
    realm.clear();
    accounts.clear();
    State state = State::realm;
    StrAsc name;
    StrAsc password;
    StrAsc digits;
    auto clear_fields = [&] {
        name.clear();
        password.clear();
        digits.clear();
    };
    auto finish = [&](uint4 level) {
        if (level <= access_read_only)
            accounts.push_back(User{name, password_of_field(password, settings.seed), level});
        clear_fields();
    };

    std::istream::int_type got;
    while ((got = in.get()) != std::istream::traits_type::eof()) {
        char c = std::istream::traits_type::to_char_type(got);
        switch (state) {
        case State::realm:
            if (is_line_end(c))
                state = State::between;
            else
                realm.append(c);
            break;
        case State::between:
            if (is_space_char(c))
                break;
            if (c == '#') {
                state = State::comment;
                break;
            }
            state = State::name;
            [[fallthrough]];
        case State::name:
            if (c == ':') {
                state = State::password;
            } else if (is_line_end(c)) {
                clear_fields();
                state = State::between;
            } else {
                name.append(c);
            }
            break;
        case State::comment:
            if (is_line_end(c))
                state = State::between;
            break;
        case State::password:
            if (c == ':') {
                state = State::level;
            } else if (is_line_end(c)) {
                finish(access_read_only);
                state = State::between;
            } else {
                password.append(c);
            }
            break;
        case State::level:
            if (c >= '0' && c <= '9') {
                digits.append(c);
            } else if (is_space_char(c)) {
                finish(level_of_digits(digits));
                state = State::between;
            } else {
                // The character after this one starts the next record.
                clear_fields();
                state = State::name;
            }
            break;
        }
    }
    // The stream's end finishes a record as a line end would; a record that
    // a failing stream cut off is not taken.
    bool complete = !in.bad();
    if (complete && state == State::password)
        finish(access_read_only);
    else if (complete && state == State::level)
        finish(level_of_digits(digits));
    add_defaults();
    return complete;
}

void Passwd::write(std::ostream& out) const
{
    out << realm.view() << "\r\n";
    for (const auto& account : accounts) {
        StrBin scrambled;
        scramble_bytes(scrambled, account.password.data(), account.password.length(), settings.seed);
        out << account.user_name.view() << ':';
        // No line breaks in the Base64 text: one would end the record early
        // when the file is read back.
        base64_encode(out, scrambled.data(), scrambled.length(), false);
        out << ':' << std::to_string(account.access_level) << "\r\n";
    }
}

void Passwd::set_realm(const StrAsc& text)
{
    realm.clear();
    for (char c : text) {
        if (realm.length() == max_realm_length)
            break;
        realm.append(is_line_end(c) ? ' ' : c);
    }
}

Passwd::accounts_type::iterator Passwd::find_user(const StrAsc& name)
{
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        if (it->user_name.length() == name.length() && it->user_name.compare(name, false) == 0)
            return it;
    return accounts.end();
}

bool Passwd::fits(const User& account)
{
    return uint8(account.user_name.length()) + uint8(account.password.length()) * 4 / 3 <= max_record_weight;
}

} // namespace Tev
