#include "apps/tunevo/dialogs/user_file/core/user_file_rules.h"

#include "foundation/html.h"

#include <algorithm>

namespace UserFile {

namespace {

using Tev::LocalStringLoader;

const LocalStringLoader::EnglishRow editor_table[] = {
    {text_title, "Datalogger .tevpasswd File Editor", nullptr},
    {text_realm, "Realm:", nullptr},
    {text_realm_help,
     "<p>This string controls the prompt that the browser will\ndisplay when asking the user for a user name and "
     "password.</p>",
     nullptr},
    {text_user_names, "User Names:", nullptr},
    {text_user_list_help, "<p>Shows the users currently defined.</p>", nullptr},
    {text_password, "Password:", nullptr},
    {text_password_help, "<p>Enter the password for the selected user.</p>", nullptr},
    {text_access_level, "Access Level:", nullptr},
    {text_access_level_help,
     "<p>Set the access level for the selected user.  Setting the access\nlevel to a value of <tt>none</tt> will "
     "disable that user account.</p>",
     nullptr},
    {text_level_none, "none", nullptr},
    {text_level_read_only, "read only", nullptr},
    {text_level_read_write, "read write", nullptr},
    {text_level_all, "all", nullptr},
    {text_add_user, "A&dd User", nullptr},
    {text_add_user_help, "<p>Click this button to add a new user.</p>", nullptr},
    {text_delete_user, "&Delete User", nullptr},
    {text_delete_user_help, "<p>Click this button to delete the selected user.</p>", nullptr},
    {text_apply_help,
     "<p>Click this button to save the <tt>.tevpasswd</tt> file to the \n<tt>CPU:</tt> drive of the datalogger.</p>",
     nullptr},
    {text_cancel_help, "<p>Click this button to abandon any changes without saving.</p>", nullptr},
    {text_read_file, "&Read File", nullptr},
    {text_read_file_help, "<p>Click this button to read a local .tevpasswd file</p>", nullptr},
    {text_save_file, "&Save File", nullptr},
    {text_save_file_help, "<p>Click this button to save these contents to a .tevpasswd file.</p>", nullptr},
    {text_loading, "<p>Loading <tt>CPU:.tevpasswd</tt> from the datalogger.</p>", nullptr},
    {text_sending, "<p>Sending <tt>CPU:.tevpasswd</tt> to the datalogger.</p>", nullptr},
    {text_add_user_title, "Add User", nullptr},
    {text_user_name, "User Name:", nullptr},
    {text_read_title, "Select a .tevpasswd file to read", nullptr},
    {text_save_title, "Specify the .tevpasswd file to write", nullptr},
    {text_record_too_long,
     "<p>The combination of user name and password for \"%1%\" is too long\nto be successfully parsed by the "
     "datalogger.</p>",
     nullptr},
    {text_realm_too_long, "<p>The realm string is too long to be successfully parsed by the datalogger.</p>", nullptr},
    {text_no_administrator,
     "<p>There is no account with administrative access defined.  Without such an account, it would be\nimpossible "
     "to update any files on the datalogger.</p>",
     nullptr},
    {text_defaults_shown,
     "<p>The accounts shown are default accounts because we could not read the file.  The\npassword file is either "
     "hidden or has not been previously saved.</p>",
     nullptr},
    {text_hide_after_save, "&Hide After Save", nullptr},
    {text_hide_help,
     "<p>This box decides whether the file is marked hidden on the datalogger after it has been written.  Hiding "
     "matters because the file holds the accounts that decide whether a web client may control the datalogger.</p>"
     "<p><i>If the file is hidden, this program will not be able to read it again.</i></p>",
     nullptr},
    {text_hide_failure, "Hide File Failure", nullptr},
    {text_save_failure, "Save File Failure", nullptr},
    {text_editor_name, ".tevpasswd File Editor", nullptr},
    {text_initial_password,
     "<p>The account \"%1%\" has administrative access and still has the initial password.  Give it a password "
     "of its own before the file is saved to the datalogger.</p>",
     nullptr},
    {text_read_failed, "The file \"%1%\" could not be read.", nullptr},
    {text_write_failed, "The file \"%1%\" could not be written.", nullptr},
    {text_settings_title, "Start the User File Settings", nullptr},
    {text_settings_explained,
     "Datalogger user files need the user name under which your dataloggers know their administrator and the "
     "starting value of their password scrambling (0 to 65535, or 0x and hexadecimal digits), and no file gives "
     "them yet.  Nothing is filled in for you: type the values your dataloggers use, and they are kept in %1%, "
     "readable by you alone.",
     nullptr},
    {text_settings_administrator, "Administrator:", nullptr},
    {text_settings_seed, "Seed:", nullptr},
    {0, nullptr, nullptr},
};

const std::array<AccessItem, 4> items = {{
    {text_level_none, Tev::Passwd::access_none},
    {text_level_read_only, Tev::Passwd::access_read_only},
    {text_level_read_write, Tev::Passwd::access_read_write},
    {text_level_all, Tev::Passwd::access_all},
}};

std::string named(uint4 id, const StrAsc& name)
{
    return editor_strings().format(id, {Tev::Html::escape(name, true).c_str()}).to_string();
}

} // namespace

const LocalStringLoader& editor_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.38", "DlgLoggerPasswdEditor", editor_table);
    return *section;
}

const std::array<AccessItem, 4>& access_items() { return items; }

bool readable_content(const std::string& bytes) { return !bytes.empty() && uint1(bytes[0]) != hidden_first_byte; }

std::vector<std::string> user_file_warnings(const Tev::Passwd& file, std::size_t realm_field_length,
                                            const StrAsc& initial_password)
{
    std::vector<std::string> warnings;
    if (realm_field_length > max_realm_field)
        warnings.push_back(editor_strings().get_string(text_realm_too_long).to_string());
    bool administrator = false;
    for (const auto& account : file.get_accounts()) {
        if (!Tev::Passwd::fits(account))
            warnings.push_back(named(text_record_too_long, account.user_name));
        administrator = administrator || account.access_level == Tev::Passwd::access_all;
    }
    if (!administrator)
        warnings.push_back(editor_strings().get_string(text_no_administrator).to_string());
    for (const auto& account : file.get_accounts())
        if (account.access_level == Tev::Passwd::access_all &&
            account.password.to_string() == initial_password.to_string())
            warnings.push_back(named(text_initial_password, account.user_name));
    return warnings;
}

bool is_anonymous(const StrAsc& name) { return name == StrAsc(Tev::Passwd::anonymous_name); }

bool can_add_user(Tev::Passwd& file, const StrAsc& name)
{
    if (name.empty() || name.to_string().find(':') != std::string::npos)
        return false;
    return file.find_user(name) == file.get_accounts().end();
}

std::optional<std::size_t> selection_after_delete(std::size_t index, std::size_t remaining)
{
    if (remaining == 0)
        return std::nullopt;
    return std::min(index, remaining - 1);
}

} // namespace UserFile
