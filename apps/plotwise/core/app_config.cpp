#include "apps/plotwise/core/app_config.h"

#include "apps/plotwise/core/frame_rules.h"
#include "foundation/config_file.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/protected_text.h"
#include "foundation/registry_manager.h"
#include "foundation/trace.h"
#include "foundation/xml.h"
#include "platform/files.h"

#include <sstream>

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;

// The names of the file, shared by loading and saving.
namespace Key {
constexpr char16_t root[] = u"Plotwise";
constexpr char16_t version[] = u"version";
constexpr char16_t last_language[] = u"last-language";
constexpr char16_t frame[] = u"frame";
constexpr char16_t show_all_links[] = u"show-all-links";
constexpr char16_t show_status_bar[] = u"show-status-bar";
constexpr char16_t layer_mask[] = u"layer-mask";
constexpr char16_t max_background_megapixels[] = u"max-background-megapixels";
constexpr char16_t xpos[] = u"xpos";
constexpr char16_t ypos[] = u"ypos";
constexpr char16_t width[] = u"width";
constexpr char16_t height[] = u"height";
constexpr char16_t maximized[] = u"maximized";
constexpr char16_t internal_layout[] = u"internal-layout";
constexpr char16_t use_device_images[] = u"use-device-images";
constexpr char16_t show_pan_btns[] = u"show-pan-btns";
constexpr char16_t show_nav_window[] = u"show-nav-window";
constexpr char16_t palette_config[] = u"palette-config";
constexpr char16_t mru[] = u"mru";
constexpr char16_t file[] = u"file";
constexpr char16_t name[] = u"name";
constexpr char16_t tunevo[] = u"tunevo";
constexpr char16_t last_comm_port[] = u"last-comm-port";
constexpr char16_t x[] = u"x";
constexpr char16_t y[] = u"y";
constexpr char16_t splitter_pos[] = u"splitter-pos";
constexpr char16_t local_user_name[] = u"local-user-name";
constexpr char16_t local_password[] = u"local-password";
constexpr char16_t encryption_key[] = u"pelgram-encryption-key";
} // namespace Key

constexpr const char* default_work_dir = "c:\\Quorrel\\Plotwise";

StrAsc text_of(const Element& element) { return element.get_cdata().to_utf8(); }

StrAsc attr_text(Element& element, const char16_t* name)
{
    StrAsc value;
    if (element.has_attr(name))
        element.get_attr_str(value, name);
    return value;
}

void add_text(Element& parent, const char16_t* name, const StrAsc& value)
{
    parent.add_child(SharedPtr<Element>(new Element(name, StrUni(value, true))));
}

void add_int(Element& parent, const char16_t* name, int4 value)
{
    parent.add_child(SharedPtr<Element>(new Element(name)))->set_cdata_int4(value);
}

void add_flag(Element& parent, const char16_t* name, bool value)
{
    add_text(parent, name, value ? "true" : "false");
}

// Protected text is whole bytes: an odd count of digits, or anything but
// digits, is no protected text and reads as empty.
bool has_protected_shape(const StrAsc& text)
{
    if (text.length() % 2 != 0)
        return false;
    for (uint4 i = 0; i < text.length(); ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// A protected value of the file; without a stored-secret key the text is
// kept to be written back.
StrAsc read_protected(Element& element, const char16_t* name, StrAsc& kept)
{
    kept.clear();
    StrAsc text = attr_text(element, name);
    if (text.length() == 0 || !has_protected_shape(text))
        return StrAsc();
    if (!Tev::ProtectedText::available()) {
        kept = text;
        return StrAsc();
    }
    return ::decode_protected_text(text);
}

void write_protected(Element& element, const char16_t* name, const StrUni& value, const StrAsc& kept)
{
    if (value.length() == 0) {
        element.set_attr_str(kept, name);
        return;
    }
    try {
        element.set_attr_protected(value, name);
    } catch (const std::exception& e) {
        // Never in the clear: the value is not stored.
        element.set_attr_str(StrAsc(), name);
        Tev::trace(Tev::TraceCategory::config, "Plotwise.xml: a secret was not stored: %s", e.what());
    }
}

} // namespace

AppConfig::AppConfig(const StrAsc& working_directory)
{
    work_dir = working_directory;
    if (work_dir.length() == 0) {
        Tev::Win32::RegistryManager registry(Plotwise::product_name, Plotwise::product_version);
        registry.read_string(work_dir, "WorkDir", Tev::HKEY_LOCAL_MACHINE);
        if (work_dir.length() == 0)
            work_dir = default_work_dir;
    }
    if (work_dir.last() != '\\' && work_dir.last() != '/')
        Tev::add_path_separator(work_dir);
    StrAsc folder = work_dir;
    folder.append("sys\\inifiles\\");
    config_file = folder;
    config_file.append(file_name);
    try {
        Tev::create_dir_path(folder);
    } catch (const std::exception& e) {
        Tev::trace(Tev::TraceCategory::config, "%s: %s", folder.c_str(), e.what());
    }
    load();
}

AppConfig::~AppConfig()
{
    if (changed)
        save();
}

void AppConfig::set_internal_layout(const StrAsc& value)
{
    internal_layout = value;
    changed = true;
}

void AppConfig::set_use_device_images(int4 value)
{
    use_device_images = value;
    changed = true;
}

void AppConfig::set_show_pan_btns(bool value)
{
    show_pan_btns = value;
    changed = true;
}

void AppConfig::set_show_nav_window(bool value)
{
    show_nav_window = value;
    changed = true;
}

bool AppConfig::set_last_language(uint4 language_id)
{
    if (language_id == last_language)
        return false;
    last_language = language_id;
    changed = true;
    return true;
}

std::vector<StrAsc> AppConfig::load_file_history() const
{
    std::vector<StrAsc> result;
    for (const StrAsc& file : recent_files)
        if (file.length() != 0 && Tev::file_exists(file))
            result.push_back(file);
    return result;
}

void AppConfig::store_file_history(const std::vector<StrAsc>& history)
{
    recent_files.clear();
    for (const StrAsc& file : history) {
        if (recent_files.size() == max_recent_files)
            break;
        if (file.length() != 0)
            recent_files.push_back(file);
    }
}

void AppConfig::load()
{
    load_error.clear();
    std::string bytes;
    try {
        read_tree(*Tev::ConfigFile::read(config_file, Key::root, bytes));
        no_config_file = false;
    } catch (const std::exception& e) {
        load_error = e.what();
        changed = true;
        // The rewrite at exit holds only what was read before the failure.
        if (!bytes.empty())
            Tev::ConfigFile::keep_unread(config_file, bytes, e.what());
    }
}

void AppConfig::read_tree(Element& root)
{
    SharedPtr<Element> frame = root.find_elem(Key::frame);
    frame_x = frame->find_elem(Key::xpos)->get_cdata_int4();
    frame_y = frame->find_elem(Key::ypos)->get_cdata_int4();
    frame_width = frame->find_elem(Key::width)->get_cdata_int4();
    frame_height = frame->find_elem(Key::height)->get_cdata_int4();
    maximized = frame->find_elem(Key::maximized)->get_cdata_bool();
    internal_layout = text_of(*frame->find_elem(Key::internal_layout));
    use_device_images = frame->find_elem(Key::use_device_images)->get_cdata_int4();
    show_pan_btns = frame->find_elem(Key::show_pan_btns)->get_cdata_bool();
    show_nav_window = frame->find_elem(Key::show_nav_window)->get_cdata_bool();
    if (frame->has_attr(Key::layer_mask))
        layer_mask = frame->get_attr_uint4(Key::layer_mask);
    if (frame->has_attr(Key::show_status_bar))
        show_status_bar = frame->get_attr_bool(Key::show_status_bar);
    if (frame->has_attr(Key::max_background_megapixels))
        max_background_megapixels = frame->get_attr_uint4(Key::max_background_megapixels);

    recent_files.clear();
    SharedPtr<Element> mru = root.find_elem(Key::mru);
    for (const SharedPtr<Element>& file : *mru)
        if (file->get_name() == StrUni(Key::file))
            recent_files.push_back(attr_text(*file, Key::name));

    if (frame->has_attr(Key::show_all_links))
        show_all_links = frame->get_attr_bool(Key::show_all_links);

    if (root.find_child(Key::tunevo) != root.end()) {
        SharedPtr<Element> tunevo = root.find_elem(Key::tunevo);
        last_comm_port = attr_text(*tunevo, Key::last_comm_port);
        tunevo_x = tunevo->get_attr_int4(Key::x);
        tunevo_y = tunevo->get_attr_int4(Key::y);
        tunevo_width = tunevo->get_attr_int4(Key::width);
        tunevo_height = tunevo->get_attr_int4(Key::height);
        if (tunevo->has_attr(Key::splitter_pos))
            tunevo_splitter_pos = tunevo->get_attr_int4(Key::splitter_pos);
        local_user_name = StrUni(attr_text(*tunevo, Key::local_user_name), true);
        local_password = StrUni(read_protected(*tunevo, Key::local_password, kept_password), true);
        pelgram_encryption_key = read_protected(*tunevo, Key::encryption_key, kept_key);
    }

    if (root.has_attr(Key::last_language))
        last_language = root.get_attr_uint4(Key::last_language);

    if (root.find_child(Key::palette_config) != root.end()) {
        SharedPtr<Element> palette = root.find_elem(Key::palette_config);
        palette_config = text_of(*palette);
        palette_config_version = attr_text(*palette, Key::version);
    }
}

bool AppConfig::save()
{
    std::ostringstream out;
    try {
        Element root(Key::root);
        root.set_attr_str(Plotwise::product_version, Key::version);
        root.set_attr_uint4(last_language, Key::last_language);

        SharedPtr<Element> frame = root.add_child(SharedPtr<Element>(new Element(Key::frame)));
        frame->set_attr_str(show_all_links ? "1" : "0", Key::show_all_links);
        frame->set_attr_str(show_status_bar ? "1" : "0", Key::show_status_bar);
        frame->set_attr_uint4(layer_mask, Key::layer_mask);
        frame->set_attr_uint4(max_background_megapixels, Key::max_background_megapixels);
        add_int(*frame, Key::xpos, frame_x);
        add_int(*frame, Key::ypos, frame_y);
        add_int(*frame, Key::width, frame_width);
        add_int(*frame, Key::height, frame_height);
        add_flag(*frame, Key::maximized, maximized);
        add_text(*frame, Key::internal_layout, internal_layout);
        add_int(*frame, Key::use_device_images, use_device_images);
        add_flag(*frame, Key::show_pan_btns, show_pan_btns);
        add_flag(*frame, Key::show_nav_window, show_nav_window);

        SharedPtr<Element> palette =
            root.add_child(SharedPtr<Element>(new Element(Key::palette_config, StrUni(palette_config, true))));
        palette->set_attr_str(Plotwise::product_version, Key::version);

        SharedPtr<Element> mru = root.add_child(SharedPtr<Element>(new Element(Key::mru)));
        for (const StrAsc& file : recent_files)
            mru->add_child(SharedPtr<Element>(new Element(Key::file)))->set_attr_str(file, Key::name);

        SharedPtr<Element> tunevo = root.add_child(SharedPtr<Element>(new Element(Key::tunevo)));
        tunevo->set_attr_str(last_comm_port, Key::last_comm_port);
        tunevo->set_attr_int4(tunevo_x, Key::x);
        tunevo->set_attr_int4(tunevo_y, Key::y);
        tunevo->set_attr_int4(tunevo_width, Key::width);
        tunevo->set_attr_int4(tunevo_height, Key::height);
        tunevo->set_attr_int4(tunevo_splitter_pos, Key::splitter_pos);
        tunevo->set_attr_str(local_user_name.to_utf8(), Key::local_user_name);
        write_protected(*tunevo, Key::local_password, local_password, kept_password);
        write_protected(*tunevo, Key::encryption_key, StrUni(pelgram_encryption_key, true), kept_key);

        root.output(out, true, 0, true, true);
        Tev::create_dir_for_file(config_file);
    } catch (const std::exception& e) {
        Tev::trace(Tev::TraceCategory::config, "%s not saved: %s", config_file.c_str(), e.what());
        return false;
    }
    if (!Tev::ConfigFile::replace_private(config_file, out.str())) {
        Tev::trace(Tev::TraceCategory::config, "%s not saved: %s", config_file.c_str(),
                   Tev::Win32::OsException("Unable to write the configuration file").what());
        return false;
    }
    changed = false;
    return true;
}
