#include "foundation/protected_text.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using PlanLines = std::vector<std::string>;
namespace Xml = Tev::Xml;

// A plan with every kind of content: stations with peripherals and station
// links, inter-station links over fixed and on-demand ports, an activity,
// positions that need all their digits, notes and application data.
SharedPtr<Model> full_plan()
{
    auto model = SharedPtr<Model>::make();
    auto a = add_test_station(*model, {activity_logger_type, relay_modem_type, peripheral_type, block_device_type});
    auto b = add_test_station(*model, {pelgram_logger_type, peripheral_type});
    a->set_name("North \xC3\xA9");
    a->set_position(0.1, -12345.678901234567);
    b->set_position(1e-7, 3.0);
    a->add_link(device_at(*a, 0).get_stacks()[0], device_at(*a, 1).get_stacks()[0]);
    a->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*a, 2).get_stacks()[0]);
    b->add_link(device_at(*b, 0).make_stack(sdc_port), device_at(*b, 1).get_stacks()[0]);
    model->add_link(device_at(*a, 0).make_stack(sdc_port), device_at(*b, 0).get_stacks()[0]);
    model->add_activity(device_at(*a, 0).create_activity(device_at(*b, 0), test_activity_kind));
    device_at(*a, 0).get_todo_items()[0]->set_done(true);
    dynamic_cast<TestLayer&>(*device_at(*b, 0).get_stacks()[0]->get_members()[0]).value = 42;
    device_at(*a, 3).set_security_codes(1, 2, 65535);
    Xml::Element properties{StrUni(u"properties")};
    properties.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes")))->set_cdata(StrUni(u"line one\nline two"));
    a->read_properties(properties);
    model->get_app_info()->add_child(SharedPtr<Xml::Element>::make(StrUni(u"view")))->set_attr_str("2.5", u"zoom");
    a->get_app_info()->set_attr_str("blue", u"colour");
    device_at(*b, 0).get_app_info()->set_attr_str("x", u"mark");
    return model;
}

TEST(PlanXml, WriteReadWriteGivesTheSameText)
{
    auto model = full_plan();
    std::string first = plan_text(*model);
    EXPECT_FALSE(model->is_changed());
    // The document's form: root, CR LF, two-space indentation, no declaration.
    EXPECT_EQ(first.rfind("<plotwise ", 0), 0u);
    EXPECT_NE(first.find("\r\n  <stations>\r\n    <station "), std::string::npos);
    auto read = read_text(first);
    EXPECT_EQ(read.dropped_activities, 0u);
    EXPECT_FALSE(read.model->is_changed());
    std::string second = plan_text(*read.model);
    EXPECT_EQ(second, first);
    // Saving the same model twice moves its app-info elements: same text.
    EXPECT_EQ(plan_text(*read.model), first);

    const Station& a = *read.model->get_stations()[0];
    EXPECT_EQ(a.get_x(), 0.1);
    EXPECT_EQ(a.get_y(), -12345.678901234567);
    EXPECT_EQ(std::string(a.get_notes().c_str()), "line one\nline two");
    EXPECT_EQ(std::string(a.get_name().c_str()), "North \xC3\xA9");
    EXPECT_EQ(a.get_links().size(), 2u);
    EXPECT_EQ(read.model->get_links().size(), 1u);
    // The on-demand stacks were made again on reading and joined both ways.
    EXPECT_EQ(a.get_devices()[0]->get_stacks().size(), 3u);
    for (const auto& stack : a.get_devices()[0]->get_stacks())
        EXPECT_EQ(stack->get_join_count(), 1);
    EXPECT_EQ(dynamic_cast<TestLayer&>(*read.model->get_stations()[1]->get_devices()[0]->get_stacks()[0]->get_members()[0]).value, 42);
    // A done item keeps its time to the nanosecond; a due one writes 0.
    EXPECT_EQ(read.model->get_stations()[0]->get_devices()[0]->get_todo_items()[0]->get_completed().get_count(),
              model->get_stations()[0]->get_devices()[0]->get_todo_items()[0]->get_completed().get_count());
    EXPECT_NE(first.find("completed-date=\"0\""), std::string::npos);
    EXPECT_EQ(read.model->get_stations()[0]->get_devices()[3]->get_security_code(3), 65535u);
    // The station's own id stands twice in its links.
    std::string station_link = "station1-id=\"" + std::to_string(a.get_id()) + "\" station2-id=\"" +
                               std::to_string(a.get_id()) + "\"";
    EXPECT_NE(first.find(station_link), std::string::npos);
}

TEST(PlanXml, SameTextUnderAGermanLocale)
{
    std::string reference = plan_text(*full_plan());
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    auto read = read_text(reference);
    EXPECT_EQ(plan_text(*read.model), reference);
}

TEST(PlanXml, AnElementWithOnlyTheCountersIsAnEmptyPlan)
{
    auto read = read_text("<plotwise last-id=\"7\" last-pelgram-address=\"9\" />");
    EXPECT_TRUE(read.model->get_stations().empty());
    EXPECT_EQ(read.model->get_last_bmp1_address(), 0u);
    EXPECT_EQ(read.model->get_free_bmp1_address(), 1u);
    EXPECT_EQ(plan_text(*read.model),
              "<plotwise last-bmp1-address=\"1\" last-id=\"7\" last-pelgram-address=\"9\" model-prefix=\"\">\r\n"
              "  <stations />\r\n  <links />\r\n  <activities />\r\n  <app-info />\r\n</plotwise>");
}

TEST(PlanXml, ApplicationDataSurvivesAndIsShared)
{
    auto read = read_text("<plotwise last-id=\"3\" last-pelgram-address=\"1\"><app-info><view zoom=\"3\"/></app-info>"
                          "<stations><station id=\"1\" model-x=\"0\" model-y=\"0\"><app-info a=\"1\"/><devices>"
                          "<device id=\"2\" type=\"1004\"><app-info><mine/></app-info></device></devices>"
                          "</station></stations></plotwise>");
    Model& model = *read.model;
    EXPECT_TRUE(model.get_app_info()->find_child(StrUni(u"view")) != model.get_app_info()->end());
    model.get_app_info()->find_elem(StrUni(u"view"))->set_attr_str("4", u"zoom");
    std::string text = plan_text(model);
    EXPECT_NE(text.find("<view zoom=\"4\" />"), std::string::npos);
    EXPECT_NE(text.find("<app-info a=\"1\" />"), std::string::npos);
    EXPECT_NE(text.find("<mine />"), std::string::npos);
}

TEST(PlanXml, ReadingKeepsDuplicateAddressesAndTellsClientsAroundTheLoad)
{
    Model model;
    RecordingClient client;
    model.add_client(&client, false, 4294967295u);
    Xml::Element root{StrUni(u"plotwise")};
    std::istringstream in("<plotwise last-id=\"9\" last-pelgram-address=\"5\"><stations>"
                          "<station id=\"1\" model-x=\"0\" model-y=\"0\"><devices>"
                          "<device id=\"2\" type=\"1001\" pelgram-address=\"5\"/></devices></station>"
                          "<station id=\"3\" model-x=\"0\" model-y=\"0\"><devices>"
                          "<device id=\"4\" type=\"1001\" pelgram-address=\"5\"/></devices></station>"
                          "</stations></plotwise>");
    register_test_types();
    root.input(in);
    model.read_xml(root);
    EXPECT_EQ(client.heard, (PlanLines{"load begin", "load end"}));
    EXPECT_EQ(model.get_stations()[0]->get_devices()[0]->get_pelgram_address(), 5u);
    EXPECT_EQ(model.get_stations()[1]->get_devices()[0]->get_pelgram_address(), 5u);
    EXPECT_EQ(model.get_stations()[1]->get_model(), &model);
    model.remove_client(&client);
}

TEST(PlanXml, ActivitiesThatCannotBeMadeAreCounted)
{
    auto read = read_text("<plotwise last-id=\"9\" last-pelgram-address=\"1\"><stations>"
                          "<station id=\"1\" model-x=\"0\" model-y=\"0\"><devices>"
                          "<device id=\"2\" type=\"1005\" pelgram-address=\"2\"/>"
                          "<device id=\"3\" type=\"1004\"/></devices></station></stations><activities>"
                          "<activity source-id=\"2\" target-id=\"3\" type=\"100\" interval=\"5000\"/>"
                          "<activity source-id=\"77\" target-id=\"3\" type=\"100\" interval=\"1\"/>"
                          "<activity source-id=\"2\" target-id=\"3\" type=\"5\"/>"
                          "<activity source-id=\"3\" target-id=\"2\" type=\"100\" interval=\"1\"/>"
                          "</activities></plotwise>");
    EXPECT_EQ(read.dropped_activities, 3u);
    ASSERT_EQ(read.model->get_activities().size(), 1u);
    EXPECT_EQ(read.model->get_activities()[0]->get_interval(), 5000u);
    auto& source = dynamic_cast<TestDevice&>(*read.model->get_stations()[0]->get_devices()[0]);
    EXPECT_EQ(source.activity_events, (PlanLines{"added 100"}));
}

// The beginning of a plan with one station of a logger (2) and a peripheral (3).
const std::string plan_head = "<plotwise last-id=\"9\" last-pelgram-address=\"1\"><stations>"
                              "<station id=\"1\" name=\"North\" model-x=\"0\" model-y=\"0\"><devices>"
                              "<device id=\"2\" type=\"1001\" name=\"Logger\" pelgram-address=\"2\"/>"
                              "<device id=\"3\" type=\"1004\" name=\"Modem\"/></devices>";

// A plan of one station named North holding the device element given.
std::string plan_with_device(const std::string& device)
{
    return "<plotwise last-id=\"9\" last-pelgram-address=\"1\"><stations><station id=\"1\" name=\"North\" "
           "model-x=\"0\" model-y=\"0\"><devices>" +
           device + "</devices></station></stations></plotwise>";
}

TEST(PlanXml, BadPlansFailWithTheElementAttributeAndDeviceNamed)
{
    struct BadPlan {
        const char* what;
        std::string text;
        const char* message_start;
        std::vector<const char*> named;
    } cases[] = {
        {"not XML", "this is no plan", "XML Parsing Error", {}},
        {"cut short", plan_head, "XML Parsing Error", {}},
        {"no last-id", "<plotwise last-pelgram-address=\"1\"/>", "Failed to get attribute", {"last-id"}},
        {"last-id not a number", "<plotwise last-id=\"x\" last-pelgram-address=\"1\"/>", "Failed to get attribute",
         {"last-id"}},
        {"station without model-x",
         "<plotwise last-id=\"9\" last-pelgram-address=\"1\"><stations><station id=\"1\" name=\"North\" model-y=\"0\"/>"
         "</stations></plotwise>",
         "", {"element \"station\"", "attribute \"model-x\"", "of the station \"North\""}},
        {"station whose model-x is no number",
         "<plotwise last-id=\"9\" last-pelgram-address=\"1\"><stations><station id=\"1\" name=\"North\" "
         "model-x=\"west\" model-y=\"0\"/></stations></plotwise>",
         "invalid floating point conversion",
         {"element \"station\"", "attribute \"model-x\" = \"west\"", "of the station \"North\""}},
        {"unknown device type", plan_with_device("<device id=\"2\" type=\"999\" name=\"Odd\"/>"),
         "The model contains an unsupported device type.", {"\"type\" = \"999\""}},
        {"Pelgram device without its address", plan_with_device("<device id=\"2\" type=\"1001\" name=\"Logger\"/>"),
         "Failed to get attribute", {"pelgram-address", "of the device \"North:Logger\""}},
        {"link to an unknown station",
         plan_head + "</station></stations><links><link station1-id=\"1\" station2-id=\"8\" device1-id=\"2\" "
                     "device2-id=\"3\"><stack1 type-id=\"1\" id=\"1\"/><stack2 type-id=\"2\" id=\"1\"/></link></links></plotwise>",
         "No station exists with the specified identifier", {"\"station2-id\" = \"8\""}},
        {"link to an unknown device",
         plan_head + "</station></stations><links><link station1-id=\"1\" station2-id=\"1\" device1-id=\"2\" "
                     "device2-id=\"33\"><stack1 type-id=\"1\" id=\"1\"/><stack2 type-id=\"2\" id=\"1\"/></link></links></plotwise>",
         "invalid device identifier", {"\"device2-id\" = \"33\""}},
        {"station link to an unknown device",
         plan_head + "<links><link device1-id=\"4\" device2-id=\"3\"/></links></station></stations></plotwise>",
         "invalid device id", {"\"device1-id\" = \"4\""}},
        {"missing stack1",
         plan_head + "<links><link device1-id=\"2\" device2-id=\"3\"><stack2 type-id=\"2\" id=\"1\"/></link></links>"
                     "</station></stations></plotwise>",
         "Specified element does not exist: \"stack1\"", {"element \"link\""}},
        {"a stack the device cannot make",
         plan_head + "<links><link device1-id=\"2\" device2-id=\"3\"><stack1 type-id=\"9\" id=\"1\"/>"
                     "<stack2 type-id=\"2\" id=\"1\"/></link></links></station></stations></plotwise>",
         "Invalid stack type specified", {"\"type-id\" = \"9\"", "of the device \"North:Logger\""}},
        {"a to-do item without completed-date",
         plan_with_device("<device id=\"2\" type=\"1002\" name=\"Box\"><todo-items><item id=\"0\"/></todo-items></device>"),
         "Failed to get attribute", {"completed-date", "of the device \"North:Box\""}},
        {"security code 1 without code 2",
         plan_with_device("<device id=\"2\" type=\"1003\" name=\"Safe\" security-code1=\"4\"/>"),
         "Failed to get attribute", {"security-code2", "of the device \"North:Safe\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read_text(c.text);
            FAIL() << "no exception";
        } catch (const std::exception& e) {
            std::string message = e.what();
            EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
            for (const char* part : c.named)
                EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
        }
    }
}

TEST(PlanXml, AFailedReadLeavesTheModelAsItWas)
{
    Model model;
    RecordingClient client;
    model.add_client(&client, false, 4294967295u);
    Xml::Element root{StrUni(u"plotwise")};
    std::istringstream in(plan_head + "</station><station id=\"5\" model-y=\"0\"/></stations></plotwise>");
    register_test_types();
    root.input(in);
    EXPECT_THROW(model.read_xml(root), std::exception);
    EXPECT_TRUE(model.get_stations().empty());
    EXPECT_EQ(model.get_last_id(), 0u);
    EXPECT_EQ(client.heard, (PlanLines{"load begin"}));
    model.remove_client(&client);
}

// The text between the quotes of the attribute in a plan's text.
std::string attribute_value(const std::string& text, const std::string& name)
{
    auto start = text.find(" " + name + "=\"");
    if (start == std::string::npos)
        return "(absent)";
    start += name.size() + 3;
    return text.substr(start, text.find('"', start) - start);
}

TEST(PlanXml, ThePelgramKeyIsWrittenProtectedAndReadBack)
{
    for (const char* key : {"s3cret Key!", "", "0123456789abcdef", "Schl\xc3\xbcssel"}) {
        SCOPED_TRACE(key);
        Model model;
        auto station = add_test_station(model, {pelgram_logger_type});
        device_at(*station, 0).set_pelgram_encryption_key(key);
        std::string text = plan_text(model);
        std::string stored = attribute_value(text, "pelgram-encryption-key");
        EXPECT_EQ(stored, std::string(encode_protected_text(StrUni(key, true)).c_str()));
        if (*key != '\0') {
            EXPECT_EQ(text.find(key), std::string::npos) << "never in clear";
        }
        PlanRead read = read_text(text);
        EXPECT_EQ(std::string(read.model->get_stations()[0]->get_devices()[0]->get_pelgram_encryption_key().c_str()),
                  key);
    }
}

TEST(PlanXml, AnOlderPlanKeyInClearIsReadAsItStands)
{
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type});
    device_at(*station, 0).set_pelgram_encryption_key("x");
    const std::string text = plan_text(model);
    const std::string stored = attribute_value(text, "pelgram-encryption-key");
    auto read_with = [&](const std::string& value) {
        std::string changed = text;
        changed.replace(changed.find(stored), stored.size(), value);
        return std::string(
            read_text(changed).model->get_stations()[0]->get_devices()[0]->get_pelgram_encryption_key().c_str());
    };
    struct Case {
        std::string stored, key;
    } cases[] = {
        {"plain key", "plain key"},
        {"", ""},
        {"0123456789abcde", "0123456789abcde"},     // not whole cipher blocks
        {"0123456789abcdeg", "0123456789abcdeg"},   // not all digits
        {stored, "x"},                              // the protected form
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_with(c.stored), c.key) << c.stored;
    // Upper-case digits are the protected form too.
    std::string upper = stored;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    EXPECT_EQ(read_with(upper), "x");
}

TEST(PlanXml, PlanToolBuildsDumpsAndResaves)
{
    Tev::Testing::TempDir dir;
    std::string tool = TEV_BINARY_DIR "/rezevud/export/tools/rezevud-plan";
    std::string first = (dir / "first.plw").string();
    std::string second = (dir / "second.plw").string();
    auto made = Tev::Testing::run_process(
        {tool, "new", first, "--models", "test", "--stations", "6", "--devices-per-station", "4", "--links", "7"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // The planner's file form: a zip archive whose "model.xml" is the plan.
    auto listed = Tev::Testing::run_python("import sys, zipfile\n"
                                           "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                           "    print(z.namelist())\n"
                                           "    print(z.read('model.xml')[:9].decode())\n",
                                           {first});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(Tev::Testing::lines_of(listed.out), (std::vector<std::string>{"['model.xml']", "<plotwise"}));
    auto dump1 = Tev::Testing::run_process({tool, "dump", first});
    ASSERT_EQ(dump1.exit_code, 0) << dump1.err;
    auto resaved = Tev::Testing::run_process({tool, "resave", first, second});
    ASSERT_EQ(resaved.exit_code, 0) << resaved.err;
    auto dump2 = Tev::Testing::run_process({tool, "dump", second});
    EXPECT_EQ(dump2.out, dump1.out);
    auto lines = Tev::Testing::lines_of(dump1.out);
    auto count = [&](const char* start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("station "), 6);
    EXPECT_EQ(count("device "), 24);
    // Seven links over six stations: the seventh joins the first and third.
    EXPECT_EQ(count("link "), 7);
    EXPECT_EQ(count("activity "), 3);

    // Files that are not plans: a message and status 1, nothing written.
    std::string bare = dir.write("bare.xml", "<plotwise last-id=\"1\"/>").string();
    auto not_archive = Tev::Testing::run_process({tool, "resave", bare, (dir / "out.plw").string()});
    EXPECT_EQ(not_archive.exit_code, 1);
    EXPECT_NE(not_archive.err.find("is not a plan file"), std::string::npos) << not_archive.err;
    std::string junk = (dir / "junk.plw").string();
    auto zipped = Tev::Testing::run_python("import sys, zipfile\n"
                                           "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                           "    z.writestr('model.xml', '<plotwise last-id=\"x\"/>')\n",
                                           {junk});
    ASSERT_EQ(zipped.exit_code, 0) << zipped.err;
    auto failed = Tev::Testing::run_process({tool, "resave", junk, (dir / "out.plw").string()});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_NE(failed.err.find("last-id"), std::string::npos) << failed.err;
    EXPECT_FALSE(std::ifstream((dir / "out.plw").string()).good());
}

} // namespace
