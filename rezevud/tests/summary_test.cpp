/*
 * Checks the HTML that devices and stations write about themselves, and the picture a station
 * composes from its devices. The text tests describe an object into an empty container, render the
 * container's children to a string and compare it whole or by fragments, so spacing and line
 * breaks count. Plans come from the route plan fixture or are built by hand in a model. The
 * picture tests use device types of one flat colour, which must be registered with the device
 * creator before a device of that type is made, and then sample single pixels of the result.
 */
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station_summary.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/route_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Html = Tev::Html;

// Only the children are formatted, so the container itself adds no tag to the string.
std::string render_children(Html::Tag& tag)
{
    std::ostringstream out;
    tag.format_children(out);
    return out.str();
}

// The level sets the heading: 3 gives the h3 in front of the device's name.
std::string describe(DeviceBase& device, int level = 3)
{
    Html::Empty container;
    device.describe(container, level);
    return render_children(container);
}

// At level 2 a station with devices opens with an h2. The device blocks inside it carry an h3.
std::string summary(const Station& station, int level = 2)
{
    Html::Empty container;
    station.describe(container, level);
    return render_children(container);
}

// Through the station's property snapshot, as the notes page does.
void set_notes(Station& station, const char* notes)
{
    // The notes travel as the text of a "notes" child, so the tests go through read_properties and
    // need no setter of their own.
    Tev::Xml::Element properties(u"properties");
    properties.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"notes"), Tev::StrUni(Tev::StrAsc(notes), true)));
    station.read_properties(properties);
}

bool has(const std::string& html, const std::string& part)
{
    return html.find(part) != std::string::npos;
}

// The logger of the route plan with a callback to the server: its heading,
// commands, the activity with its hint, the unreached device, its address,
// role and routes (the first hop being the target for the link), its link.
const char* const logger_summary = R"html(<h3>Pump:Logger</h3>
<img src="memory:">
<br>
Test model RL300<br>

<ul>
<li><a href="?cmd=edit-device-props&amp;id=2">Edit Properties</a>
</li>
</ul>
<hr>
<b>
Initiate Callback to Office:Server
</b>
<br>
<a href="?cmd=delete-activity&amp;source-id=2&amp;target-id=6&amp;type=6">Delete</a>
<br>

<blockquote>

<p>
A SendVariables() instruction needs to be included in the datalogger program
The following provides an example of this instruction:
<pre>' The following instruction is written assuming the auto-routing will be
' used but shows the neighbor address.  If static routes are to be used
' remove the "-" sign from the neighbor address
SendVariables(ResultCode, COMSDC7, -2, 4094, 0, 0, "Public", "CALLBACK", Variable, 1)</pre>
</p>

</blockquote>

<p>
<font color="blue">There is no Pelgram route to Far:Lone</font>
</p>

<p>
<b>Pelgram Address:</b> 10
</p>

<p>
<b>Pelgram Role:</b> Leaf
</p>

<p>
<b>Pelgram Routes</b>
</p>

<blockquote>

<table>

<tr>
<th>
<b>
Target
</b>
</th><th>
<b>
Through
</b>
</th>
</tr>

<tr>
<td>Hill:Link (2)</td><td>same as target</td>
</tr>

<tr>
<td>Office:Server (4094)</td><td>Hill:Link (2)</td>
</tr>

</table>

</blockquote>

<p>
<b>Links to Other Devices</b>
</p>

<ul>
<li>Hill:Link (RS232)</li>
</ul>
)html";

// The whole text is compared, so the fixture's ids are part of it. The 2 in "id=2" is the logger's
// id in the model, while the 2 in "Hill:Link (2)" is a Pelgram address, the same one the example
// instruction shows as -2.
TEST(DeviceSummary, ALoggerWithRoutesDescribesItselfWhole)
{
    RoutePlan plan;
    plan.model.add_activity(SharedPtr<ActivityBase>(new ActCallback(plan.logger, plan.server)));
    EXPECT_EQ(describe(*plan.logger), logger_summary);
}

// A logger with two addresses that offers to start activities.
class TwoAddressLogger : public ComsLogger {
public:
    using ComsLogger::ComsLogger;
    // Two addresses make the separator visible: the summary must join them as "1, 2".
    void collect_pelgram_addresses(std::vector<uint2>& addresses) const override
    {
        addresses.push_back(1);
        addresses.push_back(2);
    }
    // Answers true whatever the argument, which is enough to bring the invitation to create an
    // activity into the summary.
    bool can_source_activities(bool) const override { return true; }
};

TEST(DeviceSummary, CommandLinksFollowThePlaceAndTheOwners)
{
    Model model;
    // The order of the types is the order of the devices in the station. The logger is therefore
    // the first device, the one that gets no Delete link.
    auto station = add_test_station(model, {pelgram_logger_type, peripheral_type, relay_modem_type});
    TestDevice& main = device_at(*station, 0);
    TestDevice& peripheral = device_at(*station, 1);
    TestDevice& modem = device_at(*station, 2);
    // The ids are taken from the devices, so the expected links do not depend on how the model
    // numbers them.
    std::string main_id = std::to_string(main.get_id());
    std::string peripheral_id = std::to_string(peripheral.get_id());
    std::string modem_id = std::to_string(modem.get_id());

    std::string first = describe(main);
    EXPECT_FALSE(has(first, "cmd=delete-device")) << "the first device goes with its station";
    EXPECT_TRUE(has(first, "<a href=\"?cmd=edit-device-props&amp;id=" + main_id + "\">Edit Properties</a>"));
    // The to-do item's link, and a break before the list for it.
    EXPECT_TRUE(has(first, "<br>\n<br>\n\n<ul>")) << first;
    EXPECT_TRUE(has(first, "<li><a href=\"?cmd=setup\">Program settings</a>"));

    std::string other = describe(peripheral);
    EXPECT_TRUE(has(other, "<a href=\"?cmd=delete-device&amp;id=" + peripheral_id + "\">Delete</a>")) << other;
    EXPECT_FALSE(has(other, "cmd=edit-device-props")) << "no owners, no edit link";

    // Neither owners nor the first place nor a task: no list at all.
    Model bare;
    // The peripheral has no property owners, and as the first device of its station it cannot be
    // deleted on its own. With no link to show, even an empty list must be left out.
    auto alone = add_test_station(bare, {peripheral_type});
    EXPECT_FALSE(has(describe(device_at(*alone, 0)), "<ul>")) << describe(device_at(*alone, 0));
    // Only a task with a link: the list holds it alone.
    auto tasked = add_test_station(bare, {relay_modem_type});
    std::string task_only = describe(device_at(*tasked, 0));
    EXPECT_TRUE(has(task_only, "<ul>\n<li><a href=\"?cmd=setup\">Program settings</a>\n</li>\n</ul>")) << task_only;
    // The same modem type in third place gets a Delete link, so the place in the station decides
    // and not the type.
    EXPECT_TRUE(has(describe(modem), "cmd=delete-device&amp;id=" + modem_id));
}

TEST(DeviceSummary, PelgramFactsOnlyForPelgramNodesLinksForAll)
{
    RoutePlan plan;
    auto extra = SharedPtr<TwoAddressLogger>::make(plan.model.new_id());
    // The extra logger joins a station that already has a device. Its id comes from the same
    // model, so it clashes with no other.
    plan.far->add_device(extra);
    extra->set_name("Twin");
    std::string twin = describe(*extra);
    EXPECT_TRUE(has(twin, "<b>Pelgram Address:</b> 1, 2")) << twin;
    std::string invitation = "<p>This device can be the source for network activities.<br>\n<a "
                             "href=\"?cmd=add-activity&source-id=" +
                             std::to_string(extra->get_id()) + "\">Click here to create.</a><br></p>";
    EXPECT_TRUE(has(twin, invitation)) << twin;
    EXPECT_FALSE(has(describe(*plan.logger), "Click here to create")) << "only a model that can be a source";

    Model model;
    auto station = add_test_station(model, {relay_modem_type});
    auto other = add_test_station(model, {pelgram_logger_type});
    TestDevice& modem = device_at(*station, 0);
    // The modem is linked to a logger but is not a Pelgram node itself, so its summary has
    // something to list under the links while the Pelgram parts must be missing.
    model.add_link(modem.make_stack(rs232_port), device_at(*other, 0).make_stack(rs232_port));
    // Warnings belong to the Pelgram part too: this text must not show up in the modem's summary.
    modem.add_warning("hidden");
    std::string plain = describe(modem);
    EXPECT_TRUE(has(plain, "<b>Links to Other Devices</b>")) << plain;
    for (const char* absent : {"Pelgram Address", "Pelgram Role", "Pelgram Routes", "hidden"})
        EXPECT_FALSE(has(plain, absent)) << absent;
}

TEST(DeviceSummary, ALinkThatNeedsItsCheckCarriesItsWarningsInItsItem)
{
    RoutePlan plan;
    // The cast to a reference throws std::bad_cast if the first layer of the logger's first stack
    // is of another type, so a changed fixture stops the test here.
    auto& serial = dynamic_cast<TestLayer&>(*plan.logger->get_stacks()[0]->get_members()[0]);
    std::string plain = describe(*plan.logger);
    EXPECT_TRUE(has(plain, "<ul>\n<li>Hill:Link (RS232)</li>\n</ul>")) << plain;
    // The flag is set after the plan has been linked, so describe has to ask the layers anew
    // instead of using an earlier answer.
    serial.set_conflicting(true);
    std::string checked = describe(*plan.logger);
    // The warning must stand before the closing li tag, inside the item of the link it concerns.
    EXPECT_TRUE(has(checked, "<ul>\n<li>Hill:Link (RS232)\n<p>\nrs232 faces rs232\n</p>\n</li>\n</ul>")) << checked;
}

TEST(DeviceSummary, NamesThatLookLikeMarkupShowAsText)
{
    RoutePlan plan;
    // The name holds tags, quotes and an ampersand and imitates a real command link, so a name
    // written out raw would become a working Delete link in the page.
    const char* trap = "<a href=\"?cmd=delete-device&id=1\">x</a>";
    plan.link->set_name(trap);
    plan.hill->set_name("Hill & <b>Dale</b>");
    std::string logger = describe(*plan.logger);
    std::string link = describe(*plan.link);
    // One name reaches the page by several ways: as the device's own heading, in the logger's
    // route and link lists, and in the station's summary. Each of them has to escape it.
    for (const std::string& html : {logger, link, summary(*plan.hill)}) {
        EXPECT_FALSE(has(html, trap)) << html;
        EXPECT_FALSE(has(html, "<b>Dale</b>")) << html;
    }
    // In text the ampersand and the angle brackets are replaced, while the double quotes stay as
    // they are.
    EXPECT_TRUE(has(link, "<h3>Hill &amp; &lt;b&gt;Dale&lt;/b&gt;:&lt;a href=\"?cmd=delete-device&amp;id=1\"&gt;x&lt;/a&gt;</h3>"))
        << link;
    EXPECT_TRUE(has(logger, "<td>Hill &amp; &lt;b&gt;Dale&lt;/b&gt;:&lt;a href=\"?cmd=delete-device&amp;id=1\"&gt;x&lt;/a&gt; (2)</td>"))
        << logger;
    // The warnings about unreached devices name them escaped too.
    plan.lone->set_name("<i>Lone</i>");
    plan.model.notify_changed();   // the agents work the plan again
    EXPECT_TRUE(has(describe(*plan.logger), "There is no Pelgram route to Far:&lt;i&gt;Lone&lt;/i&gt;"))
        << describe(*plan.logger);
    // A model's own warning is plain text as well, escaped once.
    plan.logger->add_warning("Check <b>both</b> & the rest");
    const std::string warned = describe(*plan.logger);
    EXPECT_TRUE(has(warned, "Check &lt;b&gt;both&lt;/b&gt; &amp; the rest")) << warned;
    // Escaping "&lt;" a second time would turn it into "&amp;lt;", so this fragment reveals a text
    // that was escaped twice.
    EXPECT_FALSE(has(warned, "&amp;lt;")) << warned;
}

// ---- the station's helpers -------------------------------------------------

std::vector<std::string> paragraphs(const StrAsc& notes)
{
    // Collects the text of each paragraph as stored, which is already escaped: "a < b" arrives as
    // "a &lt; b".
    Html::Empty container;
    notes_to_paragraphs(container, notes);
    std::vector<std::string> out;
    for (const auto& child : container.get_children()) {
        // EXPECT is used because the function returns a value. The ASSERT macros leave with a
        // plain return and do not compile here.
        EXPECT_EQ(std::string(child->get_name().c_str()), "p");
        out.push_back(dynamic_cast<Html::Text&>(*child).get_text().c_str());
    }
    return out;
}

TEST(StationHelpers, NotesBecomeOneParagraphALine)
{
    // Each line break ends a line, with "\r\n" counted as one. So "second\n\nthird\n" keeps its
    // blank line as an empty paragraph but gets none after the last break, and a lone "\n" gives a
    // single empty one. A carriage return left at the end is dropped.
    struct Row {
        const char* notes;
        std::vector<std::string> paragraphs;
    } rows[] = {
        {"first\r\nsecond\n\nthird\n", {"first", "second", "", "third"}},
        {"", {}},
        {"one line", {"one line"}},
        {"\n", {""}},
        {"a < b & c\r", {"a &lt; b &amp; c"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(paragraphs(row.notes), row.paragraphs) << row.notes;
}

TEST(StationHelpers, TheIndexLinksEachDeviceToItsBlock)
{
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type, relay_modem_type});
    device_at(*station, 0).set_name("Logger");
    device_at(*station, 1).set_name("Radio");
    Html::Empty index;
    Html::Empty blocks;
    // Index entry and block are made from the same device, because the link "#Logger" works only
    // if the block's anchor has exactly that name.
    for (const auto& device : station->get_devices()) {
        add_device_index_entry(index, *device);
        add_device_block(blocks, 2, *device);
    }
    EXPECT_EQ(render_children(index), "<a href=\"#Logger\">Logger</a>\n<br>\n<a href=\"#Radio\">Radio</a>\n<br>\n");
    std::string html = render_children(blocks);
    auto logger = html.find("<a name=\"Logger\"></a>\n\n<blockquote>\n<h3>");
    auto radio = html.find("<a name=\"Radio\"></a>\n\n<blockquote>\n<h3>");
    EXPECT_EQ(logger, 0u) << html;
    // A failed find gives npos, the largest value, which would pass the order check that follows.
    // It has to be ruled out first.
    EXPECT_NE(radio, std::string::npos);
    EXPECT_LT(logger, radio);
    EXPECT_EQ(station->find_device_or_null(9999), nullptr);
}

// ---- the station's summary ---------------------------------------------------

TEST(StationSummary, EditLinksIndexAndBlocks)
{
    RoutePlan plan;
    std::string id = std::to_string(plan.pump->get_id());
    // One device with one owner: no edit link, no index.
    std::string one = summary(*plan.pump);
    // Searching backwards from position 0 can match only at the start, so this says that the
    // heading is followed at once by the device's block, with nothing between them.
    EXPECT_EQ(one.rfind("<h2>Pump</h2>\n<a name=\"Logger\"></a>", 0), 0u) << one;
    EXPECT_FALSE(has(one, "edit-station-props"));

    // One device whose owners are two (a layer of its link has pages).
    dynamic_cast<TestLayer&>(*plan.logger->get_stacks()[0]->get_members()[0]).set_properties(true);
    ASSERT_EQ(plan.pump->count_property_owners(), 2u);
    EXPECT_TRUE(has(summary(*plan.pump), "<a href=\"?cmd=edit-station-props&amp;id=" + id +
                                             "\">Edit Device Properties</a>\n<br>\n"));

    // Two devices: "Edit Station Properties", the index and a rule.
    auto peripheral = make_test_device(pelgram_logger_type, plan.model.new_id());
    plan.pump->add_device(peripheral);
    peripheral->set_name("Second");
    // The two lines must come out as two paragraphs.
    set_notes(*plan.pump, "Gate code 1234\nKey at the farm");
    std::string two = summary(*plan.pump);
    EXPECT_TRUE(has(two, "\">Edit Station Properties</a>\n<br>\n")) << two;
    EXPECT_TRUE(has(two, "\n<p>\nGate code 1234\n</p>\n\n<p>\nKey at the farm\n</p>\n"));
    // The index has a block of its own, in the order of the devices, and a rule sets it apart from
    // what follows.
    EXPECT_TRUE(has(two, "<blockquote>\n<a href=\"#Logger\">Logger</a>\n<br>\n<a href=\"#Second\">Second</a>\n<br>\n"
                         "\n</blockquote>\n<hr>"))
        << two;
    EXPECT_TRUE(has(two, "<a name=\"Second\"></a>"));
}

TEST(StationSummary, ANotesStationShowsItsNotesAndNothingElse)
{
    register_device_types();
    Model model;
    auto station = SharedPtr<Station>::make(model.new_id());
    model.add_station(station);
    // The type code of its device is what makes this a notes station.
    station->add_device(SharedPtr<TestDevice>::make(Station::notes_type_code, model.new_id(), TestTraits{}));
    set_notes(*station, "Bring <b>boots</b>");
    // The edit link appears in the text below although the station reports no properties, so it
    // cannot depend on that answer.
    EXPECT_FALSE(station->has_properties());
    std::string html = summary(*station);
    std::string id = std::to_string(station->get_id());
    // The whole text is compared, which rules out any device block or index. The heading is an h1
    // although level 2 was asked for.
    EXPECT_EQ(html, "\n<h1>\nNotes\n</h1>\n<a href=\"?cmd=edit-station-props&amp;id=" + id +
                        "\">Edit Notes</a>\n\n<p>\nBring &lt;b&gt;boots&lt;/b&gt;\n</p>\n");
}

// ---- the station's picture -------------------------------------------------

// A type whose picture is one colour of one size.
class PictureType : public DeviceCreator {
public:
    PictureType(uint4 code, int width, int height, unsigned char red, unsigned char green, unsigned char blue)
        : DeviceCreator(code, "PIC"), width(width), height(height), red(red), green(green), blue(blue)
    {
    }
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        // The device gets this creator's own type code, so its picture can be found again through
        // the registered type.
        return SharedPtr<TestDevice>::make(get_type_code(), id, TestTraits{});
    }
    bool in_category(int4) const override { return false; }
    StrAsc get_description() const override { return StrAsc(); }
    Tev::Pictures::Picture get_image() const override
    {
        // A width of 0 stands for an image that cannot be decoded, and an invalid picture is
        // returned instead of one without pixels.
        if (width == 0)
            return Tev::Pictures::Picture();   // a picture that does not decode
        Tev::Pictures::Picture picture{uint4(width), uint4(height)};
        uint1* rgb = picture.change_rgb();
        // Three bytes per pixel, with the rows following each other without gaps. Both factors are
        // widened before they are multiplied, so the pixel count is not computed in int.
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
            rgb[i * 3] = red;
            rgb[i * 3 + 1] = green;
            rgb[i * 3 + 2] = blue;
        }
        return picture;
    }

private:
    int width;
    int height;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

constexpr uint4 red_type = 3101;
constexpr uint4 blue_type = 3102;

// Runs again for each picture station a test builds, so register_creator has to cope with a code
// that is already registered.
void register_picture_types()
{
    DeviceCreator::register_creator(std::make_unique<PictureType>(red_type, 64, 64, 200, 0, 0));
    DeviceCreator::register_creator(std::make_unique<PictureType>(blue_type, 64, 64, 0, 0, 200));
    DeviceCreator::register_creator(std::make_unique<PictureType>(3103, 0, 0, 0, 0, 0));
}

SharedPtr<Station> picture_station(Model& model, int peripherals)
{
    register_picture_types();
    auto station = SharedPtr<Station>::make(model.new_id());
    model.add_station(station);
    // The red device is added first and so becomes the station's main device. The blue ones after
    // it are its peripherals, which lets a sampled colour tell them apart.
    station->add_device(DeviceCreator::make_device(red_type, model.new_id()));
    for (int i = 0; i < peripherals; ++i)
        station->add_device(DeviceCreator::make_device(blue_type, model.new_id()));
    return station;
}

// Green is fixed at 0 because neither test colour has any.
bool is_colour(const Tev::Pictures::Picture& picture, int x, int y, unsigned char red, unsigned char blue)
{
    return picture.colour_at(uint4(x), uint4(y)) == Tev::Pictures::Colour{red, 0, blue};
}

TEST(StationPicture, OneDeviceShowsItsPictureUnchanged)
{
    Model model;
    auto station = picture_station(model, 0);
    const Tev::Pictures::Picture picture = station->make_image();
    // Asks for the same pixel storage, not just equal colours: for a station with one device
    // nothing is composed or copied.
    EXPECT_TRUE(picture.shares_pixels(station->get_main_device()->get_image(true)));
    EXPECT_TRUE(station->get_image().shares_pixels(station->get_main_device()->get_image(false)));
    // The small picture is 24 pixels wide although the type supplies 64, so it has been scaled
    // down.
    EXPECT_EQ(station->get_image().width(), 24u);
}

TEST(StationPicture, PeripheralsStandInAGridBelowTheMainPictureAtThreeQuarters)
{
    // In each row the columns are the peripherals divided by the rows, rounded up: 7 in 2 rows
    // need 4 columns, and 12 in 4 rows need 3.
    struct Row {
        int peripherals;
        int rows;
        int columns;
    } rows[] = {
        {1, 1, 1}, {2, 1, 2}, {4, 1, 4}, {5, 1, 5}, {6, 2, 3}, {7, 2, 4}, {10, 3, 4}, {11, 3, 4}, {12, 4, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.peripherals);
        PictureGrid grid = station_picture_grid(row.peripherals);
        EXPECT_EQ(grid.rows, row.rows);
        EXPECT_EQ(grid.columns, row.columns);
        EXPECT_GE(grid.rows * grid.columns, row.peripherals) << "every picture has a cell";

        Model model;
        auto station = picture_station(model, row.peripherals);
        const Tev::Pictures::Picture picture = station->make_image();
        // The size and pixel checks below need a valid picture, so the test stops here without
        // one.
        ASSERT_TRUE(picture.is_valid());
        // The main picture is the source's 64 pixels at three quarters, which is 48, and it sets
        // the least width. One column would need only 28, while four need 112. The height adds 28
        // for each row, so two rows give 104.
        EXPECT_EQ(int(picture.width()), std::max(48, 28 * row.columns));
        EXPECT_EQ(int(picture.height()), 48 + 28 * row.rows);
        EXPECT_EQ(picture.mask(), (Tev::Pictures::Colour{255, 0, 255}));
        // The main picture, 48 pixels wide, centred at the top.
        int left = (int(picture.width()) - 48) / 2;
        EXPECT_TRUE(is_colour(picture, left + 1, 3, 200, 0));
        EXPECT_TRUE(is_colour(picture, left + 46, 48, 200, 0));
        // Every peripheral in its cell, the last one too.
        for (int i = 0; i < row.peripherals; ++i) {
            // Cells are filled row by row, 26 pixels apart. The last of 6 peripherals, i = 5 with
            // 3 columns, lies in column 2 and row 1, so its corner is at 54, 76 and the sample at
            // 66, 88, inside the 84 by 104 picture.
            int x = 26 * (i % grid.columns) + 2;
            int y = 48 + 26 * (i / grid.columns) + 2;
            EXPECT_TRUE(is_colour(picture, x + 12, y + 12, 0, 200)) << "peripheral " << i;
        }
        // The ground is light, white towards the middle.
        EXPECT_GE(picture.colour_at(0, picture.height() - 1).red, 204);
    }
}

TEST(StationPicture, AMainDeviceWithoutAPictureGivesNone)
{
    // These stations are built by hand and not through picture_station, so the types have to be
    // registered here.
    register_picture_types();
    Model broken;
    auto undecoded = SharedPtr<Station>::make(broken.new_id());
    broken.add_station(undecoded);
    undecoded->add_device(DeviceCreator::make_device(3103, broken.new_id()));
    // The second device takes the station past the case of a single device, so the picture would
    // have to be composed. The main picture that cannot be decoded still decides the result.
    undecoded->add_device(DeviceCreator::make_device(blue_type, broken.new_id()));
    EXPECT_FALSE(undecoded->make_image().is_valid()) << "a main picture that does not decode is given as it is";

    Model lost;
    auto unknown = SharedPtr<Station>::make(lost.new_id());
    lost.add_station(unknown);
    // The device is made directly, because no creator is registered under this code. The missing
    // creator therefore shows up only when the picture is asked for, and as an exception, not as
    // an invalid picture.
    unknown->add_device(SharedPtr<TestDevice>::make(3104, lost.new_id(), TestTraits{}));
    EXPECT_THROW(unknown->make_image(), std::invalid_argument) << "a type without a creator";
    Model other;
    auto empty = SharedPtr<Station>::make(other.new_id());
    // A station without devices has no main device to ask. Both the full and the small picture
    // must then be invalid, and neither call may throw.
    EXPECT_FALSE(empty->make_image().is_valid());
    EXPECT_FALSE(empty->get_image().is_valid());
}

} // namespace
