/*
 * Checks device descriptions by writing small XML files to a test folder and reading them back
 * through DeviceDesc. Constructing one reads the header only and leaves the load state at 1;
 * load() or the first catalogue lookup reads the file again for the catalogues and moves the state
 * to 2. The tests therefore look at values before and after that step, and change or remove files
 * between the two to show which of them touches the disk.
 */
#include "tunevo/library/device_desc.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/tests/support/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;
using Tev::StrAsc;

// The tests share this way of making descriptions but no data: GoogleTest builds a new fixture,
// and with it a new folder member, for each test.
class DeviceDescriptions : public ::testing::Test {
protected:
    // The description of that text, written to the file name in the test's folder.
    SharedPtr<DeviceDesc> read(const std::string& xml, const std::string& name = "model.dd")
    {
        // A second call with the same name replaces the file. A description made earlier keeps its
        // header but would load the new text, so a test that still has to load an older one gives
        // the later file another name.
        dir.write(name, xml);
        return SharedPtr<DeviceDesc>(new DeviceDesc(path(name), folder()));
    }
    StrAsc folder() const { return StrAsc(dir.str().c_str()); }
    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }
    std::string under(const std::string& name) const { return (dir / name).string(); }

    // Gives the text of the error that the header read throws, or "read" when it throws none. No
    // expected text in ReadErrors begins with "read", so a description that is wrongly accepted
    // fails the comparison there. Errors of the full load do not show up here, because load() is
    // not called.
    std::string error_of(const std::string& xml)
    {
        try {
            read(xml);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "read";
    }

    Testing::LibraryEnvironment environment;
    Tev::Testing::TempDir dir;
};

// Fixes the values a description has when its attributes are left out. The flags do not share one
// default: supports-defaults, offline-defaults, the settings editor and the terminal are on unless
// switched off, while the other flags checked here are off.
TEST_F(DeviceDescriptions, OnlyModelAndTypeGiveEveryDefault)
{
    auto desc = read("<device-description model-no='KV2700' device-type='12'>"
                     "<setting-catalog major-version='1'><setting id='1' name='A'/></setting-catalog>"
                     "</device-description>");
    const DeviceDesc& d = *desc;
    EXPECT_EQ(d.get_model_no().to_string(), "KV2700");
    EXPECT_EQ(d.get_device_type(), 12);
    // The present model number stays empty when it is not given, so a caller has to fall back to
    // the model number itself; the category on the next line has already taken the model number.
    EXPECT_EQ(d.get_present_model_no().to_string(), "");
    EXPECT_EQ(d.get_category().to_string(), "KV2700");
    EXPECT_EQ(d.get_connect_instructions().to_string(), "");
    EXPECT_EQ(d.get_connect_instructions_noip().to_string(), "");
    EXPECT_EQ(d.get_config_baud_rate(), 9600);
    EXPECT_FALSE(d.get_force_baud_rate());
    EXPECT_FALSE(d.get_exclude());
    EXPECT_EQ(d.get_config_protocol(), DeviceDesc::protocol_tunevo);
    EXPECT_EQ(d.get_at_command_map().to_string(), "");
    EXPECT_EQ(d.get_os_protocol(), DeviceDesc::os_protocol_none);
    EXPECT_EQ(d.get_os_baud_rate(), 0u);
    EXPECT_FALSE(d.get_has_srecord());
    EXPECT_FALSE(d.get_should_confirm());
    EXPECT_EQ(d.get_refresh_interval(), 0u);
    EXPECT_EQ(d.get_session_start_retries(), 375u);
    EXPECT_EQ(d.get_session_start_timeout(), 40u);
    EXPECT_TRUE(d.get_summaries().empty());
    EXPECT_TRUE(d.get_supports_defaults());
    EXPECT_FALSE(d.get_network_config());
    EXPECT_EQ(d.get_discovery_udp_port(), 6785);
    EXPECT_FALSE(d.get_os_allow_network());
    EXPECT_FALSE(d.get_supports_encryption());
    EXPECT_FALSE(d.get_supports_pelgram_encryption());
    EXPECT_TRUE(d.get_offline_defaults());
    EXPECT_TRUE(d.get_supports_editor());
    EXPECT_TRUE(d.get_supports_terminal());
    EXPECT_FALSE(d.get_factory_only());
    EXPECT_TRUE(d.get_usb_driver_infs().empty());
    EXPECT_EQ(d.get_factory_defaults_button().length(), 0u);
    // Only the title is compared, so the rest of the default message may change without failing
    // this test.
    EXPECT_NE(d.get_apply_message().to_utf8().find("<title>Confirm Settings Apply</title>"), Tev::StrAsc::npos);
    EXPECT_EQ(d.get_file_name().to_string(), under("model.dd"));
    // The file has a catalogue, yet none is listed before load(): the header read does not collect
    // them.
    EXPECT_EQ(d.get_load_state(), 1);
    EXPECT_TRUE(d.get_catalogs().empty());
    desc->load();
    EXPECT_EQ(d.get_load_state(), 2);
    EXPECT_EQ(d.get_catalogs().size(), 1u);

    // Without "device-type" the type is 0.
    EXPECT_EQ(read("<device-description model-no='X'/>")->get_device_type(), 0);

    // A byte-order mark before the declaration is no error, for the header nor for the full load.
    auto marked = read("\xEF\xBB\xBF<?xml version='1.0'?><device-description model-no='B'>"
                       "<setting-catalog major-version='1'/></device-description>",
                       "marked.dd");
    EXPECT_EQ(marked->get_model_no().to_string(), "B");
    // This lookup makes the full load happen, so the mark at the start of the file is met a second
    // time, by the other read.
    auto catalog = marked->find_catalog(1);
    EXPECT_NE(catalog, marked->catalogs_end());
}

// Gives the header's attributes values that differ from the defaults where it can, so that one
// which is not read shows up. Names and keywords in mixed case, such as MODEL-NO, TRUE and
// SRecord+USB, show that case does not matter, and the attribute "unknown" shows that one the
// reader does not know is no error.
TEST_F(DeviceDescriptions, EveryAttributeAndHeaderElement)
{
    // These files must exist before the header is read, because a summary whose file is missing is
    // dropped at that point.
    dir.write("summaries/default.xml", "<device-config/>");
    dir.write("summaries/alt1.xml", "<device-config/>");
    auto desc = read(
        "<?xml version='1.0'?>\n<!-- a header of every kind -->\n"
        "<Device-Description MODEL-NO='KV2700' present-model-no='KV2700 Series' device-type='65535' "
        "description='A logger' category='Loggers' icon='kv.png' factory-only='true' exclude='1' "
        "config-protocol='AT-Commands' config-baud-rate='-115200' force-baud-rate='TRUE' at-command-map='map.xml' "
        "connect-instructions='connect.html' refresh-interval='5000' session-start-retries='-1' "
        "session-start-timeout='99' default-summary='summaries/default.xml' supports-defaults='0' "
        "factory-defaults-button='Werkseinstellung &#x2713;' network-config='7' network-config-password-title='Pass' "
        "discovery-udp-port='6786' supports-encryption='true' supports-pelgram-encryption='true' "
        "offline-defaults='false' supports-settings-editor='false' supports-terminal='false' unknown='x'>"
        "<os-config protocol='SRecord+USB' baud-rate='115200' instructions-url='os.html' "
        "file-name-image='*.obj' allow-network='true'>"
        "<srecord model-no='KV27' model-address='4096' os-sig-address='8192' should-confirm='false'/>"
        "<os-admonition>Keep the power on</os-admonition></os-config>"
        "<usb-driver inf='drivers/a.inf'/><usb-driver inf='drivers/b.inf'/>"
        "<alternative-summaries><alternative file='summaries/none.xml' description='Missing'/>"
        "<alternative file='summaries/alt1.xml' description='First'/>"
        "<alternative description='Same file'/></alternative-summaries>"
        "<apply-message><![CDATA[<p>Apply?</p>]]></apply-message>"
        "<setting-catalog major-version='1'/></Device-Description>");
    const DeviceDesc& d = *desc;
    EXPECT_EQ(d.get_model_no().to_string(), "KV2700");
    EXPECT_EQ(d.get_present_model_no().to_string(), "KV2700 Series");
    // 65535 is the largest type that fits 16 bits; ReadErrors shows that 65536 is refused.
    EXPECT_EQ(d.get_device_type(), 65535);
    EXPECT_EQ(d.get_description().to_string(), "A logger");
    EXPECT_EQ(d.get_category().to_string(), "Loggers");
    // Neither this icon nor map.xml, connect.html or os.html is ever written: such paths are
    // joined to the folder without asking whether the file exists, unlike the summaries.
    EXPECT_EQ(d.get_icon().to_string(), under("kv.png"));
    EXPECT_TRUE(d.get_factory_only());
    EXPECT_TRUE(d.get_exclude());
    EXPECT_EQ(d.get_config_protocol(), DeviceDesc::protocol_at_commands);
    EXPECT_EQ(d.get_config_baud_rate(), -115200);
    EXPECT_TRUE(d.get_force_baud_rate());
    EXPECT_EQ(d.get_at_command_map().to_string(), under("map.xml"));
    EXPECT_EQ(d.get_connect_instructions().to_string(), under("connect.html"));
    // No attribute of its own is given for this one, so it takes the ordinary connect
    // instructions.
    EXPECT_EQ(d.get_connect_instructions_noip().to_string(), under("connect.html"));
    EXPECT_EQ(d.get_refresh_interval(), 5000u);
    // A negative number is taken into the unsigned field by wrapping: -1 becomes 4294967296 - 1.
    EXPECT_EQ(d.get_session_start_retries(), 4294967295u);
    EXPECT_EQ(d.get_session_start_timeout(), 99u);
    EXPECT_FALSE(d.get_supports_defaults());
    EXPECT_EQ(d.get_factory_defaults_button().to_utf8().to_string(), "Werkseinstellung \u2713");
    // The attribute is "7": a number other than 0 counts as true.
    EXPECT_TRUE(d.get_network_config());
    EXPECT_EQ(d.get_network_config_password_title().to_string(), "Pass");
    EXPECT_EQ(d.get_discovery_udp_port(), 6786);
    EXPECT_TRUE(d.get_supports_encryption());
    EXPECT_TRUE(d.get_supports_pelgram_encryption());
    EXPECT_FALSE(d.get_offline_defaults());
    EXPECT_FALSE(d.get_supports_editor());
    EXPECT_FALSE(d.get_supports_terminal());
    EXPECT_EQ(d.get_os_protocol(), DeviceDesc::os_protocol_srecord_usb);
    EXPECT_EQ(d.get_os_baud_rate(), 115200u);
    EXPECT_EQ(d.get_os_instructions_url().to_string(), under("os.html"));
    // This is a file pattern and not a path, so the folder is not put before it.
    EXPECT_EQ(d.get_os_file_name_image().to_string(), "*.obj");
    EXPECT_TRUE(d.get_os_allow_network());
    EXPECT_TRUE(d.get_has_srecord());
    EXPECT_EQ(d.get_srecord_model_no().to_string(), "KV27");
    EXPECT_EQ(d.get_model_address(), 4096u);
    EXPECT_EQ(d.get_os_sig_address(), 8192u);
    EXPECT_FALSE(d.get_should_confirm());
    EXPECT_EQ(d.get_os_admonition().to_string(), "Keep the power on");
    ASSERT_EQ(d.get_usb_driver_infs().size(), 2u);
    // Driver paths stay as written; the folder is added only when get_usb_driver_command composes
    // its text.
    EXPECT_EQ(d.get_usb_driver_infs()[1].to_string(), "drivers/b.inf");
    // Summaries that exist, in order; an alternative without a file keeps the one before it.
    ASSERT_EQ(d.get_summaries().size(), 3u);
    // Four summaries are named and three remain: default.xml, then none.xml is dropped as missing,
    // then alt1.xml, then the entry without a file, which takes alt1.xml again under its own
    // description.
    EXPECT_EQ(d.get_summaries()[0].first.to_string(), under("summaries/default.xml"));
    EXPECT_EQ(d.get_summaries()[0].second.to_string(), "");
    EXPECT_EQ(d.get_summaries()[1].second.to_string(), "First");
    EXPECT_EQ(d.get_summaries()[2].first.to_string(), under("summaries/alt1.xml"));
    EXPECT_EQ(d.get_summaries()[2].second.to_string(), "Same file");
    EXPECT_EQ(d.get_apply_message().to_utf8().to_string(), "<p>Apply?</p>");
}

// Covers the protocol keywords and what an unknown one gives. The two kinds differ: the unknown
// configuration protocol "serial" falls back to the Tunevo protocol, while the unknown operating
// system protocol "floppy" gives none.
TEST_F(DeviceDescriptions, KeywordsAndPlacement)
{
    struct Case {
        const char* attributes;
        DeviceDesc::ConfigProtocol config;
        DeviceDesc::OsProtocol os;
    } cases[] = {
        {"CONFIG-PROTOCOL='Pelgram'", DeviceDesc::protocol_pelgram, DeviceDesc::os_protocol_none},
        {"config-protocol='qs7xx'", DeviceDesc::protocol_qs7xx, DeviceDesc::os_protocol_none},
        {"config-protocol='none'", DeviceDesc::protocol_none, DeviceDesc::os_protocol_none},
        {"config-protocol='serial'", DeviceDesc::protocol_tunevo, DeviceDesc::os_protocol_none},
    };
    // These descriptions have neither model number nor type, which the header read accepts.
    for (const Case& c : cases) {
        auto desc = read(std::string("<device-description ") + c.attributes + "/>");
        EXPECT_EQ(desc->get_config_protocol(), c.config) << c.attributes;
    }
    const std::pair<const char*, DeviceDesc::OsProtocol> os_cases[] = {
        {"qrterm", DeviceDesc::os_protocol_qrterm},
        {"QROS", DeviceDesc::os_protocol_qros},
        {"srecord", DeviceDesc::os_protocol_srecord},
        {"simplified-srecord", DeviceDesc::os_protocol_simplified_srecord},
        {"Tunevo", DeviceDesc::os_protocol_tunevo},
        {"dk72a", DeviceDesc::os_protocol_dk72a},
        {"floppy", DeviceDesc::os_protocol_none},
    };
    for (const auto& [keyword, os] : os_cases) {
        auto desc = read(std::string("<device-description><os-config protocol='") + keyword + "'/></device-description>");
        EXPECT_EQ(desc->get_os_protocol(), os) << keyword;
    }

    // Header elements after the first catalogue are not read; the full load
    // sees an apply message wherever it stands.
    auto desc = read("<device-description model-no='M'><setting-catalog major-version='2'/>"
                     "<os-config protocol='qros'/><apply-message>Late</apply-message>"
                     "<setting-catalog major-version='3'/></device-description>");
    EXPECT_EQ(desc->get_os_protocol(), DeviceDesc::os_protocol_none);
    EXPECT_NE(desc->get_apply_message().to_utf8().find("Confirm Settings Apply"), Tev::StrAsc::npos);
    // No catalogue has version 4, but the search must load the file to find that out, so the state
    // is 2 afterwards. The result is stored first so that the end it is compared with belongs to
    // the filled list.
    auto found = desc->find_catalog(4);
    EXPECT_EQ(found, desc->catalogs_end());
    EXPECT_EQ(desc->get_load_state(), 2);
    EXPECT_EQ(desc->get_apply_message().to_utf8().to_string(), "Late");
    ASSERT_NE(desc->find_catalog(3), desc->catalogs_end());
    EXPECT_EQ((*desc->find_catalog(3))->get_major_version(), 3);
    // Still none after the full load: of the two late header elements only the apply message is
    // picked up by it.
    EXPECT_EQ(desc->get_os_protocol(), DeviceDesc::os_protocol_none);
}

// The text breaks off inside the first catalogue and is not well formed, so the constructor can
// succeed only if it stops at that catalogue's start tag. A fault further down thus appears on
// load(), not when the library is listed.
TEST_F(DeviceDescriptions, TheHeaderReadStopsAtTheFirstCatalogue)
{
    // What follows the first catalogue's start tag is read only by the full load.
    auto desc = read("<device-description model-no='M' device-type='3'><setting-catalog major-version='1'>"
                     "<setting id='1' name='A'> <<< not XML");
    EXPECT_EQ(desc->get_device_type(), 3);
    EXPECT_THROW(desc->load(), Tev::Xml::ParsingError);
    // A load that throws does not advance the state, so a later call tries again.
    EXPECT_EQ(desc->get_load_state(), 1);
}

// Separates the kinds of header failure by the start of their text: a wrong root tag, a value that
// does not convert, and XML that is cut off, mismatched or empty.
TEST_F(DeviceDescriptions, ReadErrors)
{
    struct Case {
        const char* xml;
        const char* error;   // the start of the error's text
    } cases[] = {
        {"<device-config model-no='M'/>", "invalid device description tag name"},
        {"<device-description device-type='twelve'/>", "value conversion error"},
        {"<device-description device-type='65536'/>", "value conversion error"},
        {"<device-description exclude='maybe'/>", "value conversion error"},
        {"<device-description><os-config baud-rate='fast'/></device-description>", "value conversion error"},
        {"<device-description model-no='M'", "XML Parsing Error"},
        {"<device-description model-no='M'><os-config>", "XML Parsing Error"},
        {"<device-description model-no='M'></device>", "XML Parsing Error"},
        {"", "XML Parsing Error"},
    };
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // exactly when the text begins with the expected words; details after them are free to vary.
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.xml).rfind(c.error, 0), 0u) << c.xml << ": " << error_of(c.xml);
    // Numbers and booleans the header takes.
    auto desc = read("<device-description device-type=' 7 units' exclude='2' force-baud-rate='0' "
                     "session-start-timeout='-2'/>");
    // From " 7 units" the leading blank and the trailing text are ignored and 7 is read, whereas
    // "twelve" above has no digits to start with and fails.
    EXPECT_EQ(desc->get_device_type(), 7);
    EXPECT_TRUE(desc->get_exclude());
    EXPECT_FALSE(desc->get_force_baud_rate());
    // The text is "-2", which wraps to 4294967296 - 2.
    EXPECT_EQ(desc->get_session_start_timeout(), 4294967294u);

    try {
        // Nothing was written under this name, so the constructor itself must throw. The try block
        // is there to check the text as well as the type of the error.
        DeviceDesc missing(path("missing.dd"), folder());
        ADD_FAILURE() << "a missing file was read";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to read a device description file", 0), 0u) << e.what();
    }
}

// Loading is all or nothing: either the complete list of catalogues is there, or none and the
// state is still 1.
TEST_F(DeviceDescriptions, AFailedLoadKeepsNothingAndMayBeTriedAgain)
{
    // The first catalogue is good and the second names an include file that does not exist yet, so
    // the failure comes after one catalogue could already be read.
    auto desc = read("<device-description model-no='M'><setting-catalog major-version='1'><setting id='1' name='A'/>"
                     "</setting-catalog><setting-catalog major-version='2'><include href='more.xml'/>"
                     "</setting-catalog></device-description>");
    EXPECT_THROW(desc->load(), Tev::Win32::OsException);
    EXPECT_EQ(desc->get_load_state(), 1);
    // Catalogue 1 must not be left behind, or a second attempt would list it twice.
    EXPECT_TRUE(desc->get_catalogs().empty());

    dir.write("more.xml", "<settings-include><setting id='2' name='B'/></settings-include>");
    // With the include file in place, this lookup repeats the load that failed above.
    ASSERT_NE(desc->find_catalog(2), desc->catalogs_end());
    EXPECT_EQ(desc->get_catalogs().size(), 2u);
    // The element of catalogue 2 holds no setting of its own, so this one came from more.xml.
    EXPECT_EQ((*desc->find_catalog(2))->size(), 1u);
    // Loaded once: the file is not read again.
    std::filesystem::remove(dir / "model.dd");
    EXPECT_NO_THROW(desc->load());

    // The header is read while the file exists and the file is removed before the load, so the
    // error must come from load(), which has its own text.
    auto gone = read("<device-description model-no='M'/>", "gone.dd");
    std::filesystem::remove(dir / "gone.dd");
    try {
        gone->load();
        ADD_FAILURE() << "a missing file was loaded";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("failed to load the device description file", 0), 0u) << e.what();
    }
}

// Checks the command as text only; nothing is started, and the installer and the driver files need
// not exist.
TEST_F(DeviceDescriptions, UsbDriverCommandIsComposedAsText)
{
    auto desc = read("<device-description model-no='M'><usb-driver inf='drivers/usb/a.inf'/>"
                     "<usb-driver inf='DRIVERS\\usb\\b.inf'/><usb-driver inf='other/c.inf'/></device-description>");
    std::string folder_text = dir.str();
    // The composed arguments use backslashes throughout, so the expected folder is brought to that
    // form first.
    for (char& c : folder_text)
        if (c == '/')
            c = '\\';

    // Both strings start with old text to show that the call replaces them and does not append.
    StrAsc program("stale"), arguments("stale");
    environment.set_machine_string("CommonDir", "c:\\Quorrel\\common");
    desc->get_usb_driver_command(program, arguments);
    EXPECT_EQ(program.to_string(), "c:\\Quorrel\\common\\dpinst_x86.exe");
    // One folder for the two drivers that share it (without regard to case).
    EXPECT_EQ(arguments.to_string(),
              "/PATH \"" + folder_text + "\\drivers\\usb\" /PATH \"" + folder_text + "\\other\"");

    // Without the registry value: beside the program's folder.
    environment.set_machine_string("CommonDir", "");
    desc->get_usb_driver_command(program, arguments);
    StrAsc program_dir, parent;
    // Where the test program runs differs from machine to machine, so the expected folder is
    // worked out from the program's own.
    Tev::get_program_dir(program_dir);
    Tev::get_path_from_file_path(parent, program_dir);
    EXPECT_EQ(program.to_string(), parent.to_string() + "/dpinst_x86.exe");

    auto plain = read("<device-description model-no='N'/>", "plain.dd");
    plain->get_usb_driver_command(program, arguments);
    EXPECT_EQ(program.to_string(), parent.to_string() + "/dpinst_x86.exe");
    // The arguments held two paths from the call before; a description without drivers must empty
    // them, though it still gets the program's path.
    EXPECT_EQ(arguments.to_string(), "");
}

} // namespace
