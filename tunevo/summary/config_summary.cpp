#include "tunevo/summary/config_summary.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/local_strings.h"
#include "platform/files.h"
#include "transport/uri.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/summary_converter.h"
#include "tunevo/summary/summary_strings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Tunevo {

namespace {

// The readable name of a description: its present model number when it has one.
StrAsc present_model_of(const DeviceDesc& desc)
{
    return desc.get_present_model_no().length() != 0 ? desc.get_present_model_no() : desc.get_model_no();
}

bool named(const Xml::Element& element, const char16_t* name) { return element.get_name().compare(StrUni(name), false) == 0; }

// The component's plain text, or the fixed text its description gives for
// summaries (a password's placeholder). The text kinds' machine form puts a
// line feed after the value; in the element it would become part of the value
// for any reader that takes the element's text as it stands, so the value is
// written alone (each kind reads its text to the end just as well).
StrUni component_text(const SettingComp::CompBase& component)
{
    auto desc = component.get_desc();
    if (desc->get_has_summary_value())
        return StrUni(desc->get_summary_value(), true);
    return StrUni(component.get_formatted(), true);
}

// Fills the setting from the "component" children of its element: each
// child's "repeat-count" is its level (0 without one), and its position is
// the next of the run while the level stays, else 0.
void read_summary_components(Setting& setting, Xml::Element& element)
{
    uint4 position = 0;
    uint4 previous_level = 0;
    for (const SharedPtr<Xml::Element>& child : element) {
        uint4 level = child->has_attr(u"repeat-count") ? child->get_attr_uint4(u"repeat-count") : 0;
        if (level != previous_level)
            position = 0;
        StrAsc text = child->get_cdata().to_utf8();
        IBuffStream in(text.c_str(), text.length());
        in.imbue(std::locale::classic());
        setting.read_level_component_formatted(in, position, false, level);
        position += 1;
        previous_level = level;
    }
}

// A component that holds the text its description writes in place of its
// value in summaries: a secret that a summary file never carried. Compared
// as values, since a kind's plain text may frame the placeholder's.
bool holds_placeholder(const SettingComp::CompBase& component)
{
    auto desc = component.get_desc();
    if (!desc->get_has_summary_value())
        return false;
    try {
        SharedPtr<SettingComp::CompBase> placeholder = desc->make_component(desc, SharedPtr<SettingComp::CompBase>());
        placeholder->set_formatted(desc->get_summary_value(), false);
        return placeholder->get_formatted() == component.get_formatted();
    } catch (const std::exception&) {
        return false;   // a text the component cannot hold was never read into it
    }
}

// The value to hand to the manager for one summary setting: the setting
// itself; a setting of the manager's description read from its plain text
// when it comes from another catalogue object (a library loaded again); or,
// when it holds placeholders, the manager's value with every other component
// taken from the summary. Empty when the placeholders cannot be matched
// (another number of levels): the manager then keeps the whole setting.
SharedPtr<Setting> value_for_manager(const SharedPtr<Setting>& setting, SettingsManager& manager)
{
    auto held = manager.find_setting(setting->get_desc().get_identifier());
    if (held == manager.end())
        return setting;   // for the manager to refuse ("Invalid setting name")
    bool placeholders = std::any_of(setting->begin(), setting->end(),
                                    [](const SharedPtr<SettingComp::CompBase>& component) {
                                        return holds_placeholder(*component);
                                    });
    if (!placeholders) {
        if ((*held)->get_desc_ptr().get() == setting->get_desc_ptr().get())
            return setting;
        SharedPtr<Setting> value(new Setting((*held)->get_desc_ptr()));
        OStrAscStream text;
        setting->format(text, false);
        value->read_formatted_str(text.str(), false);
        return value;
    }
    if ((*held)->size() != setting->size())
        return SharedPtr<Setting>();
    SharedPtr<Setting> value = (*held)->clone();
    for (uint4 i = 0; i < setting->size(); ++i)
        if (!holds_placeholder(*setting->get_component(i)))
            value->get_component(i)->set_formatted(setting->get_component(i)->get_formatted(), false);
    return value;
}

} // namespace

ConfigSummary::ConfigSummary(const SharedPtr<LibraryManager>& library_, uint2 device_type_, uint1 major_version_)
    : major_version(major_version_), timestamp(ZirDate::now()), library(library_)
{
    auto found = library->find_device_type(device_type_);
    if (found == library->end())
        throw std::invalid_argument("Invalid device type");
    device_desc = *found;
    auto found_catalog = device_desc->find_catalog(major_version);
    if (found_catalog == device_desc->catalogs_end())
        throw std::invalid_argument("Unsupported major version");
    catalog = *found_catalog;
    device_type = device_desc->get_device_type();
    model_no = device_desc->get_model_no();
    present_model_no = present_model_of(*device_desc);
}

ConfigSummary::ConfigSummary(SettingsManager& manager, bool after_commit_only)
    : device_type(manager.get_device_type()),
      model_no(manager.get_model_no(false)),
      present_model_no(manager.get_model_no(true)),
      major_version(manager.get_major_version()),
      minor_version(manager.get_minor_version()),
      timestamp(ZirDate::now()),
      library(manager.get_library()),
      catalog(manager.get_catalog()),
      read_errors(manager.messages.begin(), manager.messages.end())
{
    auto serial = manager.find_setting_by_name("serial-no");
    if (serial != manager.end()) {
        OStrAscStream out;
        (*serial)->format(out, true);
        serial_no = out.str();
    }
    for (const SharedPtr<Setting>& setting : manager.get_settings())
        if (!after_commit_only || setting->get_desc().get_include_after_commit())
            settings.push_back(setting);
}

ConfigSummary::ConfigSummary(Xml::Element& element, const SharedPtr<LibraryManager>& library_)
    : timestamp(0), library(library_)
{
    read(element);
}

ConfigSummary::ConfigSummary(const StrAsc& file_name, const SharedPtr<LibraryManager>& library_)
    : timestamp(0), library(library_)
{
    std::string bytes;
    {
        FilePtr file(open_file(file_name, StrAsc("rb")));
        if (!file)
            throw Win32::OsException("Failed to open summary file name");
        char block[16384];
        std::size_t count;
        while ((count = std::fread(block, 1, sizeof block, file.get())) > 0)
            bytes.append(block, count);
    }
    std::istringstream in(bytes);
    Xml::Element root{StrUni()};
    root.input(in);
    read(root);
}

ConfigSummary::~ConfigSummary() = default;

void ConfigSummary::read(Xml::Element& element)
{
    if (!named(element, u"device-config"))
        throw std::invalid_argument("Invalid tag type");
    StrAsc read_model_no;
    if (element.has_attr(u"model-no"))
        element.get_attr_str(read_model_no, u"model-no");
    StrAsc read_serial_no = serial_no;
    if (element.has_attr(u"serial-no"))
        element.get_attr_str(read_serial_no, u"serial-no");
    auto read_major = uint1(element.get_attr_uint2(u"major-version"));
    auto read_minor = uint1(element.get_attr_uint2(u"minor-version"));
    ZirDate read_timestamp = element.get_attr_date(u"timestamp");

    auto found = element.has_attr(u"device-type") ? library->find_device_type(element.get_attr_uint2(u"device-type"))
                                                  : library->find_model(read_model_no);
    if (found == library->end())
        throw std::invalid_argument("The model number is not defined");
    SharedPtr<DeviceDesc> read_desc = *found;
    auto found_catalog = read_desc->find_catalog(read_major);
    if (found_catalog == read_desc->catalogs_end())
        throw std::invalid_argument("Unsupported major version");
    SharedPtr<SettingCatalog> read_catalog = *found_catalog;

    settings_type read_settings;
    read_errors_type errors;
    for (const SharedPtr<Xml::Element>& child : element) {
        if (!named(*child, u"setting"))
            continue;
        auto desc = read_catalog->find_setting(child->get_attr_uint2(u"id"));
        if (desc == read_catalog->end() || (*desc)->get_ignore_summary())
            continue;
        SharedPtr<Setting> setting(new Setting(*desc));
        try {
            read_summary_components(*setting, *child);
            read_settings.push_back(setting);
        } catch (const std::out_of_range& e) {
            errors.push_back(ConfigSummaryStrings::section().format(ConfigSummaryStrings::value_out_of_range, {e.what()}));
        } catch (const std::exception& e) {
            errors.push_back(ConfigSummaryStrings::section().format(ConfigSummaryStrings::setting_unreadable, {e.what()}));
        }
    }

    model_no = read_model_no;
    serial_no = read_serial_no;
    major_version = read_major;
    minor_version = read_minor;
    timestamp = read_timestamp;
    device_desc = read_desc;
    device_type = read_desc->get_device_type();
    present_model_no = present_model_of(*read_desc);
    catalog = read_catalog;
    settings.insert(settings.end(), read_settings.begin(), read_settings.end());
    read_errors.swap(errors);
}

void ConfigSummary::write(Xml::Element& element) const
{
    element.set_name(u"device-config");
    element.set_attr_uint2(device_type, u"device-type");
    element.set_attr_uint2(major_version, u"major-version");
    element.set_attr_uint2(minor_version, u"minor-version");
    element.set_attr_str(model_no, u"model-no");
    element.set_attr_str(serial_no, u"serial-no");
    element.set_attr_date(timestamp, u"timestamp");
    for (const SharedPtr<Setting>& setting : settings) {
        SharedPtr<Xml::Element> setting_element(new Xml::Element(u"setting"));
        setting_element->set_attr_uint2(setting->get_desc().get_identifier(), u"id");
        setting_element->set_attr_str(setting->size() == 1 ? setting->get_component(0)->get_name()
                                                           : setting->get_desc().get_name(),
                                      u"name");
        for (const SharedPtr<SettingComp::CompBase>& component : *setting) {
            SharedPtr<Xml::Element> component_element(new Xml::Element(u"component", component_text(*component)));
            component_element->set_attr_str(component->get_name(), u"name");
            component_element->set_attr_uint4(component->get_repeat_level(), u"repeat-count");
            setting_element->add_child(component_element);
        }
        element.add_child(setting_element);
    }
}

void ConfigSummary::format_html(Html::Document& document) const
{
    // Model and serial numbers, read errors and setting names come from
    // devices and files: they are escaped, the page's own markup is not.
    std::locale user_locale = get_language_locale(-1);
    SharedPtr<Html::StringStreamTag> heading(new Html::StringStreamTag("h2"));
    heading->stream().imbue(user_locale);
    heading->stream() << "Configuration of " << Html::escape(present_model_no, false);
    if (serial_no.length() != 0)
        heading->stream() << ", " << Html::escape(serial_no, false);
    SharedPtr<Html::StringStreamTag> taken(new Html::StringStreamTag("p"));
    taken->stream().imbue(user_locale);
    taken->stream() << "Configured on: ";
    timestamp.format(taken->stream(), "%#c<br>");

    SharedPtr<Html::Tag> errors;
    if (!read_errors.empty()) {
        SharedPtr<Html::Tag> list(new Html::List);
        errors.bind(new Html::Tag("font"));
        errors->set_attr("color", "red");
        errors->add_tag(list);
        for (const StrAsc& text : read_errors)
            list->add_tag(SharedPtr<Html::Tag>(new Html::Text(text)));
    }

    SharedPtr<Html::Table> table(new Html::Table);
    table->set_attr("border", "1");
    table->add_tag(SharedPtr<Html::Tag>(new Html::Text("<b>Setting Name</b>", StrAsc(), true)));
    table->add_tag(SharedPtr<Html::Tag>(new Html::Text("<b>Setting Value</b>", StrAsc(), true)));
    for (const SharedPtr<Setting>& setting : settings) {
        SharedPtr<Html::Tag> value(new Html::Empty);
        setting->format_html(*value);
        table->add(SharedPtr<Html::Tag>(new Html::TableRow));
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(setting->get_desc().get_name(), "b")));
        table->add_tag(value);
    }

    auto rule = [] { return SharedPtr<Html::Tag>(new Html::Text("<hr><br>", StrAsc(), true)); };
    document.add_tag(heading);
    document.add_tag(taken);
    document.add_tag(rule());
    if (!errors.is_null()) {
        document.add_tag(errors);
        document.add_tag(rule());
    }
    document.add_tag(table);
}

void ConfigSummary::copy_to_manager(SettingsManager& manager, bool stop_on_error) const
{
    if (manager.get_device_type() != device_type)
        throw std::invalid_argument("Invalid model number");
    std::unique_ptr<ConfigSummary> converted;
    if (manager.get_major_version() != major_version)
        converted = convert_summary(*this, manager.get_major_version());
    const ConfigSummary& applied = converted ? *converted : *this;
    for (const SharedPtr<Setting>& setting : applied.settings) {
        if (setting->get_read_only())
            continue;
        try {
            SharedPtr<Setting> value = value_for_manager(setting, manager);
            if (!value.is_null())
                manager.take_setting_value(*value);
        } catch (const std::exception&) {
            if (stop_on_error)
                throw;
        }
    }
}

StrAsc ConfigSummary::stylesheet_url(const StrAsc& library_dir)
{
    std::string folder = library_dir.to_string();
    if (folder.empty() || folder.front() != '/')
        folder = std::filesystem::absolute(folder.empty() ? std::string(".") : folder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Each segment percent-encoded, so spaces, quotes and "#" in a folder
    // name neither break the reference nor the processing instruction.
    OStrAscStream url;
    url << "file://";
    std::size_t start = 1;
    while (folder.size() > 1 && start <= folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        url << '/';
        Uri::encode(url, StrAsc(folder.substr(start, end - start).c_str()));
        start = end + 1;
    }
    url << "/summary.xsl";
    return url.str();
}

void ConfigSummary::save_file(const StrAsc& file_name) const { save_file(file_name, stylesheet_url(library->get_folder())); }

void ConfigSummary::save_file(const StrAsc& file_name, const StrAsc& stylesheet_href) const
{
    Xml::Element root{StrUni()};
    write(root);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "<?xml version=\"1.0\"?>\n"
        << "<?xml-stylesheet type=\"text/xsl\" href=\"" << stylesheet_href << "\"?>\n";
    root.output(out, true, 0, false, false);
    out << "\n\n";
    if (!Platform::replace_file(file_name.view(), out.str()))
        throw Win32::OsException("Could not overwrite the file");
}

void ConfigSummary::save_file_with_stylesheet(const StrAsc& file_name) const
{
    const std::filesystem::path file(file_name.c_str());
    const std::filesystem::path stylesheet = std::filesystem::path(library->get_folder().c_str()) / "summary.xsl";
    const std::filesystem::path beside = file.parent_path() / "summary.xsl";
    std::string content;
    std::error_code same_error;
    if (Platform::read_file(stylesheet.string(), content) && !std::filesystem::equivalent(stylesheet, beside, same_error) &&
        !Platform::replace_file(beside.string(), content))
        throw std::runtime_error("Could not write the stylesheet summary.xsl beside the file");
    save_file(file_name, "summary.xsl");
}

void ConfigSummary::append_messages(const SettingsManager& manager)
{
    read_errors.insert(read_errors.end(), manager.messages.begin(), manager.messages.end());
}

SharedPtr<Setting> ConfigSummary::add_setting(uint2 identifier)
{
    auto held = std::find_if(settings.begin(), settings.end(), [identifier](const SharedPtr<Setting>& setting) {
        return setting->get_desc().get_identifier() == identifier;
    });
    if (held != settings.end())
        return *held;
    auto desc = catalog->find_setting(identifier);
    if (desc == catalog->end())
        throw std::invalid_argument("ConfigSummary::add_setting: unsupported ID");
    SharedPtr<Setting> setting(new Setting(*desc));
    // A new setting starts at its description's default, as a device's does;
    // one the description gives no readable default keeps its components'.
    setting->set_default();
    setting->set_version(major_version, minor_version);
    settings.push_back(setting);
    return setting;
}

} // namespace Tev::Tunevo
