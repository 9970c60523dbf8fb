/*
 * Exercises the data source manager through fake sources, sinks, clients and supervisors that
 * record the calls they get as strings, which the tests compare with the expected list. The first
 * group parses names and looks sources up, so it needs no event loop. Most of the second group
 * builds an EventLoop before the Manager, because adding a request or reporting a source notice
 * only queues work, and the effect shows once the test thread has pumped the loop. Adding or
 * removing a source takes effect within the call, so those results are checked without pumping.
 * The fakes are mostly read through raw pointers while the manager or a held handle owns them.
 */
#include "datafiles/data_sources.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/gui_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using Veyra::DataSources::Manager;
using Veyra::DataSources::SourceBase;
using Veyra::DataSources::SourceHandle;
using Veyra::DataSources::UriPart;
using Veyra::DataSources::UriParts;

// A source that splits "name:a.b" at its colon and dots; the last part has kind 6.
class DotSource : public SourceBase {
public:
    explicit DotSource(const char16_t* name) : name(name) {}
    StrUni get_name() const override { return name; }
    // The cuts are at ':' and '|', while dots stay in the text: "DB:st|x.y..z" gives DB, st and
    // x.y..z. The last piece is pushed after the loop, so even an empty text yields one part, of
    // kind 6.
    void breakdown_uri(UriParts& parts, const StrUni& uri) const override
    {
        seen = uri;
        StrUni current;
        for (char16_t c : uri.view()) {
            if (c == u':' || c == u'|') {
                parts.push_back({current, 1});
                current = StrUni();
            } else {
                current.append(c);
            }
        }
        parts.push_back({current, 6});
    }
    StrUni name;
    // Mutable because breakdown_uri is const and still has to keep the text it was handed.
    mutable StrUni seen;
};

TEST(DataSources, SourceNameOfAValueName)
{
    struct Case {
        const char16_t* uri;
        const char16_t* source;
    };
    // In the quoted row the opening quote goes and the closing one stays, leaving my:server" as
    // the name. The next test shows find_source ignoring a quote and whatever follows it, so the
    // two fit together. A leading colon gives an empty name, as nothing stands before it.
    const Case cases[] = {
        {u"server:st.tb.col", u"server"},
        {u"server", u"server"},                 // no colon: the whole text
        {u"a:b:st.tb.col", u"a:b"},             // before the last colon
        {u"\"my:server\":st.tb", u"my:server\""},
        {u":col", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Manager::get_source_name(c.uri), StrUni(c.source)) << StrUni(c.uri).to_utf8().c_str();
}

TEST(DataSources, FindSourceIgnoresCaseAndQuotes)
{
    Manager manager;
    SourceHandle first(new DotSource(u"Server"));
    SourceHandle second(new DotSource(u"server"));
    SourceHandle quoted(new DotSource(u"my:server"));
    manager.add_source(first);
    // A name that differs only in case is accepted beside the first, so a lookup has two
    // candidates and list order must decide.
    manager.add_source(second);
    manager.add_source(quoted);
    // The null handle is turned down before it reaches the list, which is why the size below is
    // still 3.
    EXPECT_THROW(manager.add_source(SourceHandle()), Tev::SharedPtrException<SourceBase>);
    EXPECT_EQ(manager.get_sources().size(), 3u);
    EXPECT_EQ(manager.find_source(u"SERVER"), first);    // the first in list order
    EXPECT_EQ(manager.find_source(u"\"my:server\""), quoted);
    EXPECT_EQ(manager.find_source(u"my:server\"tail"), quoted);
    // The whole name has to match: one letter less or one more than "server" finds nothing.
    EXPECT_TRUE(manager.find_source(u"serve").is_null());
    EXPECT_TRUE(manager.find_source(u"servers").is_null());
}

TEST(DataSources, BreakdownUri)
{
    Manager manager;
    auto* source = new DotSource(u"db");
    manager.add_source(SourceHandle(source));

    // The stale entry shows that the manager empties the vector first: three parts come back, not
    // four.
    UriParts parts{{u"stale", 0}};
    manager.breakdown_uri(parts, u"DB:st|x.y..z", false);
    EXPECT_EQ(source->seen, StrUni(u"DB:st|x.y..z"));  // the whole value name
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2].name, StrUni(u"x.y..z"));
    EXPECT_EQ(parts[2].kind, 6u);

    // With the last argument true, each dot inside a part's name gets a backslash, so x.y..z
    // becomes x\.y\.\.z. A dot that belongs to a name can then be told from a dot that joins two
    // names.
    manager.breakdown_uri(parts, u"db:st|x.y..z", true);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, StrUni(u"db"));
    EXPECT_EQ(parts[2].name, StrUni(u"x\\.y\\.\\.z"));

    // No source has this name, so the three parts of the call before are cleared and nothing takes
    // their place.
    manager.breakdown_uri(parts, u"other:st.tb", true);
    EXPECT_TRUE(parts.empty());
    manager.breakdown_uri(parts, u"db", false);   // a name without colon names the source
    EXPECT_EQ(parts.size(), 1u);
}

} // namespace

// ---- the manager's sources, requests, clients and supervisor (the test
// thread runs the dispatcher) ------------------------------------------------

namespace {

using Veyra::DataSources::ManagerClient;
using Veyra::DataSources::ManagerSupervisor;
using Veyra::DataSources::Request;
using Veyra::DataSources::RequestHandle;
using Veyra::DataSources::SinkBase;
using Veyra::DataSources::SupervisorHandle;
using Tev::Testing::EventLoop;

// A source that notes what the manager asks of it, in order.
class NotingSource : public SourceBase {
public:
    explicit NotingSource(const char16_t* name, bool accepting = true) : name(name), accepting(accepting) {}
    StrUni get_name() const override { return name; }
    void breakdown_uri(UriParts& parts, const StrUni& uri) const override
    {
        // "name:Stn|Tbl.x|Col": the source's name, then the parts between
        // bars, the third part of all of kind 6.
        StrUni current;
        for (char16_t c : uri.view()) {
            if (c == u':' || c == u'|') {
                // The size before the push is the index of the part being added, so 2 marks the
                // third one: "db:Stn|Tbl.x|Col" gets the kinds 1, 1, 6, 1.
                parts.push_back({current, parts.size() == 2 ? 6u : 1u});
                current = StrUni();
            } else {
                current.append(c);
            }
        }
        // No separator follows the last part, so it is pushed here. It can be the third one
        // itself: in "db:a|b" the part b gets kind 6.
        parts.push_back({current, parts.size() == 2 ? 6u : 1u});
    }
    void on_added() override { note("added"); }
    // The manager pointer is read during the call, so the note records whether the source could
    // still reach its manager at that moment.
    void on_removed() override { note(get_manager() ? "removed, manager still set" : "removed"); }
    void start() override { note("start"); }
    void stop() override { note("stop"); }
    bool get_flag() const override { return true; }
    bool accepts_requests() const override { return accepting; }
    void add_request(const RequestHandle& request, bool flag) override
    {
        // Noted before the throw below, so a refused request still leaves its trace in the list.
        note("add " + request->get_name().to_utf8().to_string() + (flag ? " flagged" : ""));
        if (refuse)
            throw std::runtime_error("refused");
    }
    void activate_requests() override { note("activate"); }
    void remove_request(const RequestHandle& request) override { note("remove " + request->get_name().to_utf8().to_string()); }
    void remove_requests() override { note("remove all"); }
    // The two bytes at the end are one character in UTF-8. They let a test see that the manager
    // decodes the stream as UTF-8 and does not widen it byte by byte.
    void format_uri_text(std::ostream& out, const StrUni& uri) override { out << "text of " << uri << " \xc3\xa4"; }
    void format_uri_text(std::ostream& out, const StrUni& uri, uint4 option) override { out << option << ' ' << uri; }
    bool send_uri_command(Tev::InstanceValidator*, const StrUni& uri, const StrUni& value) override
    {
        note("command " + uri.to_utf8().to_string() + "=" + value.to_utf8().to_string());
        return true;
    }
    // find gives the length when the text is absent, so a uri is valid as long as "bad" occurs
    // nowhere in it.
    bool is_valid_uri(const StrUni& uri) const override { return uri.find(u"bad") == uri.length(); }

    void note(const std::string& what) { notes.push_back(what); }

    StrUni name;
    bool accepting;
    // Set by a test to make add_request throw after it has noted the call.
    bool refuse = false;
    std::vector<std::string> notes;
};

// Records each failure as the request's name and the code, for example "SRC:Stn|Tbl|Col 1".
class NotingSink : public SinkBase {
public:
    void on_request_failure(Manager*, const RequestHandle& request, uint4 code) override
    {
        failures.push_back(request->get_name().to_utf8().to_string() + " " + std::to_string(code));
    }
    std::vector<std::string> failures;
};

// Records the notices in order as the event, its detail if there is one, and the source's name,
// such as "disconnect 7 db". It also counts the calls that arrive on a thread other than the one
// that built it.
class NotingClient : public ManagerClient {
public:
    void on_source_added(Manager*, const SourceHandle& source) override { note("added", source); }
    void on_source_removed(Manager*, const SourceHandle& source) override { note("removed", source); }
    void on_source_connecting(Manager*, const SourceHandle& source) override { note("connecting", source); }
    void on_source_connect(Manager*, const SourceHandle& source) override { note("connect", source); }
    void on_source_disconnect(Manager*, const SourceHandle& source, uint4 reason) override
    {
        note("disconnect " + std::to_string(reason), source);
    }
    void on_source_message(Manager*, const SourceHandle& source, const StrAsc& text) override
    {
        note("message " + text.to_string(), source);
    }
    void note(const std::string& what, const SourceHandle& source)
    {
        if (std::this_thread::get_id() != owner)
            ++foreign_calls;
        notes.push_back(what + " " + source->get_name().to_utf8().to_string());
    }
    // Taken at construction, so a client has to be built on the thread that runs the dispatcher,
    // or every proper notice would count as foreign.
    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::string> notes;
    // Atomic because it is raised exactly when the caller is on some other thread, while the
    // test's thread reads it.
    std::atomic<int> foreign_calls{0};
};

// Records the requests it is shown. The manager calls it inside add_request, before the request
// joins the list, so the tests can read it without pumping.
class NotingSupervisor : public ManagerSupervisor {
public:
    void on_add_request(Manager*, const RequestHandle& request) override { seen.push_back(request->get_name().to_utf8().to_string()); }
    std::vector<std::string> seen;
};

// The handle owns the request, but the sink stays the caller's and goes in as a plain pointer, so
// a test can destroy the sink while its request is still queued.
RequestHandle request_for(const char16_t* uri, SinkBase* sink) { return RequestHandle(new Request(sink, StrUni(uri))); }

TEST(DataSourceManager, ARequestBeforeItsSourceWaitsForIt)
{
    // Declared first, so it is destroyed last and outlives the manager and the fakes.
    EventLoop loop;
    Manager manager;
    NotingSink sink;
    NotingClient client;
    manager.add_client(&client);
    // If the client were listed twice, "added src" would be noted twice below.
    manager.add_client(&client);   // once is enough
    RequestHandle request = request_for(u"SRC:Stn|Tbl|Col", &sink);
    manager.add_request(request);
    EXPECT_TRUE(manager.get_requests().empty()) << "the request joins when its event is handled";
    ASSERT_TRUE(EventLoop::pump_until([&] { return !sink.failures.empty(); }));
    // Code 1 is what the sink gets when no source has the request's name. The request still joins
    // the list and stays unserved, so a source that comes later can take it up.
    EXPECT_EQ(sink.failures, std::vector<std::string>{"SRC:Stn|Tbl|Col 1"});
    ASSERT_EQ(manager.get_requests().size(), 1u);
    EXPECT_EQ(request->get_state(), uint4(Request::state_unserved));
    EXPECT_TRUE(request->get_source().is_null());

    // A source of that name, in another letter case, takes it up.
    auto* source = new NotingSource(u"src");
    SourceHandle held(source);
    // The second argument makes the manager start the source as well, hence "start" right after
    // "added".
    manager.add_source(held, true);
    EXPECT_EQ(request->get_source(), held);
    EXPECT_EQ(request->get_state(), uint4(Request::state_unserved)) << "the state stays";
    EXPECT_EQ(source->notes, (std::vector<std::string>{"added", "start"})) << "not handed over on arrival";
    EXPECT_EQ(source->get_manager(), &manager);
    EXPECT_EQ(client.notes, std::vector<std::string>{"added src"});
    // It reaches the source once requests are activated.
    manager.activate_requests();
    // The third note is "activate" itself. No "add" comes before it, since the waiting request was
    // tied to the source without a call to add_request.
    ASSERT_TRUE(EventLoop::pump_until([&] { return source->notes.size() == 3; }));
    EXPECT_EQ(source->notes.back(), "activate");

    // The held handle keeps the source alive after the manager lets go of it, so its manager
    // pointer and notes can still be read.
    manager.remove_source(held);
    EXPECT_TRUE(request->get_source().is_null());
    EXPECT_EQ(source->get_manager(), nullptr);
    EXPECT_EQ(source->notes.back(), "removed, manager still set") << "told before its manager goes";
    EXPECT_EQ(client.notes.back(), "removed src");
    manager.remove_source(held);   // not there: nothing
    EXPECT_EQ(client.notes.size(), 2u);
}

TEST(DataSourceManager, RequestsReachTheirSourceAndLeaveIt)
{
    EventLoop loop;
    Manager manager;
    NotingSink sink, other_sink;
    auto* taking = new NotingSource(u"db");
    auto* waiting = new NotingSource(u"late", false);
    manager.add_source(SourceHandle(taking));
    manager.add_source(SourceHandle(waiting));
    RequestHandle first = request_for(u"DB:Stn|Tbl|A", &sink);
    // The quotes around the name do not hinder the match, and the source is given the request's
    // name with its quotes intact.
    RequestHandle second = request_for(u"\"db\":Stn|Tbl|B", &other_sink);
    RequestHandle third = request_for(u"late:Stn|Tbl|C", &sink);
    manager.add_request(first, true);
    manager.add_request(second);
    manager.add_request(third);
    ASSERT_TRUE(EventLoop::pump_until([&] { return manager.get_requests().size() == 3; }));
    // The first note is "added", from add_source, and is left out of the comparison.
    EXPECT_EQ(std::vector<std::string>(taking->notes.begin() + 1, taking->notes.end()),
              (std::vector<std::string>{"add DB:Stn|Tbl|A flagged", "add \"db\":Stn|Tbl|B"}));
    EXPECT_EQ(waiting->notes, std::vector<std::string>{"added"}) << "a source that takes no requests now";
    // Matching depends on the name alone: the third request is matched too, although its source
    // was not handed it.
    for (const RequestHandle& request : {first, second, third})
        EXPECT_EQ(request->get_state(), uint4(Request::state_matched));
    EXPECT_EQ(third->get_source().get(), waiting);
    EXPECT_TRUE(sink.failures.empty());

    // Removal: state 5 at once, the source told when the event is handled.
    manager.remove_requests_for_sink(&sink);
    // Removal has two steps. The state changes within the call, while the request keeps its source
    // and its place in the list until the queued event is handled.
    EXPECT_EQ(first->get_state(), uint4(Request::state_removing));
    EXPECT_EQ(first->get_source().get(), taking) << "the source stays until it is told";
    // Two of the three requests belong to this sink; the one of other_sink is left.
    ASSERT_TRUE(EventLoop::pump_until([&] { return manager.get_requests().size() == 1; }));
    EXPECT_EQ(taking->notes.back(), "remove DB:Stn|Tbl|A");
    // The source hears of the removal even though it was never given the request.
    EXPECT_EQ(waiting->notes.back(), "remove late:Stn|Tbl|C");
    // A request no longer in the list is passed over.
    manager.remove_request(first);
    // A second removal would come from the manager's thread, outside the
    // loop: some time goes by for it.
    EventLoop::pump_for(150);
    EXPECT_EQ(taking->notes.back(), "remove DB:Stn|Tbl|A");
    // Counts the whole list, since a repeated removal followed by another note would escape a look
    // at the last entry alone.
    EXPECT_EQ(std::count(taking->notes.begin(), taking->notes.end(), "remove DB:Stn|Tbl|A"), 1);
    EXPECT_THROW(manager.remove_request(RequestHandle()), Tev::SharedPtrException<Request>);

    // Unlike the removal above, this one is done when the call returns, so nothing is pumped.
    // Every source is told, even the one with no request left.
    manager.remove_all_requests();
    EXPECT_TRUE(manager.get_requests().empty());
    EXPECT_EQ(taking->notes.back(), "remove all");
    EXPECT_EQ(waiting->notes.back(), "remove all");
    manager.remove_all_sources();
    EXPECT_TRUE(manager.get_sources().empty());
}

TEST(DataSourceManager, WhatIsDroppedAndWhatIsRefused)
{
    EventLoop loop;
    Manager manager;
    auto* source = new NotingSource(u"db");
    manager.add_source(SourceHandle(source));
    auto* watching = new NotingSupervisor;
    manager.set_supervisor(SupervisorHandle(watching));

    // A sink gone before delivery: the request is dropped and nobody is told
    // but the supervisor, which saw it at once.
    auto sink = std::make_unique<NotingSink>();
    manager.add_request(request_for(u"db:Stn|Tbl|A", sink.get()));
    EXPECT_EQ(watching->seen, std::vector<std::string>{"db:Stn|Tbl|A"});
    // The supervisor can still be replaced: the request has not joined yet.
    auto* second = new NotingSupervisor;
    EXPECT_NO_THROW(manager.set_supervisor(SupervisorHandle(second)));
    sink.reset();
    ASSERT_TRUE(EventLoop::pump_until([&] { return manager.get_requests().empty(); }));
    EXPECT_TRUE(manager.get_requests().empty());
    EXPECT_EQ(source->notes, std::vector<std::string>{"added"});

    // An exception from the source's add_request is dropped; the request stays.
    NotingSink live;
    // From here on the source throws for each request, so B and C both join the list without being
    // accepted by it.
    source->refuse = true;
    manager.add_request(request_for(u"db:Stn|Tbl|B", &live));
    ASSERT_TRUE(EventLoop::pump_until([&] { return manager.get_requests().size() == 1; }));
    EXPECT_EQ(source->notes.back(), "add db:Stn|Tbl|B");
    // The first request is missing here because it was shown to the supervisor set at that time.
    EXPECT_EQ(second->seen, std::vector<std::string>{"db:Stn|Tbl|B"});

    // With a request in the list the supervisor stays as it is.
    try {
        // Even a null handle, which would only take the supervisor away, is refused while the list
        // holds a request.
        manager.set_supervisor(SupervisorHandle());
        ADD_FAILURE() << "replaced";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "attempt to add a supervisor when requests are pending.");
    }
    manager.add_request(request_for(u"db:Stn|Tbl|C", &live));
    EXPECT_EQ(second->seen.size(), 2u) << "the old supervisor stays";
    EXPECT_THROW(manager.add_request(RequestHandle()), Tev::SharedPtrException<Request>);
    // Waits for C to join, so that the clearing below finds both requests in the list.
    ASSERT_TRUE(EventLoop::pump_until([&] { return manager.get_requests().size() == 2; }));
    manager.remove_all_requests();
}

TEST(DataSourceManager, SourceNoticesReachLiveClientsOnly)
{
    EventLoop loop;
    Manager manager;
    NotingClient first;
    auto second = std::make_unique<NotingClient>();
    manager.add_client(&first);
    manager.add_client(second.get());
    auto* source = new NotingSource(u"db");
    SourceHandle held(source);
    manager.add_source(held);
    // Has the same name as the listed source, which shows that notices are matched by the object
    // and not by its name.
    NotingSource stranger(u"db");

    // The dispatcher's count of posts is compared before and after, which proves at once that
    // nothing was queued, without waiting for a notice that never comes.
    uint4 posts = loop.dispatcher()->posts;
    manager.on_source_connect(&stranger);   // not in the list: nothing posted
    manager.on_source_message(&stranger, StrAsc("lost"));
    manager.on_source_connect(nullptr);
    EXPECT_EQ(loop.dispatcher()->posts, posts);

    manager.on_source_connecting(source);
    manager.on_source_connect(source);
    manager.on_source_disconnect(source, 7);
    manager.on_source_message(source, StrAsc("hello"));
    EXPECT_EQ(first.notes, std::vector<std::string>{"added db"}) << "nothing before the events are handled";
    second.reset();   // a client that dies meanwhile is skipped
    // Five notes are the "added db" made during add_source and the four queued notices, which
    // arrive in the order they were reported.
    ASSERT_TRUE(EventLoop::pump_until([&] { return first.notes.size() == 5; }));
    EXPECT_EQ(first.notes, (std::vector<std::string>{"added db", "connecting db", "connect db", "disconnect 7 db",
                                                     "message hello db"}));
}

TEST(DataSourceManager, UriServices)
{
    Manager manager;
    auto* source = new NotingSource(u"db");
    manager.add_source(SourceHandle(source));
    EXPECT_EQ(manager.get_source_for_uri(u"DB:a|b").get(), source);
    EXPECT_TRUE(manager.get_source_for_uri(u"other:a|b").is_null());
    // The last character went into the stream as two bytes and comes back as the single character
    // U+00E4.
    EXPECT_EQ(manager.get_uri_text(u"db:a|b"), StrUni(u"text of db:a|b \u00e4"));
    EXPECT_EQ(manager.get_uri_text(u"db:a|b", 3), StrUni(u"3 db:a|b"));
    EXPECT_EQ(manager.get_uri_text(u"other:a|b"), StrUni());
    EXPECT_TRUE(manager.test_uri(u"db:a|b"));
    EXPECT_FALSE(manager.test_uri(u"db:bad"));
    EXPECT_FALSE(manager.test_uri(u"other:a|b"));
    // The fake answers true for any uri, so the false on the next line can only come from finding
    // no source.
    EXPECT_TRUE(manager.get_source_flag(u"db:x"));
    EXPECT_FALSE(manager.get_source_flag(u"other:x"));
    EXPECT_TRUE(manager.send_uri_command(nullptr, u"db:a|b", u"5"));
    EXPECT_EQ(source->notes.back(), "command db:a|b=5");
    EXPECT_FALSE(manager.send_uri_command(nullptr, u"other:a|b", u"5"));

    struct TableUriCase {
        const char16_t* uri;
        const char16_t* table;
    };
    // The result is the first part, a colon, then the following parts joined by dots up to and
    // including the one of kind 6, with the dots inside names escaped. In the second row Col is
    // the third part and so has kind 6: Tbl.x becomes Tbl\.x, Col ends the result and More is
    // dropped. Without a part of kind 6, or without a source, the result is empty.
    const TableUriCase cases[] = {
        {u"db:Stn|Tbl.x|Col", u"db:Stn.Tbl\\.x"},   // the parts db, Stn, then Tbl.x of kind 6
        {u"db:Tbl.x|Col|More", u"db:Tbl\\.x.Col"},
        {u"db:Stn", u""},                          // no part of kind 6
        {u"other:Stn|Tbl|Col", u""},               // no source
    };
    for (const TableUriCase& c : cases)
        EXPECT_EQ(manager.make_table_uri(c.uri), StrUni(c.table)) << StrUni(c.uri).to_utf8().c_str();
}

// A source whose parts are given: Stn (first), Tbl.x (kind 6), Col.
class GivenPartsSource : public SourceBase {
public:
    StrUni get_name() const override { return StrUni(u"Stn"); }
    void breakdown_uri(UriParts& parts, const StrUni&) const override
    {
        // The uri is ignored and the parts are fixed, so the test sees what the manager makes of
        // the parts alone.
        parts = {{StrUni(u"Stn"), 1}, {StrUni(u"Tbl.x"), 6}, {StrUni(u"Col"), 2}};
    }
};

TEST(DataSourceManager, TableUriOfGivenParts)
{
    Manager manager;
    manager.add_source(SourceHandle(new GivenPartsSource));
    // The colon follows the first part, Stn. The next part has kind 6 and ends the result, with
    // the dot in its name escaped, and Col is left out.
    EXPECT_EQ(manager.make_table_uri(u"Stn:Tbl.x.Col"), StrUni(u"Stn:Tbl\\.x"));
}

TEST(DataSourceManager, SourcesReportingFromTheirThreadsWhileSourcesComeAndGo)
{
    EventLoop loop;
    auto manager = std::make_unique<Manager>();
    NotingClient client;
    manager->add_client(&client);
    SourceHandle steady(new NotingSource(u"steady"));
    manager->add_source(steady);

    std::atomic<bool> stop{false};
    std::atomic<int> reported{0};
    // The steady source reports from its own thread while the dispatcher
    // works, a bounded number of times: unbounded, it fills the queue faster
    // than a loaded dispatcher empties it, and the test never ends.
    constexpr int most_reports = 3000;
    // Calls the manager from outside the dispatcher's thread. The steady handle lives until after
    // the join, so the raw pointer stays valid throughout.
    std::thread reporter([&] {
        while (!stop && reported < most_reports) {
            manager->on_source_connect(steady.get());
            manager->on_source_message(steady.get(), StrAsc("tick"));
            // Raised only after both notices are reported, so once the thread has been joined it
            // equals the number of each.
            ++reported;
            std::this_thread::yield();
        }
    });
    // Requests come from another thread (their sinks live on it too).
    NotingSink sink;
    std::thread requester([&] {
        for (int i = 0; i < 200 && !stop; ++i)
            manager->add_request(request_for(u"steady:a|b", &sink));
    });
    // The dispatcher's thread adds and removes sources, and handles events.
    for (int round = 0; round < 200; ++round) {
        SourceHandle passing(new NotingSource(u"passing"));
        manager->add_source(passing);
        // Handles what the two threads have queued so far while the passing source is in the list,
        // so events and changes of the list are interleaved.
        EventLoop::pump_queued();
        manager->remove_source(passing);
    }
    // After the join all 200 requests have been queued, and the wait below only needs the
    // dispatcher to work through them.
    requester.join();
    ASSERT_TRUE(EventLoop::pump_until([&] { return reported > 100 && manager->get_requests().size() == 200; }));
    // Reporting has to end and the thread be joined before the counts are compared, or the number
    // would still be moving.
    stop = true;
    reporter.join();
    // The notices the last reports set going come from the manager's thread,
    // outside the loop: some time goes by for them.
    EventLoop::pump_for(150);
    manager->remove_all_requests();

    EXPECT_EQ(client.foreign_calls, 0) << "every notice on the dispatcher's thread";
    std::size_t connects = std::count(client.notes.begin(), client.notes.end(), "connect steady");
    std::size_t messages = std::count(client.notes.begin(), client.notes.end(), "message tick steady");
    // Equal counts mean that no notice was lost and none delivered twice, although sources came
    // and went meanwhile.
    EXPECT_EQ(connects, std::size_t(reported.load()));
    EXPECT_EQ(messages, std::size_t(reported.load()));
    // These notices are made within add_source and remove_source on this thread, so there is
    // exactly one per round.
    EXPECT_EQ(std::count(client.notes.begin(), client.notes.end(), "added passing"), 200);
    EXPECT_EQ(std::count(client.notes.begin(), client.notes.end(), "removed passing"), 200);
}

} // namespace
