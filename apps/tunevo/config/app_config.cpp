/*
 * Holds the program's settings in memory and keeps them in an XML file below the work folder. The
 * constructor derives the paths and loads the file; read_tree() fills the fields from the element
 * tree and make_tree() builds a new tree from them, so the two have to be kept in step. Per-model
 * settings live in a map reached through record_of(), where an empty model name means the last
 * model. The setters mark the object as changed, and save_changes() or the destructor writes it
 * out; set_customisation() can switch to another file and load that.
 */
#include "apps/tunevo/config/app_config.h"

#include "foundation/config_file.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/registry_manager.h"
#include "foundation/trace.h"
#include "platform/files.h"
#include "tunevo/library/library_manager.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;

// The names of the file, shared by loading and saving.
namespace Key {
// These texts are the file format. After a change here, files already saved no longer match: a
// required element is then missing for the load, and an optional one is passed over without a
// word.
constexpr char16_t root[] = u"Tunevo";
constexpr char16_t pelgram_address[] = u"pelgram-address";
constexpr char16_t view_categories[] = u"view-categories";
constexpr char16_t store_logs[] = u"store-logs";
constexpr char16_t auto_os_updates[] = u"auto-os-updates";
constexpr char16_t view_fallback[] = u"view-fallback-program";
constexpr char16_t spectrum_program[] = u"vw-spectrum-program";
constexpr char16_t measurement_wait[] = u"vw-measurement-wait-ms";
constexpr char16_t program_limit[] = u"vw-spectrum-program-limit-ms";
constexpr char16_t reboot_limit[] = u"restore-reboot-limit-ms";
constexpr char16_t screen[] = u"screen";
constexpr char16_t x[] = u"x";
constexpr char16_t y[] = u"y";
constexpr char16_t width[] = u"width";
constexpr char16_t height[] = u"height";
constexpr char16_t maximised[] = u"maximised";
constexpr char16_t browser_x[] = u"browser-x";
constexpr char16_t browser_y[] = u"browser-y";
constexpr char16_t browser_width[] = u"browser-width";
constexpr char16_t browser_height[] = u"browser-height";
constexpr char16_t browser_path[] = u"browser-path";
constexpr char16_t local_auth[] = u"local-auth";
constexpr char16_t user_name[] = u"user-name";
constexpr char16_t password[] = u"password";
constexpr char16_t last_model[] = u"last-model-no";
constexpr char16_t sash_pos[] = u"settings-editor-sash-pos";
constexpr char16_t allow_sockets[] = u"allow-sockets";
constexpr char16_t palette_config[] = u"palette-config";
constexpr char16_t data_collect[] = u"data-collect-last-settings";
constexpr char16_t model[] = u"model";
constexpr char16_t name[] = u"name";
constexpr char16_t com_port[] = u"com-port";
constexpr char16_t baud_rate[] = u"baud-rate";
constexpr char16_t os_dir[] = u"os-dir";
constexpr char16_t prog_dir[] = u"prog-dir";
constexpr char16_t prog_name[] = u"prog-name";
constexpr char16_t last_collect_dir[] = u"last-collect-dir";
constexpr char16_t use_tcp[] = u"use-tcp";
constexpr char16_t hide_tevpasswd[] = u"hide-tevpasswd";
constexpr char16_t tcp_password[] = u"tcp-password";
constexpr char16_t encryption_key[] = u"pelgram-encryption-key";
constexpr char16_t files_order[] = u"files-order";
constexpr char16_t last_backup[] = u"last-backup";
constexpr char16_t ip_address[] = u"ip-address";
constexpr char16_t last_file_control_path[] = u"last-file-control-path";
constexpr char16_t last_file_control_file[] = u"last-file-control-file";
constexpr char16_t last_connect_stamp[] = u"last-connect-stamp";
constexpr char16_t last_connect_category[] = u"last-connect-category";
constexpr char16_t ini[] = u"ini";
} // namespace Key

StrAsc text_of(const Element& element)
{
    return element.get_cdata().to_utf8();
}

int4 int_of(const Element& element)
{
    return element.get_cdata_int4();
}

// The flag texts "true", "false", "1" and "0" in any letter case; anything
// else stops the load.
bool flag_of(const Element& element)
{
    return element.get_cdata_bool();
}

// read_tree() dereferences the result at once, so this is called directly for elements the file
// must have and behind has_child() for those it may lack.
SharedPtr<Element> child(Element& parent, const char16_t* name)
{
    return parent.find_elem(name);
}

bool has_child(Element& parent, const char16_t* name)
{
    return parent.find_child(name) != parent.end();
}

void add_text(Element& parent, const char16_t* name, const StrAsc& value)
{
    parent.add_child(SharedPtr<Element>(new Element(name, StrUni(value, true))));
}

void add_int(Element& parent, const char16_t* name, int4 value)
{
    SharedPtr<Element> element = parent.add_child(SharedPtr<Element>(new Element(name)));
    element->set_cdata_int4(value);
}

void add_flag(Element& parent, const char16_t* name, bool value)
{
    SharedPtr<Element> element = parent.add_child(SharedPtr<Element>(new Element(name)));
    element->set_cdata_bool(value);
}

// The reader keeps the text after an element's last child (the file's line
// breaks and indentation) as its character data, and the writer then puts
// the end tag right behind the last child: the stored subtree would shift at
// every save. Such text is layout, never data, so it goes.
void drop_layout_text(Element& element)
{
    // An element without children keeps its text even if it is blank, since there the text is the
    // value.
    if (element.begin() == element.end())
        return;
    // Text with any other character in it is left alone: a line break and four spaces are removed,
    // a line break followed by "abc" stays whole.
    const StrUni& text = element.get_cdata();
    bool blank = true;
    for (uint4 i = 0; blank && i < text.length(); ++i)
        blank = text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n';
    if (blank)
        element.set_cdata(StrUni());
    for (const SharedPtr<Element>& child : element)
        drop_layout_text(*child);
}

// The false asks for a comparison without letter case, so "Host9" and "host9" are the same text.
bool same_text(const StrAsc& a, const StrAsc& b)
{
    return a.compare(b, false) == 0;
}

// A customisation's "ini" value names a file in the configuration folder:
// only a bare name is taken.
bool is_bare_file_name(const StrAsc& name)
{
    // The two dot names contain no separator and would pass the loop below, yet they name folders.
    if (name.length() == 0 || name == "." || name == "..")
        return false;
    // "site.xml" passes, while "..\\site.xml" fails at its backslash and "c:site.xml" at its
    // colon. A zero character is refused because it would cut the name short wherever it is used
    // as a C string.
    for (uint4 i = 0; i < name.length(); ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':' || name[i] == 0)
            return false;
    return true;
}

// The secret's text to store; a secret that cannot be protected is written
// empty and the trace says why, once a save.
StrAsc secret_text(const StoredSecret& secret, StrAsc& why)
{
    return StoredSecrets::write(secret, why);
}

} // namespace

StrAsc AppConfig::default_work_dir()
{
    StrAsc folder;
    Tev::Win32::RegistryManager registry(product_name, product_version);
    registry.read_work_dir(folder);
    // The maker's default folder ("c:\Quorrel\...") is held, and so shown
    // and offered in every dialog, as the folder it stands for here.
    return StrAsc(Tev::Platform::native_path(folder.view()));
}

// The paths are built first and load() comes last, because it reads config_file. A failing load
// does not stop the construction; it leaves its reason in load_error.
AppConfig::AppConfig(const StrAsc& working_directory)
    : data_collect_last_settings(new Tev::Xml::Element(Key::data_collect))
{
    work_dir = working_directory.length() != 0 ? working_directory : default_work_dir();
    // The length is tested first so that last() is not asked of an empty text. The paths below are
    // plain appends and rely on the separator: "c:\\data\\" gives "c:\\data\\sys\\veyra".
    if (work_dir.length() == 0 || (work_dir.last() != '\\' && work_dir.last() != '/'))
        Tev::add_path_separator(work_dir);
    update_library_dir();
    server_dir = work_dir;
    server_dir.append("sys\\veyra");
    config_file = work_dir;
    config_file.append("sys\\inifiles\\");
    config_file.append(file_name);
    view_files_dir = work_dir;
    view_files_dir.append("sys\\view_files");
    try {
        Tev::create_dir_path(view_files_dir);
        // Clears what an earlier run left behind, so nothing that has to last may be kept in this
        // folder.
        Tev::remove_dir_tree(view_files_dir, false);
    } catch (const std::exception&) {
        // The file-control panel says so when it needs the folder.
    }
    load();
}

AppConfig::~AppConfig()
{
    // The last chance to write: it does not wait for the retry time of save_changes(), and a
    // failure here is traced but reported to nobody.
    if (changed)
        save();
}

void AppConfig::update_library_dir()
{
    library_dir = Tev::Tunevo::LibraryManager::get_library_dir();
}

// Turns a failure into load_error instead of passing it on. Fields read before the failure keep
// their new values and the others what they held before, so the object stays usable with a mixture
// of both.
void AppConfig::load()
{
    load_error.clear();
    // Declared outside the try block so that the handler can still reach the file's content when
    // the parsing or read_tree() fails. It stays empty if nothing was read, and then there is
    // nothing to keep.
    std::string bytes;
    try {
        read_tree(*Tev::ConfigFile::read(config_file, Key::root, bytes, false));
    } catch (const std::exception& e) {
        load_error = e.what();
        // Counts as a change, so the next save writes a complete file again.
        changed = true;
        // The rewrite at exit holds only what was taken before the failure:
        // the file as it was is kept beside it.
        if (!bytes.empty())
            Tev::ConfigFile::keep_unread(config_file, bytes, e.what());
    }
}

// Assigns the fields one after the other with no way back, so an exception leaves everything below
// the failing line untouched. Elements fetched without a has_child() test are required; the others
// may be missing from a file.
void AppConfig::read_tree(Element& root)
{
    SharedPtr<Element> screen = child(root, Key::screen);
    frame_x = int_of(*child(*screen, Key::x));
    frame_y = int_of(*child(*screen, Key::y));
    frame_width = int_of(*child(*screen, Key::width));
    frame_height = int_of(*child(*screen, Key::height));
    // Set once all four numbers are in. If the height cannot be read, x, y and width are already
    // taken but this flag is not raised.
    frame_place_read = true;
    // browser-x stands for the group: if it is there, the other three numbers are required as
    // well, while the path remains optional.
    if (has_child(*screen, Key::browser_x)) {
        browser_x = int_of(*child(*screen, Key::browser_x));
        browser_y = int_of(*child(*screen, Key::browser_y));
        browser_width = int_of(*child(*screen, Key::browser_width));
        browser_height = int_of(*child(*screen, Key::browser_height));
        if (has_child(*screen, Key::browser_path))
            browser_path = text_of(*child(*screen, Key::browser_path));
    }
    maximised = flag_of(*child(*screen, Key::maximised));
    if (has_child(root, Key::palette_config))
        palette_config = text_of(*child(root, Key::palette_config));
    // These two go back to fixed defaults when the attribute is missing. The optional settings
    // further down keep their present value instead, which matters on a second load from
    // set_customisation(): what the new file leaves out stays as the first one set it.
    view_categories = root.has_attr(Key::view_categories) ? root.get_attr_bool(Key::view_categories) : true;
    store_logs = root.has_attr(Key::store_logs) ? root.get_attr_bool(Key::store_logs) : false;
    last_model = text_of(*child(root, Key::last_model));
    if (has_child(root, Key::sash_pos))
        editor_sash_pos = int_of(*child(root, Key::sash_pos));
    if (has_child(root, Key::allow_sockets))
        allow_sockets = flag_of(*child(root, Key::allow_sockets));
    // Without this element the present name and password stay; with it, a missing attribute
    // empties its field.
    if (has_child(root, Key::local_auth)) {
        SharedPtr<Element> auth = child(root, Key::local_auth);
        StrAsc value;
        local_auth_user_name = auth->has_attr(Key::user_name) ? auth->get_attr_str(value, Key::user_name) : StrAsc();
        local_auth_password =
            StoredSecrets::read(auth->has_attr(Key::password) ? auth->get_attr_str(value, Key::password) : StrAsc());
    }
    if (root.has_attr(Key::pelgram_address))
        own_pelgram_address = root.get_attr_uint2(Key::pelgram_address);
    // The pointer is given a new empty element when the file has none, because make_tree() adds it
    // to the tree without a test for null.
    if (has_child(root, Key::data_collect)) {
        data_collect_last_settings = child(root, Key::data_collect);
        drop_layout_text(*data_collect_last_settings);
    }
    else
        data_collect_last_settings.bind(new Element(Key::data_collect));
    if (root.has_attr(Key::auto_os_updates))
        auto_os_updates = root.get_attr_bool(Key::auto_os_updates);
    if (root.has_attr(Key::view_fallback))
        root.get_attr_str(view_fallback_program, Key::view_fallback);
    if (root.has_attr(Key::spectrum_program))
        root.get_attr_str(vw_spectrum_program, Key::spectrum_program);
    if (root.has_attr(Key::measurement_wait))
        vw_measurement_wait_ms = root.get_attr_uint4(Key::measurement_wait);
    if (root.has_attr(Key::program_limit))
        vw_spectrum_program_limit_ms = root.get_attr_uint4(Key::program_limit);
    if (root.has_attr(Key::reboot_limit))
        restore_reboot_limit_ms = root.get_attr_uint4(Key::reboot_limit);

    // A second load replaces the models instead of adding to them. A failure further up does not
    // get here and leaves the old ones in place.
    models.clear();
    for (const SharedPtr<Element>& element : root) {
        // The models lie directly under the root among its other elements, so anything with
        // another name is passed over; letter case does not count.
        if (element->get_name().compare(StrUni(Key::model), false) != 0)
            continue;
        StrAsc model_name;
        element->get_attr_str(model_name, Key::name);
        // The record is created before its values are read, so a failure in the lines below leaves
        // it partly filled. A second element with the same name writes into the same record, and
        // the later values win.
        ModelRecord& record = models[model_name];
        record.com_port = text_of(*child(*element, Key::com_port));
        record.baud_rate = uint4(int_of(*child(*element, Key::baud_rate)));
        record.os_dir = text_of(*child(*element, Key::os_dir));
        record.prog_dir = text_of(*child(*element, Key::prog_dir));
        // Runs the given function on the child if there is one; otherwise the record's field keeps
        // what it has, which for a new record is its default.
        auto optional = [&](const char16_t* name, auto take) {
            if (has_child(*element, name))
                take(*child(*element, name));
        };
        optional(Key::prog_name, [&](Element& e) { record.prog_name = text_of(e); });
        optional(Key::last_collect_dir, [&](Element& e) { record.last_collect_dir = text_of(e); });
        optional(Key::use_tcp, [&](Element& e) { record.use_tcp = flag_of(e); });
        optional(Key::hide_tevpasswd, [&](Element& e) { record.hide_tevpasswd = flag_of(e); });
        optional(Key::tcp_password, [&](Element& e) { record.tcp_password = StoredSecrets::read(text_of(e)); });
        optional(Key::encryption_key,
                 [&](Element& e) { record.pelgram_encryption_key = StoredSecrets::read(text_of(e)); });
        optional(Key::files_order, [&](Element& e) { record.files_order = int_of(e); });
        optional(Key::last_backup, [&](Element& e) { record.last_backup = text_of(e); });
        optional(Key::ip_address, [&](Element& e) { record.ip_address = text_of(e); });
        optional(Key::pelgram_address, [&](Element& e) { record.pelgram_address = e.get_cdata_uint2(); });
        optional(Key::last_file_control_path, [&](Element& e) { record.last_file_control_path = text_of(e); });
        optional(Key::last_file_control_file, [&](Element& e) { record.last_file_control_file = text_of(e); });
        optional(Key::last_connect_stamp, [&](Element& e) { record.last_connect_stamp = e.get_cdata_date(); });
        optional(Key::last_connect_category, [&](Element& e) { record.last_connect_category = text_of(e); });
    }
}

// The tree is built from the fields and not from the file that was loaded, so an element or
// attribute that read_tree() does not take is gone after the next save. A new setting therefore
// needs a line in both methods.
SharedPtr<Element> AppConfig::make_tree() const
{
    SharedPtr<Element> root(new Element(Key::root));
    root->set_attr_uint2(own_pelgram_address, Key::pelgram_address);
    root->set_attr_bool(view_categories, Key::view_categories);
    root->set_attr_bool(store_logs, Key::store_logs);
    root->set_attr_bool(auto_os_updates, Key::auto_os_updates);
    // An empty text leaves no attribute, and a load without the attribute does not touch the
    // field.
    if (!view_fallback_program.empty())
        root->set_attr_str(view_fallback_program, Key::view_fallback);
    if (!vw_spectrum_program.empty())
        root->set_attr_str(vw_spectrum_program, Key::spectrum_program);
    // Written only when changed from the defaults, as the fallback program.
    if (vw_measurement_wait_ms != 120000)
        root->set_attr_uint4(vw_measurement_wait_ms, Key::measurement_wait);
    // A value of 120000 leaves nothing in the file, so the field has to start with that same
    // number for a reload to bring it back.
    if (vw_spectrum_program_limit_ms != 120000)
        root->set_attr_uint4(vw_spectrum_program_limit_ms, Key::program_limit);
    if (restore_reboot_limit_ms != default_restore_reboot_limit_ms)
        root->set_attr_uint4(restore_reboot_limit_ms, Key::reboot_limit);
    // Shared by the secret_text() calls below, so that one trace line at the end covers the whole
    // tree.
    StrAsc why;

    SharedPtr<Element> screen = root->add_child(SharedPtr<Element>(new Element(Key::screen)));
    add_int(*screen, Key::x, frame_x);
    add_int(*screen, Key::y, frame_y);
    add_int(*screen, Key::width, frame_width);
    add_int(*screen, Key::height, frame_height);
    add_flag(*screen, Key::maximised, maximised);
    add_int(*screen, Key::browser_x, browser_x);
    add_int(*screen, Key::browser_y, browser_y);
    add_int(*screen, Key::browser_height, browser_height);
    add_int(*screen, Key::browser_width, browser_width);
    add_text(*screen, Key::browser_path, browser_path);

    SharedPtr<Element> auth = root->add_child(SharedPtr<Element>(new Element(Key::local_auth)));
    auth->set_attr_str(local_auth_user_name, Key::user_name);
    auth->set_attr_str(secret_text(local_auth_password, why), Key::password);

    add_text(*root, Key::last_model, last_model);
    add_int(*root, Key::sash_pos, editor_sash_pos);
    // Written as 1 or 0, unlike the flags that go through add_flag(); flag_of() reads both forms.
    add_int(*root, Key::allow_sockets, allow_sockets ? 1 : 0);
    add_text(*root, Key::palette_config, palette_config);
    // Goes back in as a whole subtree, so settings inside it that this class does not look at
    // survive a save.
    root->add_child(data_collect_last_settings);

    // Writes each record in the map, including one that came into being because a getter was asked
    // for an unknown model.
    for (const auto& [model_name, record] : models) {
        SharedPtr<Element> model = root->add_child(SharedPtr<Element>(new Element(Key::model)));
        model->set_attr_str(model_name, Key::name);
        add_text(*model, Key::com_port, record.com_port);
        // The number passes through a signed type here and read_tree() casts it back; common rates
        // such as 115200 are far below the limit of either.
        add_int(*model, Key::baud_rate, int4(record.baud_rate));
        add_text(*model, Key::os_dir, record.os_dir);
        add_text(*model, Key::prog_dir, record.prog_dir);
        add_text(*model, Key::prog_name, record.prog_name);
        add_text(*model, Key::last_collect_dir, record.last_collect_dir);
        add_flag(*model, Key::use_tcp, record.use_tcp);
        add_flag(*model, Key::hide_tevpasswd, record.hide_tevpasswd);
        add_text(*model, Key::tcp_password, secret_text(record.tcp_password, why));
        add_text(*model, Key::encryption_key, secret_text(record.pelgram_encryption_key, why));
        add_int(*model, Key::files_order, record.files_order);
        add_text(*model, Key::last_backup, record.last_backup);
        add_text(*model, Key::ip_address, record.ip_address);
        add_int(*model, Key::pelgram_address, record.pelgram_address);
        add_text(*model, Key::last_file_control_path, record.last_file_control_path);
        add_text(*model, Key::last_file_control_file, record.last_file_control_file);
        SharedPtr<Element> stamp = model->add_child(SharedPtr<Element>(new Element(Key::last_connect_stamp)));
        stamp->set_cdata_date(record.last_connect_stamp);
        // Left out when empty, so the files of a model never told apart stay
        // as older versions wrote them.
        if (record.last_connect_category.length() != 0)
            add_text(*model, Key::last_connect_category, record.last_connect_category);
    }
    if (why.length() != 0)
        Tev::trace(Tev::TraceCategory::config, "%s: %s", config_file.c_str(), why.c_str());
    return root;
}

// Returns false on failure and leaves the changed mark to the caller, so the values can be tried
// again.
bool AppConfig::save()
{
    std::ostringstream out;
    try {
        // The whole text is built in memory first: an exception while the tree is made or printed
        // leaves the old file as it was.
        make_tree()->output(out, true, 0, true, false);
        Tev::create_dir_for_file(config_file);
    } catch (const std::exception& e) {
        Tev::trace(Tev::TraceCategory::config, "%s not saved: %s", config_file.c_str(), e.what());
        return false;
    }
    // It holds protected passwords and keys: private, whatever mode the old file had.
    if (!Tev::ConfigFile::replace_private(config_file, out.str())) {
        Tev::trace(Tev::TraceCategory::config, "%s not saved: %s", config_file.c_str(),
                   Tev::Win32::OsException("Unable to write the configuration file").what());
        return false;
    }
    return true;
}

// Can be called as often as wanted: it does nothing without a change, or until the wait after a
// failed save has passed. It uses the steady clock, so setting the system's time does not lengthen
// or shorten that wait.
void AppConfig::save_changes()
{
    const auto now = std::chrono::steady_clock::now();
    if (!changed || now < next_try)
        return;
    if (save()) {
        // Cleared after a successful write and not before, so a failed one keeps the changes
        // marked for the next try or for the destructor.
        changed = false;
        return;
    }
    // Counted from the start of the attempt, so the time a slow save took is part of the wait.
    next_try = now + std::chrono::milliseconds(retry_ms);
}

// Keeps the element and, if it names a configuration file, moves to that file: it is loaded now,
// and later saves go there too. A null element or one without the attribute leaves the present
// file in use.
void AppConfig::set_customisation(const SharedPtr<Element>& element)
{
    customisation = element;
    // The null test has to come first, as the second half dereferences the pointer.
    if (!customisation.get_rep() || !customisation->has_attr(Key::ini))
        return;
    StrAsc name;
    customisation->get_attr_str(name, Key::ini);
    // With a refused name the customisation itself stays set, but config_file and the loaded
    // values do not change.
    if (!is_bare_file_name(name)) {
        Tev::trace(Tev::TraceCategory::config, "customisation: the configuration file \"%s\" is not a bare name",
                   name.c_str());
        return;
    }
    config_file = work_dir;
    config_file.append("sys\\inifiles\\");
    config_file.append(name);
    load();
}

// Chooses the folder a dialog opens in. The last one is used if it still exists and is a folder;
// an empty text, a deleted folder or the path of a file leads to the work folder.
StrAsc AppConfig::dialog_folder(const StrAsc& last) const
{
    if (last.length() != 0) {
        Tev::Win32::FileSystemObject entry(last);
        if (entry.get_exists() && entry.is_directory())
            return StrAsc(Tev::Platform::native_path(last.view()));
    }
    return StrAsc(Tev::Platform::native_path(work_dir.view()));
}

// Writing through this reference does not mark the object as changed, which the setters do
// themselves.
AppConfig::ModelRecord& AppConfig::model_record(const StrAsc& model) { return record_of(model); }

// Looking up an unknown name creates its record, even from the const getters, and the next save
// writes it. With an empty name and a last model of "A7" it returns the record of "A7". The
// reference points into the map, so it must not be used after load() has cleared it.
AppConfig::ModelRecord& AppConfig::record_of(const StrAsc& model) const
{
    return models[model.length() == 0 ? last_model : model];
}

const StrAsc& AppConfig::get_com_port(const StrAsc& model) const { return record_of(model).com_port; }
const StrAsc& AppConfig::get_ip_address(const StrAsc& model) const { return record_of(model).ip_address; }
uint2 AppConfig::get_pelgram_address(const StrAsc& model) const { return record_of(model).pelgram_address; }

uint4 AppConfig::get_baud_rate(const StrAsc& model) const
{
    ModelRecord& record = record_of(model);
    // Zero means that no rate was set. The default is put into the record without marking a
    // change, so it reaches the file along with the next save that something else brings about.
    if (record.baud_rate == 0)
        record.baud_rate = default_baud_rate;
    return record.baud_rate;
}

// An empty folder is worked out from the place of the configuration file and kept in the record,
// again without marking a change. Once kept, it does not follow a later switch of config_file.
const StrAsc& AppConfig::get_os_dir(const StrAsc& model) const
{
    ModelRecord& record = record_of(model);
    if (record.os_dir.length() == 0) {
        StrAsc folder = config_file;
        // Three steps up remove the file name, "inifiles" and "sys": from
        // "c:\\data\\sys\\inifiles\\a.xml" the loop reaches "c:\\data", and the result is
        // "c:\\data\\OperatingSystems".
        for (int i = 0; i < 3; ++i) {
            StrAsc up;
            Tev::split_file_path(&up, nullptr, folder);
            folder = up;
        }
        // If the path runs out of folders the result stays empty, instead of becoming a relative
        // name, and the next call works it out again.
        if (folder.length() != 0) {
            if (folder.last() != '\\' && folder.last() != '/')
                Tev::add_path_separator(folder);
            folder.append("OperatingSystems");
        }
        record.os_dir = folder;
    }
    return record.os_dir;
}

const StrAsc& AppConfig::get_prog_dir(const StrAsc& model) const { return record_of(model).prog_dir; }
const StrAsc& AppConfig::get_prog_name(const StrAsc& model) const { return record_of(model).prog_name; }
const StrAsc& AppConfig::get_last_collect_dir(const StrAsc& model) const { return record_of(model).last_collect_dir; }
bool AppConfig::get_use_tcp(const StrAsc& model) const { return record_of(model).use_tcp; }
bool AppConfig::get_hide_tevpasswd(const StrAsc& model) const { return record_of(model).hide_tevpasswd; }
// Gives the plain text, which is empty for a secret known only in its protected form; an empty
// result therefore does not prove that none is stored.
const StrAsc& AppConfig::get_tcp_password(const StrAsc& model) const { return record_of(model).tcp_password.value; }

const StrAsc& AppConfig::get_pelgram_encryption_key(const StrAsc& model) const
{
    return record_of(model).pelgram_encryption_key.value;
}

int4 AppConfig::get_files_order(const StrAsc& model) const { return record_of(model).files_order; }
const StrAsc& AppConfig::get_last_backup(const StrAsc& model) const { return record_of(model).last_backup; }

const StrAsc& AppConfig::get_last_file_control_path(const StrAsc& model) const
{
    return record_of(model).last_file_control_path;
}

const StrAsc& AppConfig::get_last_file_control_file(const StrAsc& model) const
{
    return record_of(model).last_file_control_file;
}

namespace {

// An address's text: stored unless only its letter case differs (a host
// name is the same in any case).
void store_address(StrAsc& held, const StrAsc& value, bool& changed)
{
    // Setting "PLC1" over a held "plc1" keeps the old spelling and causes no save.
    if (same_text(held, value))
        return;
    held = value;
    changed = true;
}

// A text compared exactly (the texts' == ignores letter case): the names of
// files, folders and device files here, which keep their letter case.
void store_exact(StrAsc& held, const StrAsc& value, bool& changed)
{
    // The true asks for an exact comparison, so "Prog" over "prog" is stored. An equal text leaves
    // the changed mark alone and so spares a rewrite of the file.
    if (held.compare(value, true) == 0)
        return;
    held = value;
    changed = true;
}

// Meant for numbers and flags. A StrAsc would compile here too, but its == would miss a change of
// letter case.
template <typename T>
void store_value(T& held, const T& value, bool& changed)
{
    if (held == value)
        return;
    held = value;
    changed = true;
}

// Secrets compare exactly (the texts' == ignores letter case). A secret
// known only in its protected form counts as empty here: setting an empty
// one keeps it.
void store_secret(StoredSecret& held, const StrAsc& value, bool& changed)
{
    if (held.value.compare(value, true) == 0)
        return;
    held.set(value);
    changed = true;
}

} // namespace

// Like the other setters, this changes the record in memory; the file follows with save_changes()
// or at destruction.
void AppConfig::set_com_port(const StrAsc& value, const StrAsc& model)
{
    store_exact(model_record(model).com_port, value, changed);
}

void AppConfig::set_ip_address(const StrAsc& value, const StrAsc& model)
{
    store_address(model_record(model).ip_address, value, changed);
}

void AppConfig::set_pelgram_address(uint2 value, const StrAsc& model)
{
    store_value(model_record(model).pelgram_address, value, changed);
}

void AppConfig::set_baud_rate(uint4 value, const StrAsc& model)
{
    // Setting 0 makes the next get_baud_rate() return the default rate.
    store_value(model_record(model).baud_rate, value, changed);
}

void AppConfig::set_os_dir(const StrAsc& value, const StrAsc& model)
{
    // Setting an empty folder makes get_os_dir() work it out anew.
    store_exact(model_record(model).os_dir, value, changed);
}

void AppConfig::set_prog_dir(const StrAsc& value, const StrAsc& model)
{
    store_exact(model_record(model).prog_dir, value, changed);
}

void AppConfig::set_prog_name(const StrAsc& value, const StrAsc& model)
{
    store_exact(model_record(model).prog_name, value, changed);
}

void AppConfig::set_last_collect_dir(const StrAsc& value, const StrAsc& model)
{
    store_exact(model_record(model).last_collect_dir, value, changed);
}

void AppConfig::set_use_tcp(bool value, const StrAsc& model)
{
    store_value(model_record(model).use_tcp, value, changed);
}

void AppConfig::set_hide_tevpasswd(bool value, const StrAsc& model)
{
    store_value(model_record(model).hide_tevpasswd, value, changed);
}

void AppConfig::set_tcp_password(const StrAsc& value, const StrAsc& model)
{
    store_secret(model_record(model).tcp_password, value, changed);
}

void AppConfig::set_pelgram_encryption_key(const StrAsc& value, const StrAsc& model)
{
    store_secret(model_record(model).pelgram_encryption_key, value, changed);
}

void AppConfig::set_files_order(int4 value, const StrAsc& model)
{
    // Stored without a comparison, as in the three setters that follow, so setting the same value
    // again also leads to a save.
    model_record(model).files_order = value;
    changed = true;
}

void AppConfig::set_last_backup(const StrAsc& value, const StrAsc& model)
{
    model_record(model).last_backup = value;
    changed = true;
}

void AppConfig::set_last_file_control_path(const StrAsc& value, const StrAsc& model)
{
    model_record(model).last_file_control_path = value;
    changed = true;
}

void AppConfig::set_last_file_control_file(const StrAsc& value, const StrAsc& model)
{
    model_record(model).last_file_control_file = value;
    changed = true;
}

// Marks the model as connected now, which is what get_recent_models() sorts by, and keeps the
// category together with the time.
void AppConfig::stamp_connection(const StrAsc& model, const StrAsc& category)
{
    model_record(model).last_connect_stamp = Tev::ZirDate::system();
    model_record(model).last_connect_category = category;
    changed = true;
}

// Resets the stamp and the category together; the record and its other settings stay.
void AppConfig::forget_connection(const StrAsc& model)
{
    model_record(model).last_connect_stamp = Tev::ZirDate();
    model_record(model).last_connect_category = StrAsc();
    changed = true;
}

// Picks the models by how recently they were connected but returns them in the order of their
// names. With stamps Z 30, M 10 and B 20 and a limit of 2, the sort gives Z, B, M, the cut leaves
// Z and B, and the list is B, Z.
std::list<StrUni> AppConfig::get_recent_models(uint4 max_count) const
{
    std::vector<std::pair<StrAsc, Tev::ZirDate>> stamped;
    for (const auto& [model_name, record] : models)
        if (record.last_connect_stamp.get_count() > 0)
            stamped.emplace_back(model_name, record.last_connect_stamp);
    // Newest first; models with equal stamps keep the order they have in the map, so the cut below
    // gives the same result each time.
    std::stable_sort(stamped.begin(), stamped.end(),
                     [](const auto& a, const auto& b) { return a.second.get_count() > b.second.get_count(); });
    // Has to follow the sort, so that the oldest ones are dropped. A limit of 0 means no limit.
    if (max_count != 0 && stamped.size() > max_count)
        stamped.resize(max_count);
    std::list<StrUni> names;
    for (const auto& entry : stamped)
        names.emplace_back(entry.first, true);
    // After this a name's position in the list says nothing about when the model was connected.
    names.sort([](const StrUni& a, const StrUni& b) { return StrUni::less_no_case(a, b); });
    return names;
}
