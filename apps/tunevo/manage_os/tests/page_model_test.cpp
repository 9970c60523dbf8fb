// The page's queue with scripted steps: what runs when, what the two
// gauges and the buttons show, what a failure drops, and when the report,
// the tab mark and the summary appear.
#include "apps/tunevo/manage_os/page_model.h"
#include "apps/tunevo/manage_os/tests/support.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace DevKvu::ManageOsHelpers;
using ManageOsTest::offer;
using ManageOsTest::os_record;
using ManageOsTest::version_list;
namespace Json = Tev::Json;

namespace {

// How a scripted step ends when it starts.
enum class Ending { waits, succeeds, fails, throws };

// A step whose end the test decides. With Ending::waits, start() only notes itself in the journal
// and the test calls finish() later; with the other endings the step is over before start()
// returns, which makes the queue cope with being called back from inside its own start call.
class ScriptedStep : public OperationBase {
public:
    // The journal is held by reference and shared by the steps of one factory, so it shows the
    // order across steps. It has to outlive them.
    ScriptedStep(OperationHost* host, std::string name, Ending ending, std::vector<std::string>& journal)
        : OperationBase(host), name(std::move(name)), ending(ending), journal(journal)
    {
    }
    void start() override
    {
        journal.push_back("start " + name);
        switch (ending) {
        case Ending::waits: return;
        case Ending::succeeds: return finish(true);
        case Ending::fails: return finish(false);
        // Leaves without calling complete(), so the queue has to turn the exception into a failed
        // step by itself.
        case Ending::throws: throw std::runtime_error(name + " could not begin");
        }
    }
    // The line is logged before complete(), because completing the last step can build the summary
    // at once and the summary lists the log. complete() stays the last call, as the queue may move
    // on to other steps inside it.
    void finish(bool succeeded)
    {
        host->log(Tev::StrAsc((name + (succeeded ? " done\n" : " failed\n")).c_str()));
        complete(succeeded);
    }

    const std::string name;
    Ending ending;
    std::vector<std::string>& journal;
};

// These names are the keys with which tests script an ending or find a step again, so they must
// tell steps of one plan apart. Retrieve and send carry the version text and start carries the
// image path. The journal puts its own "start " in front, hence entries such as "start start
// CPU:KV9.3.01.obj".
std::string step_name(const UpdateStep& step)
{
    switch (step.kind) {
    case StepKind::cancel_settings: return "cancel";
    case StepKind::install_usb_drivers: return "usb";
    case StepKind::get_current_program: return "program";
    case StepKind::stop_program: return "stop";
    case StepKind::retrieve_os: return "retrieve " + step.version->get_property_str("version_str").to_string();
    case StepKind::send_file: return "send " + step.version->get_property_str("version_str").to_string();
    case StepKind::start_os: return "start " + step.image_path.to_string();
    case StepKind::check_daughter_os: return "daughter";
    case StepKind::choose_serial_port: return "port";
    case StepKind::restore_program: return "restore";
    }
    // Reached only by a kind that has no case above. Leaving out a default lets compilers that
    // check enum switches point to it.
    return "?";
}

// The three factory methods differ only in the name they build; make() does the rest, so checks,
// change logs and update steps are scripted in the same way.
class ScriptedFactory : public OperationFactory {
public:
    Tev::SharedPtr<OperationBase> make_check(OperationHost& host, const OsRecord& record) override
    {
        return make(host, "check " + record.name.to_string());
    }
    Tev::SharedPtr<OperationBase> make_change_log(OperationHost& host, const Tev::SharedPtr<OsState>& state,
                                                  const Tev::SharedPtr<Json::Object>& version) override
    {
        return make(host, "log " + state->get_name().to_string() + " " +
                              version->get_property_str("version_str").to_string());
    }
    Tev::SharedPtr<OperationBase> make_step(OperationHost& host, const UpdateStep& step) override
    {
        return make(host, step_name(step));
    }

    // The ending is chosen when the step is made, so endings and fallback must be set before the
    // model asks for it. A name without an entry of its own gets the fallback.
    Tev::SharedPtr<OperationBase> make(OperationHost& host, const std::string& name)
    {
        auto scripted = endings.find(name);
        Ending ending = scripted == endings.end() ? fallback : scripted->second;
        auto* step = new ScriptedStep(&host, name, ending, journal);
        // Only a raw pointer is kept here, while the returned SharedPtr owns the step. A second
        // step of the same name replaces the entry.
        made[name] = step;
        return Tev::SharedPtr<OperationBase>(step);
    }

    std::map<std::string, Ending> endings;
    Ending fallback = Ending::waits;
    std::map<std::string, ScriptedStep*> made;   // the last step of each name
    std::vector<std::string> journal;
};

// Keeps the latest value where only the current display matters, such as page, label, gauges and
// buttons, and a count or list where the number of calls matters, such as tab marks and summaries.
class RecordingView : public PageView {
public:
    void show_page(const Tev::StrAsc& html) override { page = html.to_string(); }
    void append_log(const Tev::StrAsc&, const Tev::StrAsc& first_line) override { label = first_line.to_string(); }
    void clear_log() override { ++logs_cleared; }
    void show_gauges(const Gauges& value) override { gauges = value; }
    void enable_buttons(bool check_on, bool update_on) override
    {
        check = check_on;
        update = update_on;
    }
    void show_progress_area() override { progress_shown = true; }
    // True tells the model that the tab has just been brought forward, after which it stops
    // calling. An already selected page answers false, so the calls go on.
    bool mark_tab(bool offered) override
    {
        marks.push_back(offered);
        return offered && !selected;
    }
    void remove_other_pages() override { ++pages_removed; }
    void show_summary(const Tev::SharedPtr<Tev::Html::Document>& summary) override
    {
        summaries.push_back(html_text(*summary).to_string());
    }

    std::string page;
    std::string label;
    int logs_cleared = 0;
    Gauges gauges;
    // Both buttons start enabled, so that finding one disabled proves that the model switched it
    // off.
    bool check = true;
    bool update = true;
    bool progress_shown = false;
    bool selected = false;   // the page is already the selected tab
    std::vector<bool> marks;
    int pages_removed = 0;
    std::vector<std::string> summaries;
};


// The factory and the view are declared before the page because members are initialized in that
// order and the page is constructed from both; it is also destroyed before them.
class Queue : public ::testing::Test {
protected:
    ScriptedFactory factory;
    RecordingView view;
    PageModel page{view, factory};

    // at() throws if no step of that name was made, so a mistyped name fails the test and does not
    // pass unnoticed.
    void finish(const std::string& name, bool succeeded) { factory.made.at(name)->finish(succeeded); }
    // Stands in for what a check reports while it runs. It does not end the check, which needs its
    // own finish(); the offers are list elements without the brackets.
    void answer(const char* name, const char* version, const std::string& offers)
    {
        page.on_versions_received(os_record(name, version), version_list("[" + offers + "]"));
    }
    // A finished check of KV9 3.0 offering 3.1 and its change log, so that
    // an update has something to do.
    void checked_with_an_update()
    {
        page.start_check({os_record("KV9", "3.0")});
        // The answer comes before the check ends, so that the change log step is already queued
        // when the check finishes and can start right then.
        answer("KV9", "3.0", offer("3.1"));
        finish("check KV9", true);
        finish("log KV9 3.1", true);
        // Leaves the journal to the steps of the update that follows.
        factory.journal.clear();
    }
};

// Agrees to whatever start_update asks about stopping, which is why the expected plan contains
// "stop".
bool always_stop(const Tev::VersionNumber&) { return true; }

} // namespace

// Follows the gauges through a whole check. Three systems are given but one has a note, so the
// range starts at 2; two newer versions for KV9 add two change log steps and make it 4. The value
// moves only when a step succeeds.
TEST_F(Queue, StepsRunOneAtATimeAndEachSuccessMovesTheOverallGauge)
{
    page.start_check({os_record("KV9", "3.0"), os_record("KV6XX-WIFI", "0", "Needs power."), os_record("KVX", "1.0")});
    EXPECT_EQ(factory.journal, (std::vector<std::string>{"start check KV9"}));
    EXPECT_EQ(view.gauges.overall_range, 2) << "the system with a note gets no request";
    EXPECT_EQ(view.gauges.operation_value, 0);
    EXPECT_FALSE(view.check);
    EXPECT_FALSE(view.update);
    // The system with a note needs no answer from the service, so its state is there at once,
    // before the first check has ended.
    ASSERT_EQ(page.get_states().size(), 1u);
    EXPECT_EQ(page.get_states()[0]->get_name().to_string(), "KV6XX-WIFI");

    // A step added while another runs lengthens the range only.
    answer("KV9", "3.0", offer("3.1") + "," + offer("3.2"));
    EXPECT_EQ(view.gauges.overall_range, 4);
    EXPECT_EQ(view.gauges.operation_value, view.gauges.operation_range);
    EXPECT_EQ(factory.journal.size(), 1u);

    finish("check KV9", true);
    EXPECT_EQ(view.gauges.overall_value, 1);
    EXPECT_EQ(view.label, "check KV9 done");
    // KVX was queued before the change logs were added, so it runs first even though they belong
    // to the system just checked.
    EXPECT_EQ(factory.journal.back(), "start check KVX");
    finish("check KVX", true);
    // The answer listed 3.1 before 3.2, so this order comes from the state's sorting and not from
    // the reply.
    EXPECT_EQ(factory.journal.back(), "start log KV9 3.2") << "newest first";
    finish("log KV9 3.2", true);
    finish("log KV9 3.1", true);
    EXPECT_EQ(view.gauges.overall_value, 4);
    EXPECT_FALSE(page.is_busy());
    EXPECT_TRUE(view.check);
    EXPECT_TRUE(view.update) << "KV9 has newer versions";
    EXPECT_TRUE(view.summaries.empty()) << "a check ends without a summary";
}

// What is left in the queue after a failure never starts: KVY in both rows, and in the second row
// also the change log of 3.1. The journal is therefore the same for both, while Update depends on
// the states that had already arrived.
TEST_F(Queue, AFailureDropsTheRestAndLeavesTheButtonsAsTheStatesSay)
{
    struct Case {
        const char* context;
        bool offers_newer;   // the first check's answer has a newer version
        bool check_enabled;
        bool update_enabled;
    } cases[] = {
        {"nothing newer: only Check", false, true, false},
        {"a newer version: Check and Update", true, true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        // Each row gets its own model, so states and buttons of the first row cannot influence the
        // second.
        ScriptedFactory steps;
        RecordingView shown;
        PageModel model(shown, steps);
        model.start_check({os_record("KV9", "3.0"), os_record("KVX", "1.0"), os_record("KVY", "1.0")});
        model.on_versions_received(os_record("KV9", "3.0"), version_list(row.offers_newer ? "[" + offer("3.1") + "]" : "[]"));
        steps.made.at("check KV9")->finish(true);
        steps.made.at("check KVX")->finish(false);
        EXPECT_FALSE(model.is_busy()) << "the remaining steps are dropped";
        EXPECT_EQ(steps.journal, (std::vector<std::string>{"start check KV9", "start check KVX"}));
        EXPECT_EQ(shown.check, row.check_enabled);
        EXPECT_EQ(shown.update, row.update_enabled);
    }
}

TEST_F(Queue, AnUpdateQueuesThePlanRemovesTheOtherPagesAndEndsInTheSummary)
{
    checked_with_an_update();
    // Set only after the check, whose steps still had to wait for finish(). From here on each step
    // ends inside its own start, so the whole plan has run by the time start_update returns.
    factory.fallback = Ending::succeeds;
    page.start_update(always_stop);
    // The program is asked for twice, before it is stopped and again after the restore. The path
    // in the start step is the device's "CPU:" prefix and the image file name, in which 3.1 is
    // written 3.01.
    EXPECT_EQ(factory.journal,
              (std::vector<std::string>{"start cancel", "start program", "start stop", "start retrieve 3.1",
                                        "start send 3.1", "start start CPU:KV9.3.01.obj", "start restore",
                                        "start program"}));
    EXPECT_EQ(view.gauges.overall_range, 8);
    EXPECT_EQ(view.gauges.overall_value, 8);
    EXPECT_TRUE(view.progress_shown);
    EXPECT_EQ(view.pages_removed, 1);
    EXPECT_TRUE(page.get_updating());
    EXPECT_FALSE(view.check) << "after an update both buttons stay off";
    EXPECT_FALSE(view.update);
    ASSERT_EQ(view.summaries.size(), 1u) << "steps that end at once still end in the summary";
    EXPECT_NE(view.summaries[0].find("Update is Complete"), std::string::npos);
    EXPECT_NE(view.summaries[0].find("Updated from version 3.00 to 3.01"), std::string::npos);

    // A second press does nothing more.
    page.start_update(always_stop);
    EXPECT_EQ(view.summaries.size(), 1u);
}

// An entry in endings takes precedence over the fallback, so retrieving still succeeds and sending
// is the first step to fail. Starting the system, restoring and the last program query are
// dropped, which the missing "restore" in the summary confirms.
TEST_F(Queue, AFailedUpdateShowsTheLogInItsSummary)
{
    checked_with_an_update();
    factory.fallback = Ending::succeeds;
    factory.endings["send 3.1"] = Ending::fails;
    page.start_update(always_stop);
    EXPECT_EQ(factory.journal.back(), "start send 3.1");
    ASSERT_EQ(view.summaries.size(), 1u);
    EXPECT_NE(view.summaries[0].find("Update Failed"), std::string::npos);
    EXPECT_NE(view.summaries[0].find("<li>send 3.1 failed</li>"), std::string::npos);
    EXPECT_EQ(view.summaries[0].find("restore"), std::string::npos);
}

// Pressing Update is harmless both before any check and after one that found nothing newer. The
// first press must leave the model idle, or the check that follows it could not run.
TEST_F(Queue, UpdateWithoutANewerVersionDoesNothing)
{
    page.start_update(always_stop);
    page.start_check({os_record("KV9", "3.0")});
    answer("KV9", "3.0", "");
    finish("check KV9", true);
    EXPECT_FALSE(view.update);
    factory.journal.clear();
    page.start_update(always_stop);
    EXPECT_TRUE(factory.journal.empty());
    EXPECT_FALSE(view.progress_shown);
    EXPECT_FALSE(page.get_updating());
    EXPECT_NE(view.page.find("No updates are available."), std::string::npos);
}

TEST_F(Queue, AStepThatThrowsOrReportsTwiceEndsOnce)
{
    factory.endings["check KV9"] = Ending::throws;
    page.start_check({os_record("KV9", "3.0"), os_record("KVX", "1.0")});
    // The exception's text becomes the log line, with a line feed added, and KVX never starts: a
    // throw drops the rest of the queue just as a reported failure does.
    EXPECT_EQ(page.get_log().to_string(), "check KV9 could not begin\n");
    EXPECT_FALSE(page.is_busy());
    EXPECT_TRUE(view.check);

    factory.endings.clear();
    // A new check must be possible after a failed one, without a leftover KVX step from the first
    // queue getting in its way.
    page.start_check({os_record("KVX", "1.0"), os_record("KVY", "1.0")});
    ScriptedStep* first = factory.made.at("check KVX");
    first->finish(false);
    EXPECT_FALSE(page.is_busy());
    first->finish(true);   // late, after it was dropped
    // The late success must neither move the gauge nor start KVY, whose step went when the first
    // report dropped the queue.
    EXPECT_EQ(view.gauges.overall_value, 0);
    EXPECT_EQ(factory.journal.back(), "start check KVX");
}

// An offer alone does not mark the tab; the change log has to be shown. Rendering passes false to
// mark_tab until then, and the first true that the view accepts ends the calls.
TEST_F(Queue, TheTabIsMarkedAndBroughtForwardOnceAChangeLogShows)
{
    page.start_check({os_record("KV9", "3.0")});
    answer("KV9", "3.0", offer("3.1"));
    EXPECT_EQ(view.marks, (std::vector<bool>{false})) << "no change log yet";
    EXPECT_NE(view.page.find("Low"), std::string::npos);

    // The change log arrives: the step stores it and renders again.
    Tev::SharedPtr<Json::Object> version(page.get_states()[0]->get_versions()->operator[](0));
    // The version object is shared with the state, so setting the property here is enough for the
    // next rendering to find it. Even an empty object counts as a change log, because its heading
    // can be shown.
    version->set_property("change_log", Json::ValueHandle(new Json::Object));
    page.render_report();
    EXPECT_EQ(view.marks, (std::vector<bool>{false, true}));
    page.render_report();
    page.set_show_all(true);
    EXPECT_EQ(view.marks.size(), 2u) << "once brought forward the tab is left alone";
}

// The view answers false here since there is nothing to bring forward, so the model does not take
// the marking as done and both renderings, the one caused by the answer and the explicit one, pass
// true.
TEST_F(Queue, ATabAlreadyInFrontKeepsBeingNamed)
{
    view.selected = true;
    page.start_check({os_record("KV9", "3.0")});
    answer("KV9", "3.0", offer("3.1", "", "2026-03-01", "{}"));
    page.render_report();
    EXPECT_EQ(view.marks, (std::vector<bool>{true, true}));
}

// The element has no "build", so the list is refused before a state is stored or a change log step
// is queued. The range stays at 1, the check that is still running.
TEST_F(Queue, AMalformedAnswerChangesNothing)
{
    page.start_check({os_record("KV9", "3.0")});
    EXPECT_THROW(answer("KV9", "3.0", R"({"version": "3.1"})"), MalformedReply);
    EXPECT_TRUE(page.get_states().empty());
    EXPECT_EQ(view.gauges.overall_range, 1);
}
