// The set-up task of a configurable device: its title, entry and link, the
// links it takes as its own (naming its station too, older links by device
// alone), the live setup it opens through the program's opener, and its
// state kept with the plan; beside it the configurable device's and the
// GX800 modem maker's summaries.
#include "foundation/exceptions.h"
#include "foundation/local_strings.h"
#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/temp_dir.h"
#include "transport/uri.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
using Tev::Uri;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;
namespace Html = Tev::Html;
namespace Xml = Tev::Xml;

// A library of one description (type 4600, catalogue 1) for the summaries.
class SummaryLibrary {
public:
    // The type and major version in this description are the pair summary_with() passes to
    // ConfigSummary, and setting id 1 is the one it adds, so these numbers have to change
    // together.
    SummaryLibrary()
    {
        dir.write("lib/cfg.dd", "<device-description model-no='CF1' device-type='4600'>"
                                "<setting-catalog major-version='1'>"
                                "<setting id='1' name='Address'><uint2 name='Address'/></setting>"
                                "</setting-catalog></device-description>");
        library.bind(new LibraryManager((dir / "lib").string().c_str()));
    }
    // Puts the number in through the setting's text reader, so setting_text() should give back the
    // same digits: 42 goes in and "42" comes out.
    SharedPtr<ConfigSummary> summary_with(uint2 address) const
    {
        SharedPtr<ConfigSummary> summary(new ConfigSummary(library, 4600, 1));
        std::ostringstream text;
        text << address;
        summary->add_setting(1)->read_formatted_str(StrAsc(text.str().c_str()), false);
        return summary;
    }

    // Declared before the manager, so the members' reverse destruction order drops this object's
    // reference to the library before the directory object goes.
    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
};

// Formats the first setting only, so the summary must hold at least one; those from summary_with()
// get one added.
std::string setting_text(const ConfigSummary& summary)
{
    std::ostringstream out;
    summary.get_settings().front()->format(out, false);
    return out.str();
}

// A configurable logger: its summary holds its Pelgram address; what the
// live setup read back is kept.
class ConfigLogger : public TestDevice, public TunevoDevice, public Gx800ConfigMaker {
public:
    // The library is held as a plain pointer and read at each summary, so it must outlive the
    // logger.
    ConfigLogger(uint4 id, const SummaryLibrary* library)
        : TestDevice(pelgram_logger_type, id, pelgram_logger_traits(false)), library(library)
    {
        // The item gets the logger twice, as the plan's device and as its configurable side. The
        // local pointer ends with the constructor, so the raw item pointer relies on the device
        // keeping the item it was given.
        auto made = SharedPtr<TunevoTodoItem>::make(this, static_cast<TunevoDevice*>(this));
        item = made.get();
        add_todo_item(made);
    }
    // Reads the address at the time of the call, so an address set after construction shows in the
    // next summary.
    SharedPtr<ConfigSummary> make_config_summary() override { return library->summary_with(get_pelgram_address()); }
    void on_settings_read(const SharedPtr<ConfigSummary>& summary) override { read_back = summary; }
    // A fixed 1 keeps this summary apart from the one above: a logger with address 42 gives "42"
    // there and "1" here.
    SharedPtr<ConfigSummary> make_gx800_config_summary() override { return library->summary_with(1); }

    TunevoTodoItem* item = nullptr;
    SharedPtr<ConfigSummary> read_back;

private:
    const SummaryLibrary* library;
};

// Takes the opener back when the test ends, so no test sees another's.
struct OpenerGuard {
    // The destructor installs an empty opener, not the one it found, so guards must not be nested:
    // the end of the inner one would leave the outer one's test without an opener.
    explicit OpenerGuard(LiveSetupOpener opener) { set_live_setup_opener(std::move(opener)); }
    ~OpenerGuard() { set_live_setup_opener(LiveSetupOpener()); }
};

// Two stations, each with a logger called "Logger".
struct TodoPlan {
    // Both loggers carry the same name and differ in station and address (10 and 11), so a link
    // that names the device alone fits either, and the setting shows whose summary was made.
    TodoPlan()
    {
        register_test_types();
        pump = place("Pump", "Logger", 10);
        hill = place("Hill", "Logger", 11);
    }
    // Returns a raw pointer, good for as long as the station holds the device; the station itself
    // is kept in stations as well as in the model.
    ConfigLogger* place(const char* station_name, const char* name, uint2 address)
    {
        auto station = SharedPtr<Station>::make(model.new_id());
        model.add_station(station);
        station->set_name(station_name);
        auto made = SharedPtr<ConfigLogger>::make(model.new_id(), &library);
        station->add_device(made);
        made->set_name(name);
        made->set_pelgram_address(address);
        stations.push_back(station);
        return made.get();
    }

    // Stands before the model and the stations so that it is destroyed after them: each logger
    // placed here points at it.
    SummaryLibrary library;
    Model model;
    std::vector<SharedPtr<Station>> stations;
    ConfigLogger* pump = nullptr;
    ConfigLogger* hill = nullptr;
};

TEST(TodoItems, TheBaseKnowsNoLink)
{
    SharedPtr<TestDevice> device = make_test_device(pelgram_logger_type, 1);
    TestTodoItem item(device.get(), 0);
    // A foreign command, a link with an empty device name and an empty link are all refused by
    // returning false, not by an exception.
    for (const char* link : {"?cmd=setup", "/?cmd=configure&method=tunevo&device=", ""}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(item.execute(Uri(link)));
    }
}

TEST(TunevoTodoItems, TitlePriorityAndLink)
{
    TodoPlan plan;
    TunevoTodoItem& item = *plan.pump->item;
    EXPECT_EQ(item.get_id(), 0);
    EXPECT_EQ(item.get_priority(), 1);
    // With a third argument of 0 the item reports priority 0; left out, as in ConfigLogger's
    // constructor, it reports 1.
    EXPECT_EQ(TunevoTodoItem(plan.pump, plan.pump, 0).get_priority(), 0);
    EXPECT_EQ(item.get_tunevo_device(), static_cast<TunevoDevice*>(plan.pump));
    EXPECT_STREQ(item.get_title().c_str(), "Program settings for Pump:Logger");
    EXPECT_STREQ(item.get_action_uri().c_str(), "/?cmd=configure&method=tunevo&device=Logger&station=Pump");

    plan.pump->set_name("A & b");
    // The blank becomes %20 and the ampersand %26. Left as it is, the ampersand would end the
    // device parameter in the middle of the name. The title below keeps the plain name.
    EXPECT_STREQ(item.get_action_uri().c_str(), "/?cmd=configure&method=tunevo&device=A%20%26%20b&station=Pump");
    EXPECT_STREQ(item.get_title().c_str(), "Program settings for Pump:A & b");
}

TEST(TunevoTodoItems, TheItemTakesOnlyItsOwnLinkAndOpensTheLiveSetup)
{
    TodoPlan plan;
    std::vector<std::string> opened;
    // Declared after the list it writes to, so the opener is taken back before the list is
    // destroyed.
    OpenerGuard guard([&](TunevoTodoItem& item) {
        // What the setup asks of the item: the device's own summary.
        SharedPtr<ConfigSummary> summary = item.get_tunevo_device()->make_config_summary();
        // One string shows both which item was opened and whose settings it offers, for example
        // "Program settings for Pump:Logger 10".
        opened.push_back(std::string(item.get_title().c_str()) + " " +
                         setting_text(*summary));
    });
    // Each link is put to both items whatever the first one answers, so the link by device alone
    // counts as taken twice. A missing station matches any station, while an empty one matches
    // neither of the two. Names, command and method are compared with regard to case.
    struct Row {
        const char* what;
        const char* link;
        bool pump_takes;
        bool hill_takes;
    } rows[] = {
        {"the pump's own link", "/?cmd=configure&method=tunevo&device=Logger&station=Pump", true, false},
        {"the hill's own link", "/?cmd=configure&method=tunevo&device=Logger&station=Hill", false, true},
        {"a relative link", "?cmd=configure&method=tunevo&device=Logger&station=Hill", false, true},
        {"a link written before, by device alone: the first asked takes it",
         "/?cmd=configure&method=tunevo&device=Logger", true, true},
        {"another station", "/?cmd=configure&method=tunevo&device=Logger&station=Far", false, false},
        {"an empty station", "/?cmd=configure&method=tunevo&device=Logger&station=", false, false},
        {"the station in other letters", "/?cmd=configure&method=tunevo&device=Logger&station=pump", false, false},
        {"the device in other letters", "/?cmd=configure&method=tunevo&device=logger&station=Pump", false, false},
        {"the command in other letters", "/?cmd=Configure&method=tunevo&device=Logger&station=Pump", false, false},
        {"the method in other letters", "/?cmd=configure&method=Tunevo&device=Logger&station=Pump", false, false},
        {"another command", "/?cmd=setup&method=tunevo&device=Logger&station=Pump", false, false},
        {"no device", "/?cmd=configure&method=tunevo&station=Pump", false, false},
        {"another device's", "/?cmd=configure&method=tunevo&device=Modem&station=Pump", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        opened.clear();
        Uri link{StrAsc(row.link)};
        EXPECT_EQ(plan.pump->item->execute(link), row.pump_takes);
        EXPECT_EQ(plan.hill->item->execute(link), row.hill_takes);
        // Built in the order the items are asked, pump before hill, because the comparison below
        // covers the order too.
        std::vector<std::string> expected;
        if (row.pump_takes)
            expected.push_back("Program settings for Pump:Logger 10");
        if (row.hill_takes)
            expected.push_back("Program settings for Hill:Logger 11");
        // Comparing the whole list also proves that a refused link opened nothing.
        EXPECT_EQ(opened, expected);
    }

    // The link follows the name: the one made before a rename is not the item's.
    Uri before_rename{plan.pump->item->get_action_uri()};
    // The link is made from the current name at each call, so the copy taken above still says
    // Logger and no longer matches, while a fresh one has to survive being encoded here and
    // decoded again by execute().
    plan.pump->set_name("A & b");
    opened.clear();
    EXPECT_FALSE(plan.pump->item->execute(before_rename));
    EXPECT_TRUE(plan.pump->item->execute(Uri(plan.pump->item->get_action_uri())));
    EXPECT_EQ(opened, (std::vector<std::string>{"Program settings for Pump:A & b 10"}));
}

TEST(TunevoTodoItems, ItsLinkOnADeviceThatLeftOrWithoutAnOpenerFailsClearly)
{
    TodoPlan plan;
    uint4 opened = 0;
    // Taken while the station is still in the plan. The first check needs that no opener is set,
    // which holds because each guard clears its own at the end of its test.
    Uri link{plan.pump->item->get_action_uri()};
    {
        // No program registered its live setup.
        EXPECT_THROW(plan.pump->item->execute(link), std::logic_error);
    }
    OpenerGuard guard([&](TunevoTodoItem&) { ++opened; });
    SharedPtr<DeviceBase> kept = plan.stations[0]->find_device_copy(plan.pump->get_id());
    // plan.pump is still used after this, though its station has left the model; plan.stations
    // keeps a reference to that station.
    plan.model.remove_station(*plan.stations[0]);
    // Caught by hand because the message is checked as well as the type.
    try {
        plan.pump->item->execute(link);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The text still names the station, so a device's station name has to stay readable after
        // the station has left the model.
        EXPECT_STREQ(e.what(), "The device \"Pump:Logger\" is not in the plan");
    }
    // The plan is checked before the opener is called, so a device that left opens no setup.
    EXPECT_EQ(opened, 0u);
    // Whether the link is the item's own is settled before the plan is looked at: a foreign link
    // gives false here, not the exception above.
    EXPECT_FALSE(plan.pump->item->execute(Uri("/?cmd=configure&method=tunevo&device=Other")))
        << "a link that is not its own stays false";
}

// The user's locale for the dates of one test, put back when it goes.
struct DateLocale {
    DateLocale() { Tev::Testing::set_user_locale(std::locale::classic()); }
    ~DateLocale() { Tev::Testing::set_user_locale(std::nullopt); }
};

// The container only gathers what describe() adds; its children alone are written out, without any
// markup for the container.
std::string entry_of(TunevoTodoItem& item, bool with_picture)
{
    Html::Empty container;
    item.describe(container, with_picture);
    std::ostringstream out;
    container.format_children(out);
    return out.str();
}

TEST(TunevoTodoItems, TheEntryTellsWhereTheSettingsGoAndWhenTheyWereStored)
{
    TodoPlan plan;
    // Holds one locale for the whole test, since the date in the entry is compared as text with a
    // date formatted here.
    DateLocale classic;
    TunevoTodoItem& item = *plan.pump->item;
    plan.pump->set_name("<A & b>");
    // The name is escaped twice over: percent codes for the link (< becomes %3C), then &amp; for
    // the ampersands between parameters, as the link stands in an HTML attribute. In the sentence
    // the same name needs HTML escaping only, so < becomes &lt; there.
    const std::string link = "/?cmd=configure&amp;method=tunevo&amp;device=%3CA%20%26%20b%3E&amp;station=Pump";
    EXPECT_EQ(entry_of(item, false), "<p>Settings need to be stored in \"Pump:&lt;A &amp; b&gt;\".</p>\n<p><a href=\"" +
                                         link + "\"><img src=\"\"> Click Here</a></p>");
    EXPECT_NE(entry_of(item, true).find("<img src=\"memory:\">"), std::string::npos)
        << "the test type has no picture file of its own";

    // The expected date is read back from the item and not from the clock, so a second passing
    // between the two calls cannot break the comparison.
    item.set_done(true);
    StrAsc when;
    item.get_completed().format(when, "%#c");
    EXPECT_EQ(entry_of(item, false), "<p>Settings were stored in \"Pump:&lt;A &amp; b&gt;\" on " +
                                         std::string(when.c_str()) + ".</p>\n<p><a href=\"" + link +
                                         "\"><img src=\"\"> Click here to reconfigure</a></p>");
    item.set_done(false);
    // The search minds case, so the capital H tells the due wording from "Click here to
    // reconfigure".
    EXPECT_NE(entry_of(item, false).find("Click Here"), std::string::npos);
}

TEST(TunevoTodoItems, TheStateIsKeptWithTheDevicesElement)
{
    TodoPlan plan;
    plan.pump->item->set_done(true);
    Xml::Element element{StrUni(u"device")};
    plan.pump->write_xml(element);
    // Writing the device also settles its item: the change made by set_done() no longer counts as
    // unsaved.
    EXPECT_FALSE(plan.pump->item->is_changed());

    // The item already exists when the element is read, and read.item still points to it
    // afterwards, so read_xml() has to fill that item and not put another in its place.
    ConfigLogger read(99, &plan.library);
    read.read_xml(element);
    EXPECT_TRUE(read.item->is_done());
    // The counts must be equal, so the stored form may not round the completion time.
    EXPECT_EQ(read.item->get_completed().get_count(), plan.pump->item->get_completed().get_count());
    // Taking over a stored state is not a change to be saved again.
    EXPECT_FALSE(read.item->is_changed());

    // An element written before the device had the task reads it as due.
    std::istringstream older("<device name=\"Logger\" id=\"3\" type=\"1001\" pelgram-address=\"10\"><todo-items>"
                             "<item id=\"5\" completed-date=\"77\"/></todo-items></device>");
    Xml::Element old_element{StrUni()};
    old_element.input(older);
    // The stored entry has id 5 while the logger's own item has id 0, so its completion date must
    // not be taken over and the item stays due.
    ConfigLogger from_older(98, &plan.library);
    from_older.read_xml(old_element);
    EXPECT_FALSE(from_older.item->is_done());
}

TEST(TunevoDevices, TheModelsSummariesAreWhatTheBasesGive)
{
    SummaryLibrary library;
    ConfigLogger logger(1, &library);
    logger.set_pelgram_address(42);
    // Called through the base reference to prove that the overrides are reached by virtual call,
    // as for a caller that knows only TunevoDevice.
    TunevoDevice& configurable = logger;
    SharedPtr<ConfigSummary> summary = configurable.make_config_summary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->get_device_type(), 4600u);
    EXPECT_EQ(setting_text(*summary), "42");
    configurable.on_settings_read(summary);
    EXPECT_EQ(logger.read_back.get(), summary.get());

    Gx800ConfigMaker& maker = logger;
    EXPECT_STREQ(setting_text(*maker.make_gx800_config_summary()).c_str(), "1");

    // The base makes none and takes nothing from what was read.
    struct Plain : TunevoDevice {};
    // Plain overrides nothing, so this compiles only while TunevoDevice has a default for each of
    // its virtual methods; a pure one would break it.
    Plain plain;
    TunevoDevice& base = plain;
    EXPECT_FALSE(base.make_config_summary());
    // Nothing to compare afterwards: the default only has to return.
    base.on_settings_read(summary);
}

} // namespace
