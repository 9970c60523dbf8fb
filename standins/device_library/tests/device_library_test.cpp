// The fixture library opened as a program opens it: from the folder the
// registry names, for the user's language, reading headers only; then every
// catalogue loaded and every setting made from it.
#include "tunevo/library/library_manager.h"

#include "expression/expression_handler.h"
#include "expression/token_factory.h"
#include "foundation/file_system.h"
#include "foundation/html.h"
#include "foundation/xml.h"
#include "platform/files.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/tests/support/library_fixture.h"
#include "tunevo/settingcomp/comp_scalar.h"
#include "tunevo/settings/setting.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;
using Tev::StrAsc;

const std::string languages_folder = std::string(TEV_SOURCE_DIR) + "/standins/device_library";

class FixtureLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment.set_machine_string("TunevoLib", languages_folder + "/en");
        library = SharedPtr<LibraryManager>(new LibraryManager(LibraryManager::get_library_dir()));
    }

    DeviceDesc& model(const char* model_no)
    {
        auto found = library->find_model(model_no);
        if (found == library->end())
            throw std::runtime_error(std::string("no description of ") + model_no);
        return **found;
    }

    Testing::LibraryEnvironment environment;
    SharedPtr<LibraryManager> library;
};

std::string file_name_of(const DeviceDesc& desc)
{
    StrAsc name;
    Tev::get_name_from_file_path(name, desc.get_file_name());
    return name.to_string();
}

TEST_F(FixtureLibrary, OpensWithHeadersOnly)
{
    EXPECT_EQ(library->get_folder().to_string(), languages_folder + "/en/v2");
    std::vector<std::string> files;
    for (const auto& desc : *library) {
        files.push_back(file_name_of(*desc));
        EXPECT_EQ(desc->get_load_state(), 1) << files.back();
    }
    EXPECT_EQ(files, (std::vector<std::string>{"bz410.dd", "cm100.dd", "cm200.dd", "dk72a.dd", "dx370.dd", "every_kind.dd", "every_kind_old.dd",
                                               "galecrest.dd", "hkb300.dd", "hks410.dd", "hks835.dd", "hks970.dd", "hz731.dd", "jx250.dd",
                                               "jx263.dd", "jx263a.dd", "jx281.dd", "jx293.dd", "jx294.dd", "jx700m.dd", "kv17xpg.dd", "kv2700.dd", "kv2700x.dd", "kv36xpg.dd", "kv380.dd",
                                               "kv4700.dd", "kv560.dd", "kv640.dd", "kv690.dd", "kv830pg.dd", "kv9.dd", "lf330.dd", "lf350.dd",
                                               "mfq300a.dd", "nkp-can.dd", "nkp-sio4.dd", "nkqvw700.dd",
                                               "pv820.dd", "qs743.dd",
                                               "se100.dd", "tbxm.dd", "torvex12.dd", "torvex4.dd", "torvex7.dd",
                                               "type55_logger.dd", "type69_logger.dd", "type76_logger.dd", "type78_logger.dd", "type80_link.dd",
                                               "type92_logger.dd", "type94_logger.dd", "type96_logger.dd", "ub760.dd", "uhm400.dd",
                                               "uw450.dd", "ym580.dd", "yv310.dd", "yv520.dd", "yv580.dd", "yv581.dd", "zjm.dd", "zq100.dd"}));
    // The programs find a description by its type code: two models with one
    // code would take each other's catalogues. Only the EK100's older
    // description shares its model's code.
    std::map<uint2, std::string> by_type;
    for (const auto& desc : *library) {
        const std::string model = desc->get_model_no().to_string();
        const auto [held, fresh] = by_type.emplace(desc->get_device_type(), model);
        EXPECT_TRUE(fresh || held->second == model)
            << file_name_of(*desc) << " takes type " << desc->get_device_type() << " of " << held->second;
    }
    // The same for every description on disk, those the programs leave
    // out included: the library that ships is one name space of types.
    std::map<uint2, std::string> on_disk;
    for (const auto& entry : std::filesystem::directory_iterator(languages_folder + "/en/v2")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".dd" || name == "broken.dd" || name == "wrong-root.dd")
            continue;
        const DeviceDesc desc(StrAsc(entry.path().string().c_str()), StrAsc((languages_folder + "/en/v2").c_str()));
        const std::string model = desc.get_model_no().to_string();
        const auto [held, fresh] = on_disk.emplace(desc.get_device_type(), model);
        EXPECT_TRUE(fresh || held->second == model)
            << name << " takes type " << desc.get_device_type() << " of " << held->second;
    }
    ASSERT_EQ(library->get_read_errors().size(), 2u);
    EXPECT_EQ(library->get_read_errors()[0].to_string().rfind("\"error reading dd\",\"broken.dd\",\"XML Parsing Error", 0),
              0u)
        << library->get_read_errors()[0].to_string();
    EXPECT_EQ(library->get_read_errors()[1].to_string(),
              "\"error reading dd\",\"wrong-root.dd\",\"invalid device description tag name\"");

    // A German user has no folder of the language and keeps English.
    environment.set_user_locale("de_DE.UTF-8");
    EXPECT_EQ(LibraryManager::get_library_dir().to_string(), languages_folder + "/en/v2");
}

TEST_F(FixtureLibrary, DevicesOfEveryKind)
{
    struct Case {
        const char* model;
        const char* file;
        uint2 device_type;
        DeviceDesc::ConfigProtocol protocol;
    } cases[] = {
        {"ek100", "every_kind.dd", 200, DeviceDesc::protocol_tunevo},   // the first of the two EK100s
        {"KV2700", "kv2700.dd", 12, DeviceDesc::protocol_pelgram},
        {"KV560 Series", "kv560.dd", 7, DeviceDesc::protocol_pelgram},
        {"QS743/QS740/QS718", "qs743.dd", 50, DeviceDesc::protocol_qs7xx},
        {"CM-200", "cm200.dd", 32, DeviceDesc::protocol_at_commands},
        {"CM-100", "cm100.dd", 113, DeviceDesc::protocol_at_commands},
        {"YM580", "ym580.dd", 45, DeviceDesc::protocol_tunevo},
        {"UB760", "ub760.dd", 1, DeviceDesc::protocol_tunevo},
        {"LF330", "lf330.dd", 3, DeviceDesc::protocol_tunevo},
        {"JX263", "jx263.dd", 14, DeviceDesc::protocol_tunevo},
        {"JX281", "jx281.dd", 30, DeviceDesc::protocol_tunevo},   // the planner's JX281 family too
        {"JX263A", "jx263a.dd", 62, DeviceDesc::protocol_tunevo},
        {"JX250", "jx250.dd", 17, DeviceDesc::protocol_tunevo},
        {"DX370", "dx370.dd", 13, DeviceDesc::protocol_pelgram},
        {"JX700M", "jx700m.dd", 23, DeviceDesc::protocol_tunevo},
        {"PV820", "pv820.dd", 11, DeviceDesc::protocol_pelgram},
        {"JX293", "jx293.dd", 20, DeviceDesc::protocol_tunevo},
        {"JX294", "jx294.dd", 70, DeviceDesc::protocol_tunevo},
        {"BZ410 Series", "bz410.dd", 22, DeviceDesc::protocol_tunevo},
        {"YV520 Series", "yv520.dd", 44, DeviceDesc::protocol_tunevo},
        {"YV580", "yv580.dd", 51, DeviceDesc::protocol_tunevo},
        {"YV581", "yv581.dd", 81, DeviceDesc::protocol_tunevo},
        {"T80", "type80_link.dd", 80, DeviceDesc::protocol_tunevo},   // the planner's YV581 summaries
        {"KV640 Series", "kv640.dd", 68, DeviceDesc::protocol_pelgram},
        {"YV310", "yv310.dd", 9, DeviceDesc::protocol_tunevo},
        {"SE100", "se100.dd", 61, DeviceDesc::protocol_tunevo},
        {"T55", "type55_logger.dd", 55, DeviceDesc::protocol_tunevo},
        {"T69", "type69_logger.dd", 69, DeviceDesc::protocol_tunevo},
        {"T92", "type92_logger.dd", 92, DeviceDesc::protocol_tunevo},
        {"T96", "type96_logger.dd", 96, DeviceDesc::protocol_tunevo},
        {"KV17X-PG", "kv17xpg.dd", 6, DeviceDesc::protocol_pelgram},
        {"KV830-PG", "kv830pg.dd", 5, DeviceDesc::protocol_pelgram},
        {"HZ731 Series", "hz731.dd", 42, DeviceDesc::protocol_pelgram},
        {"LF350", "lf350.dd", 31, DeviceDesc::protocol_tunevo},
        {"NKP-CAN", "nkp-can.dd", 28, DeviceDesc::protocol_none},
        {"NKP-SIO4", "nkp-sio4.dd", 24, DeviceDesc::protocol_none},
        {"TBxM", "tbxm.dd", 25, DeviceDesc::protocol_none},
        {"DK72A", "dk72a.dd", 26, DeviceDesc::protocol_none},
        {"MFQ300A/MFQ400", "mfq300a.dd", 27, DeviceDesc::protocol_none},
        {"UHM400 Series", "uhm400.dd", 29, DeviceDesc::protocol_pelgram},
    };
    for (const Case& c : cases) {
        const DeviceDesc& desc = model(c.model);
        EXPECT_EQ(file_name_of(desc), c.file) << c.model;
        EXPECT_EQ(desc.get_device_type(), c.device_type) << c.model;
        EXPECT_EQ(desc.get_config_protocol(), c.protocol) << c.model;
        EXPECT_EQ(file_name_of(**library->find_device_type(c.device_type)), c.file) << c.model;
    }
    EXPECT_EQ(library->find_model("KV0 Series"), library->end());

    const DeviceDesc& kv2700 = model("KV2700");
    EXPECT_TRUE(Tev::file_exists(kv2700.get_connect_instructions()));
    ASSERT_EQ(kv2700.get_summaries().size(), 2u);
    EXPECT_TRUE(Tev::file_exists(kv2700.get_summaries()[0].first));
    EXPECT_EQ(kv2700.get_summaries()[1].second.to_string(), "Factory settings");
    StrAsc program, arguments;
    kv2700.get_usb_driver_command(program, arguments);
    EXPECT_NE(arguments.find("drivers\""), arguments.length()) << arguments.to_string();
    EXPECT_TRUE(Tev::file_exists(StrAsc((languages_folder + "/en/v2/summary.xsl").c_str())));

    // The YV310 takes its system through the terminal loader, which resets
    // it with the security code, and only over a serial line.
    const DeviceDesc& yv310 = model("YV310");
    EXPECT_EQ(yv310.get_os_protocol(), DeviceDesc::os_protocol_qrterm);
    EXPECT_EQ(yv310.get_os_file_name_image().to_string(), "*.os");
    EXPECT_FALSE(yv310.get_os_allow_network());
    EXPECT_TRUE(Tev::file_exists(yv310.get_os_instructions_url())) << yv310.get_os_instructions_url().to_string();
}

TEST_F(FixtureLibrary, EveryCatalogueLoadsAndEverySettingTakesItsDefault)
{
    std::set<uint4> kinds;
    for (const auto& desc : *library) {
        const std::string file = file_name_of(*desc);
        ASSERT_NO_THROW(desc->load()) << file;
        EXPECT_FALSE(desc->get_catalogs().empty()) << file;
        for (const auto& catalog : desc->get_catalogs()) {
            for (const auto& setting_desc : *catalog) {
                const std::string where =
                    file + " " + std::to_string(catalog->get_major_version()) + " " + setting_desc->get_name().to_string();
                EXPECT_FALSE(setting_desc->get_components().empty()) << where;
                for (const auto& component : setting_desc->get_components())
                    kinds.insert(component->get_component_type());
                Setting setting(setting_desc);
                if (setting_desc->get_default_value().length() != 0) {
                    EXPECT_TRUE(setting.set_default()) << where;
                    // A default fills every component of a setting that does
                    // not repeat: an empty text is a line of its own.
                    if (setting_desc->get_repeat_count() == 1) {
                        EXPECT_EQ(setting.size(), setting_desc->get_components().size()) << where;
                    }
                }
                // Its plain text reads back to the same value.
                std::ostringstream text;
                setting.format(text, false);
                Setting again(setting_desc);
                EXPECT_NO_THROW(again.read_formatted_str(StrAsc(text.str().c_str()), false)) << where << ": " << text.str();
                std::ostringstream again_text;
                again.format(again_text, false);
                EXPECT_EQ(again_text.str(), text.str()) << where;
            }
        }
    }
    // Every component kind appears somewhere.
    for (uint4 kind = 1; kind <= 25; ++kind)
        EXPECT_EQ(kinds.count(kind), 1u) << "component kind " << kind;
}

// A summary that comes with a device (its off-line settings, its factory
// settings) is what a device of its catalogue holds: every setting but
// those a device may leave out and those no summary keeps, each read as
// its description takes it.
TEST_F(FixtureLibrary, EverySummaryThatComesWithADeviceHoldsItsWholeCatalogue)
{
    std::size_t summaries = 0;
    for (const auto& desc : *library) {
        for (const auto& ref : desc->get_summaries()) {
            const std::string where = file_name_of(*desc) + " " + ref.first.to_string();
            ++summaries;
            Tev::Tunevo::ConfigSummary summary(ref.first, library);
            EXPECT_TRUE(summary.get_read_errors().empty())
                << where << ": " << (summary.get_read_errors().empty() ? "" : summary.get_read_errors().front().c_str());
            std::set<uint2> held;
            for (const auto& setting : summary.get_settings())
                held.insert(setting->get_desc().get_identifier());
            for (const auto& setting_desc : *summary.get_catalog())
                if (!setting_desc->get_ignore_not_present() && !setting_desc->get_ignore_summary()) {
                    EXPECT_EQ(held.count(setting_desc->get_identifier()), 1u)
                        << where << " lacks " << setting_desc->get_identifier() << " "
                        << setting_desc->get_name().to_string();
                }
        }
    }
    EXPECT_GT(summaries, 0u);
}

// A yes-or-no value is described as one, so that every summary says it in
// the one wording a yes-or-no value has ("True"/"False"), never as a digit:
// no component is an integer that only takes 0 and 1. The KV2700X's saved
// settings show it.
TEST_F(FixtureLibrary, EveryYesOrNoValueIsDescribedAsOneAndASummarySaysItInWords)
{
    std::vector<std::string> digits;
    for (const auto& desc : *library) {
        ASSERT_NO_THROW(desc->load()) << file_name_of(*desc);
        for (const auto& catalog : desc->get_catalogs())
            for (const auto& setting_desc : *catalog)
                for (const auto& component : setting_desc->get_components())
                    if (const auto* flag =
                            dynamic_cast<const Tev::Tunevo::SettingComp::CompScalarDesc<uint1>*>(component.get_rep());
                        flag != nullptr && flag->has_max_min() && flag->get_min_value() == 0 &&
                        flag->get_max_value() == 1)
                        digits.push_back(file_name_of(*desc) + " " + std::to_string(catalog->get_major_version()) +
                                         " " + component->get_name().to_string());
    }
    EXPECT_EQ(digits, std::vector<std::string>{});

    const DeviceDesc& kv2700x = model("KV2700X Series");
    ASSERT_FALSE(kv2700x.get_summaries().empty());
    ConfigSummary summary(kv2700x.get_summaries().front().first, library);
    Tev::Html::Document document("summary");
    summary.format_html(document);
    std::ostringstream page;
    document.get_body()->format_children(page);
    EXPECT_NE(page.str().find("<b>\nIs Router\n</b>\n</td><td>\n<pre>\nFalse\n</pre>"), std::string::npos) << page.str();
}

// A device's connection page and its description call it the same: a
// page whose heading starts with the model's number goes on as the
// description does.
TEST_F(FixtureLibrary, TheConnectionPageCallsADeviceWhatItsDescriptionDoes)
{
    const std::regex heading("<h3>([^<]*)</h3>");
    for (const auto& desc : *library) {
        const std::string page = desc->get_connect_instructions().to_string();
        const std::string description = desc->get_description().to_string();
        const std::string model = desc->get_model_no().to_string();
        if (page.empty() || description.empty() || !std::filesystem::exists(page))
            continue;
        const std::string html = Tev::Testing::read_file(page);
        std::smatch found;
        if (!std::regex_search(html, found, heading) || found[1].str().rfind(model, 0) != 0)
            continue;
        EXPECT_EQ(description.rfind(found[1].str(), 0), 0u)
            << file_name_of(*desc) << ": the page says \"" << found[1].str() << "\", the description \""
            << description << "\"";
    }
}

TEST_F(FixtureLibrary, IncludeChainRulesAndHelp)
{
    DeviceDesc& every_kind = model("EK100");
    auto catalog = every_kind.find_catalog(5);
    ASSERT_NE(catalog, every_kind.catalogs_end());
    std::vector<uint2> ids;
    for (const auto& desc : **catalog)
        ids.push_back(desc->get_identifier());
    ASSERT_GE(ids.size(), 7u);
    // Its own settings first, then the include file's, then the file that one names.
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(std::vector<uint2>(ids.end() - 7, ids.end()), (std::vector<uint2>{100, 101, 102, 103, 120, 121, 122}));

    Tev::Expression::TokenFactory factory(true);
    int rules = 0;
    for (const auto& desc : **catalog)
        for (const auto& component : desc->get_components()) {
            for (const auto& rule : component->get_validate_rules()) {
                Tev::Expression::ExpressionHandler handler(&factory);
                EXPECT_NO_THROW(handler.compile(Tev::StrUni(rule.predicate, true))) << rule.predicate.to_string();
                ++rules;
            }
            if (component->get_description_is_file()) {
                EXPECT_TRUE(Tev::file_exists(component->get_description())) << component->get_description().to_string();
            }
        }
    EXPECT_EQ(rules, 2);
    EXPECT_EQ((*(*catalog)->find_setting(122))->get_components()[0]->get_summary_value().to_string(), "(not shown)");
    EXPECT_TRUE((*(*catalog)->find_setting(5))->get_factory_only());
    EXPECT_TRUE((*(*catalog)->find_setting(1))->get_read_only());
}

TEST_F(FixtureLibrary, AtCommandMapNamesSettingsOfTheFirstCatalogue)
{
    DeviceDesc& modem = model("CM-200");
    modem.load();
    SettingCatalog& catalog = *modem.get_catalogs().front();
    std::string bytes;
    ASSERT_TRUE(Tev::Platform::read_file(modem.get_at_command_map().view(), bytes));
    Tev::Xml::Element root{Tev::StrUni()};
    Tev::IBuffStream in(bytes.data(), uint4(bytes.size()));
    root.input(in);
    EXPECT_EQ(root.get_name().to_utf8().to_string(), "at-command-map");
    Tev::Expression::TokenFactory factory(true);
    int settings = 0;
    for (const auto& child : root) {
        if (child->get_name() != Tev::StrUni(u"setting"))
            continue;
        ++settings;
        uint2 id = child->get_attr_uint2(u"id");
        EXPECT_NE(catalog.find_setting(id), catalog.end()) << id;
        for (const auto& depends : *child) {
            Tev::Expression::ExpressionHandler handler(&factory);
            EXPECT_NO_THROW(handler.compile(depends->get_cdata())) << depends->get_cdata().to_utf8().to_string();
        }
    }
    EXPECT_EQ(settings, 3);
}

TEST_F(FixtureLibrary, CataloguesTheSummaryConvertersUse)
{
    struct Case {
        uint2 device_type;
        uint1 from, to;
        std::vector<uint2> ids;   // in both catalogues
    } cases[] = {
        {1, 2, 3, {3}},
        {3, 2, 3, {2}},
        {12, 4, 5, {56, 57}},
        {14, 8, 7, {0, 1, 6}},
        {22, 0, 1, {3, 6, 8, 10, 11, 13}},
        {44, 1, 2, {5, 8, 59}},
    };
    for (const Case& c : cases) {
        DeviceDesc& desc = **library->find_device_type(c.device_type);
        for (uint1 major : {c.from, c.to}) {
            auto catalog = desc.find_catalog(major);
            ASSERT_NE(catalog, desc.catalogs_end()) << c.device_type << " " << int(major);
            for (uint2 id : c.ids)
                EXPECT_NE((*catalog)->find_setting(id), (*catalog)->end()) << c.device_type << " " << int(major) << " " << id;
        }
    }
    // The converter of the KVx700 family walks settings of several components.
    auto kv = (*library->find_device_type(12))->find_catalog(5);
    EXPECT_EQ((*(*kv)->find_setting(56))->get_components().size(), 7u);
}

TEST_F(FixtureLibrary, CataloguesByDeviceTypeAndMajorVersion)
{
    SharedPtr<SettingCatalog> const five = library->find_catalog(55, 5);
    ASSERT_FALSE(five.is_null());
    EXPECT_EQ(five->get_major_version(), 5);
    EXPECT_EQ(library->find_catalog(55, 5).get(), five.get());
    SharedPtr<SettingCatalog> const four = library->find_catalog(55, 4);
    ASSERT_FALSE(four.is_null());
    EXPECT_NE(four.get(), five.get());

    // Absence is an empty pointer, whatever is missing.
    EXPECT_TRUE(library->find_catalog(55, 3).is_null());
    EXPECT_TRUE(library->find_catalog(4321, 5).is_null());
}

TEST_F(FixtureLibrary, UsbDriversAreNotInstalledHere)
{
    const DeviceDesc& type55 = model("T55");
    StrAsc program, arguments;
    type55.get_usb_driver_command(program, arguments);
    std::string const args = arguments.to_string();
    // One quoted "/PATH" argument per driver folder, in the installer's form.
    EXPECT_NE(args.find("\\en\\v2\\drivers\" /PATH \""), std::string::npos) << args;
    EXPECT_NE(args.find("\\en\\v2\\drivers\\serial\""), std::string::npos) << args;
    EXPECT_EQ(std::count(args.begin(), args.end(), '"'), 4) << args;

    // Nothing is started: the answer says why, at once.
    EXPECT_EQ(type55.install_usb_driver().to_string(), "not needed on this platform");
}

} // namespace
