/*
 * Fills a DeviceDesc from its XML file in two passes over the same file. The constructor streams
 * the text through the state machine in read, which passes the attributes of the larger elements
 * to one setter each, stops at the first setting catalogue and then fills in fallbacks. load
 * parses the file again as a tree and takes only the catalogues and the apply message from it.
 * load_state ties the passes together: find_catalog calls load each time, and load returns at once
 * when the state is 2.
 */
#include "tunevo/library/device_desc.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/registry_manager.h"
#include "foundation/text_helpers.h"
#include "foundation/xml.h"
#include "foundation/xml_event_parser.h"
#include "platform/files.h"
#include "tunevo/settings/settings_manager_strings.h"

#include <cstdio>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace Tev::Tunevo {

namespace {

// Reads an open file in blocks, so the header reader takes only the start of
// a large description.
class FileInBuf : public std::streambuf {
public:
    explicit FileInBuf(std::FILE* file) : file(file) {}

protected:
    // Runs when the stream has used up the block. A count of 0, at the end of the file or on a
    // read error, ends the stream. The first byte is returned but not consumed, and to_int_type
    // keeps a byte of 0xFF distinct from eof.
    int_type underflow() override
    {
        std::size_t count = std::fread(block, 1, sizeof block, file);
        if (count == 0)
            return traits_type::eof();
        setg(block, block, block + count);
        return traits_type::to_int_type(block[0]);
    }

private:
    // Borrowed: the DeviceDesc constructor holds the file, which has to stay open as long as this
    // buffer is read.
    std::FILE* file;
    char block[16384];
};

template <typename Value>
struct Keyword {
    const char16_t* text;
    Value value;
};

// The value of a keyword (without regard to case); other texts leave it as it was.
template <typename Value, std::size_t N>
void set_from_keyword(Value& member, const StrUni& text, const Keyword<Value> (&keywords)[N])
{
    // The first matching row wins. N comes from the table itself, so a new keyword needs only a
    // new row.
    for (const auto& keyword : keywords)
        if (text == StrUni(keyword.text)) {
            member = keyword.value;
            return;
        }
}

// A text not listed here leaves config_protocol at its initial value, protocol_tunevo.
const Keyword<DeviceDesc::ConfigProtocol> config_protocols[] = {
    {u"tunevo", DeviceDesc::protocol_tunevo},
    {u"pelgram", DeviceDesc::protocol_pelgram},
    {u"qs7xx", DeviceDesc::protocol_qs7xx},
    {u"at-commands", DeviceDesc::protocol_at_commands},
    {u"none", DeviceDesc::protocol_none},
};

// No keyword yields os_protocol_none; that value remains when the attribute is absent or its text
// is not listed.
const Keyword<DeviceDesc::OsProtocol> os_protocols[] = {
    {u"qrterm", DeviceDesc::os_protocol_qrterm},
    {u"qros", DeviceDesc::os_protocol_qros},
    {u"srecord", DeviceDesc::os_protocol_srecord},
    {u"simplified-srecord", DeviceDesc::os_protocol_simplified_srecord},
    {u"tunevo", DeviceDesc::os_protocol_tunevo},
    {u"srecord+usb", DeviceDesc::os_protocol_srecord_usb},
    {u"dk72a", DeviceDesc::os_protocol_dk72a},
};

// Uses the same StrUni comparison as set_from_keyword, so element and attribute names match by the
// same rule as keywords.
bool is(const StrUni& name, const char16_t* wanted) { return name == StrUni(wanted); }

// Takes whatever value the parser holds at the moment: an attribute's value during an attribute
// event, or the element's text when read at its end event.
StrAsc utf8(const Xml::EventParser& parser) { return parser.get_value().to_utf8(); }

} // namespace

DeviceDesc::DeviceDesc(const StrAsc& file_name, const StrAsc& folder) : folder(folder), file_name(file_name)
{
    FilePtr file(open_file(file_name, StrAsc("rb")));
    if (!file)
        throw Win32::OsException("Unable to read a device description file");
    // The order of these declarations matters: locals are destroyed in reverse, so the stream and
    // its buffer go before the file they point to.
    FileInBuf buffer(file.get());
    std::istream in(&buffer);
    read(in);
}

StrAsc DeviceDesc::path_under_folder(const StrUni& text) const { return join_path({folder, text.to_utf8()}); }

// Summaries whose file is absent are dropped without an error. The check is made once, during the
// header read, so a file added later does not appear in this object.
void DeviceDesc::add_summary_if_present(const StrAsc& path, const StrAsc& summary_description)
{
    if (file_exists(path))
        summaries.emplace_back(path, summary_description);
}

// Called once for each attribute of the root element, in file order. A name that matches no branch
// is ignored, so a file may carry further attributes. A conversion error passes through read and
// makes the constructor fail.
void DeviceDesc::set_root_attribute(const StrUni& name, const Xml::EventParser& parser)
{
    if (is(name, u"model-no"))
        model_no = utf8(parser);
    else if (is(name, u"present-model-no"))
        present_model_no = utf8(parser);
    else if (is(name, u"device-type"))
        device_type = parser.get_value_uint2();
    else if (is(name, u"description"))
        description = utf8(parser);
    else if (is(name, u"category"))
        category = utf8(parser);
    else if (is(name, u"icon"))
        icon = path_under_folder(parser.get_value());
    else if (is(name, u"factory-only"))
        factory_only = parser.get_value_bool();
    else if (is(name, u"exclude"))
        exclude = parser.get_value_bool();
    else if (is(name, u"config-protocol"))
        set_from_keyword(config_protocol, parser.get_value(), config_protocols);
    else if (is(name, u"config-baud-rate")) {
        // A file that states 9600 and one that states nothing both end with 9600; the flag is what
        // tells them apart.
        config_baud_rate = parser.get_value_int4();
        config_baud_rate_given = true;
    }
    else if (is(name, u"force-baud-rate"))
        force_baud_rate = parser.get_value_bool();
    else if (is(name, u"at-command-map"))
        at_command_map = path_under_folder(parser.get_value());
    else if (is(name, u"connect-instructions"))
        connect_instructions = path_under_folder(parser.get_value());
    else if (is(name, u"connect-instructions-noip"))
        connect_instructions_noip = path_under_folder(parser.get_value());
    else if (is(name, u"refresh-interval"))
        refresh_interval = parser.get_value_uint4();
    else if (is(name, u"session-start-retries"))
        session_start_retries = parser.get_value_uint4();
    else if (is(name, u"session-start-timeout"))
        session_start_timeout = parser.get_value_uint4();
    else if (is(name, u"default-summary"))
        add_summary_if_present(path_under_folder(parser.get_value()), StrAsc());
    else if (is(name, u"supports-defaults"))
        supports_defaults = parser.get_value_bool();
    else if (is(name, u"factory-defaults-button"))
        factory_defaults_button = parser.get_value();
    else if (is(name, u"network-config"))
        network_config = parser.get_value_bool();
    else if (is(name, u"network-config-password-title"))
        network_config_password_title = utf8(parser);
    else if (is(name, u"discovery-udp-port"))
        discovery_udp_port = parser.get_value_uint2();
    else if (is(name, u"supports-encryption"))
        supports_encryption = parser.get_value_bool();
    else if (is(name, u"supports-pelgram-encryption"))
        supports_pelgram_encryption = parser.get_value_bool();
    else if (is(name, u"offline-defaults"))
        offline_defaults = parser.get_value_bool();
    else if (is(name, u"supports-settings-editor"))
        supports_editor = parser.get_value_bool();
    else if (is(name, u"supports-terminal"))
        supports_terminal = parser.get_value_bool();
}

// Handles the attributes of os-config itself. Those of the srecord element inside it go to
// set_srecord_attribute.
void DeviceDesc::set_os_attribute(const StrUni& name, const Xml::EventParser& parser)
{
    if (is(name, u"protocol"))
        set_from_keyword(os_protocol, parser.get_value(), os_protocols);
    else if (is(name, u"baud-rate"))
        os_baud_rate = parser.get_value_uint4();
    else if (is(name, u"instructions-url"))
        os_instructions_url = path_under_folder(parser.get_value());
    else if (is(name, u"file-name-image"))
        os_file_name_image = utf8(parser);
    else if (is(name, u"allow-network"))
        os_allow_network = parser.get_value_bool();
}

// Kept apart from the root's setter because both elements have a "model-no": here it fills
// srecord_model_no and leaves the device's own model_no alone.
void DeviceDesc::set_srecord_attribute(const StrUni& name, const Xml::EventParser& parser)
{
    if (is(name, u"model-no"))
        srecord_model_no = utf8(parser);
    else if (is(name, u"model-address"))
        model_address = parser.get_value_uint4();
    else if (is(name, u"os-sig-address"))
        os_sig_address = parser.get_value_uint4();
    else if (is(name, u"should-confirm"))
        should_confirm = parser.get_value_bool();
}

// Pulls one event at a time and interprets it by the current state. Events that a state does not
// mention are skipped. Header elements have to stand before the first setting-catalog to be seen,
// since reading ends there; of what follows, load later picks up only catalogues and apply
// messages.
void DeviceDesc::read(std::istream& in)
{
    enum State {
        state_start,
        state_root,           // the root's attributes
        state_child,          // between the root's children
        state_os_config,
        state_srecord,
        state_os_admonition,
        state_usb_driver,
        state_alternatives,
        state_alternative,
        state_apply_message,
        state_done,
    };
    State state = state_start;
    Xml::EventParser parser;
    // Declared outside the loop because their values have to survive from one alternative element
    // to the next.
    StrAsc alternative_file, alternative_description;
    while (state != state_done) {
        int event = parser.parse_next(in);
        const StrUni& element = parser.get_element_name();
        // Tested before the switch so that break leaves the loop. This is the way out for a file
        // that has no catalogue.
        if (event == Xml::EventParser::event_end_document)
            break;
        switch (state) {
        case state_start:
            if (event == Xml::EventParser::event_start_element) {
                if (!is(element, u"device-description"))
                    throw std::invalid_argument("invalid device description tag name");
                state = state_root;
            }
            break;
        case state_root:
        case state_child:
            // Only state_root accepts attributes. Once a child has started, the attributes of an
            // unlisted child also arrive here, in state_child, and a "model-no" among them must
            // not replace the root's.
            if (event == Xml::EventParser::event_attribute && state == state_root) {
                set_root_attribute(parser.get_attribute_name(), parser);
            } else if (event == Xml::EventParser::event_start_element) {
                // The default for an element not named below: it is passed over, and the root's
                // attributes are finished either way.
                state = state_child;
                if (is(element, u"os-config"))
                    state = state_os_config;
                else if (is(element, u"usb-driver"))
                    state = state_usb_driver;
                else if (is(element, u"alternative-summaries"))
                    state = state_alternatives;
                else if (is(element, u"apply-message"))
                    state = state_apply_message;
                else if (is(element, u"setting-catalog"))
                    state = state_done;
            }
            break;
        case state_os_config:
            if (event == Xml::EventParser::event_attribute) {
                set_os_attribute(parser.get_attribute_name(), parser);
            } else if (event == Xml::EventParser::event_start_element) {
                if (is(element, u"srecord")) {
                    // Each srecord element starts from fresh values, so a second one inherits
                    // nothing from the first. should_confirm becomes true here unless the element
                    // says otherwise, whereas a description with no srecord keeps it false.
                    has_srecord = true;
                    should_confirm = true;
                    model_address = 0;
                    os_sig_address = 0;
                    srecord_model_no = StrAsc();
                    state = state_srecord;
                } else if (is(element, u"os-admonition")) {
                    state = state_os_admonition;
                }
            } else if (event == Xml::EventParser::event_end_element) {
                state = state_child;
            }
            break;
        case state_srecord:
            if (event == Xml::EventParser::event_attribute)
                set_srecord_attribute(parser.get_attribute_name(), parser);
            else if (event == Xml::EventParser::event_end_element)
                state = state_os_config;
            break;
        case state_os_admonition:
            // The text is taken at the end event, when the parser's value holds the element's
            // content; apply-message below is read the same way.
            if (event == Xml::EventParser::event_end_element) {
                os_admonition = utf8(parser);
                state = state_os_config;
            }
            break;
        case state_usb_driver:
            // The path is stored as written; get_usb_driver_command puts the folder in front of
            // it.
            if (event == Xml::EventParser::event_attribute && is(parser.get_attribute_name(), u"inf"))
                usb_driver_infs.push_back(utf8(parser));
            else if (event == Xml::EventParser::event_end_element)
                state = state_child;
            break;
        case state_alternatives:
            if (event == Xml::EventParser::event_start_element && is(element, u"alternative"))
                state = state_alternative;
            else if (event == Xml::EventParser::event_end_element)
                state = state_child;
            break;
        case state_alternative:
            // An alternative without "file" or "description" keeps those of the one before it.
            if (event == Xml::EventParser::event_attribute) {
                if (is(parser.get_attribute_name(), u"file"))
                    alternative_file = path_under_folder(parser.get_value());
                else if (is(parser.get_attribute_name(), u"description"))
                    alternative_description = utf8(parser);
            } else if (event == Xml::EventParser::event_end_element) {
                // For example, after file="a.xml" description="Basic", an alternative with only
                // file="b.xml" is listed as b.xml under "Basic", provided b.xml exists.
                add_summary_if_present(alternative_file, alternative_description);
                state = state_alternatives;
            }
            break;
        case state_apply_message:
            if (event == Xml::EventParser::event_end_element) {
                apply_message = parser.get_value();
                state = state_child;
            }
            break;
        case state_done:
            break;
        }
    }

    // Fallbacks wait until the loop is over, because attributes may come in any order and the
    // values they copy may be read last. The apply message has a standard text from the program's
    // strings, which load replaces only if the file has a text of its own.
    if (connect_instructions_noip.length() == 0)
        connect_instructions_noip = connect_instructions;
    if (category.length() == 0)
        category = model_no;
    if (apply_message.length() == 0)
        apply_message =
            StrUni(SettingsManagerStrings::section().get_string(SettingsManagerStrings::confirm_apply_page), true);
    load_state = 1;
}

void DeviceDesc::load()
{
    // Besides saving work, this keeps iterators from find_catalog valid, since a completed list is
    // not rebuilt.
    if (load_state == 2)
        return;
    std::string bytes;
    if (!Platform::read_file(file_name.view(), bytes))
        throw Win32::OsException("failed to load the device description file");
    Xml::Element root(u"device-description");
    IBuffStream in(bytes.data(), uint4(bytes.size()));
    root.input(in);
    // Checked again although read has checked it, because the file is opened anew and may have
    // changed since the header was read.
    if (root.get_name() != StrUni(u"device-description"))
        throw std::invalid_argument("invalid device description tag name");
    read_catalogs(root);
}

void DeviceDesc::read_catalogs(const Xml::Element& root)
{
    // Built aside and taken on success, so a failed load leaves no half list
    // behind and the next try does not add the same catalogues twice.
    catalogs_type loaded;
    // The last apply-message element overwrites earlier ones here, even if it is empty.
    StrUni loaded_apply_message;
    for (const SharedPtr<Xml::Element>& child : root) {
        if (child->get_name() == StrUni(u"setting-catalog")) {
            SharedPtr<SettingCatalog> catalog(new SettingCatalog);
            // An exception from a catalogue leaves through here before any member has changed, so
            // load_state stays 1.
            catalog->read(*child, folder);
            loaded.push_back(catalog);
        } else if (child->get_name() == StrUni(u"apply-message")) {
            loaded_apply_message = child->get_cdata();
        }
    }
    catalogs.swap(loaded);
    // This is how a message placed after the first catalogue takes effect, as the header read
    // stops before it. An empty one keeps the text already set.
    if (loaded_apply_message.length() != 0)
        apply_message = loaded_apply_message;
    load_state = 2;
}

// May throw whatever load throws. If two catalogues share a major version, the earlier one in the
// file is returned. The iterator points into this object's own list, so it must not outlive the
// description.
DeviceDesc::catalogs_type::iterator DeviceDesc::find_catalog(uint1 major_version)
{
    load();
    for (auto it = catalogs.begin(); it != catalogs.end(); ++it)
        if ((*it)->get_major_version() == major_version)
            return it;
    return catalogs.end();
}

// Both outputs are cleared first, so old contents do not mix in. With no inf paths the program is
// still set and the arguments stay empty.
void DeviceDesc::get_usb_driver_command(StrAsc& program, StrAsc& arguments) const
{
    program = StrAsc();
    arguments = StrAsc();
    StrAsc base;
    read_registry_string(base, "CommonDir", HKEY_LOCAL_MACHINE);
    // Without a "CommonDir" registry value, the folder above the program's own is used.
    if (base.length() == 0) {
        StrAsc program_dir;
        get_program_dir(program_dir);
        get_path_from_file_path(base, program_dir);
    }
    add_path_separator(base);
    program = base;
    program += is_wow64() ? "dpinst_x64.exe" : "dpinst_x86.exe";

    std::vector<StrAsc> folders;
    for (const StrAsc& inf : usb_driver_infs) {
        StrAsc path = join_path({folder, inf});
        // Descriptions may write paths with forward slashes; the search below looks only for
        // backslashes.
        path.replace("/", "\\");
        StrAsc driver_folder;
        // rfind gives the text's length when nothing is found, and the folder then stays empty.
        uint4 last = path.rfind("\\");
        if (last != path.length())
            path.sub(driver_folder, 0, last);
        bool listed = false;
        for (const StrAsc& known : folders)
            listed = listed || known == driver_folder;
        if (!listed)
            folders.push_back(driver_folder);
    }
    for (const StrAsc& driver_folder : folders) {
        if (arguments.length() != 0)
            arguments += " ";
        // The quotes keep a folder with spaces together as one argument.
        arguments += "/PATH \"";
        arguments += driver_folder;
        arguments += "\"";
    }
}

} // namespace Tev::Tunevo
