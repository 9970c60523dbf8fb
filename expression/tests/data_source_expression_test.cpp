// Expressions over data sources: the builder's rewriting of names, its
// source-time variables and its requests with the settings of the start
// statements; the source's time read at every pass; record values bound to
// the variables of requests; and the handler's text forms.
#include "expression/data_source_expression.h"

#include "datafiles/record.h"
#include "datafiles/tests/support/sample_records.h"
#include "datafiles/value_types.h"
#include "expression/exceptions.h"
#include "expression/tests/support/expression_testing.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Tev::ZirDate;
using Tev::Expression::build_data_source_expression;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::SourceTimeVariable;
using Tev::Expression::Variable;
using Tev::Expression::Testing::describe;
using Tev::Expression::Testing::wide;
using Veyra::DataSources::Manager;
using Veyra::DataSources::Request;
using Veyra::DataSources::RequestHandle;
using Veyra::DataSources::SinkBase;
using Veyra::DataSources::SourceBase;
using Veyra::DataSources::SourceHandle;

class ClockSource : public SourceBase {
public:
    explicit ClockSource(const char16_t* name) : name(name) {}
    StrUni get_name() const override { return name; }
    void breakdown_uri(Veyra::DataSources::UriParts&, const StrUni&) const override {}
    ZirDate get_source_time() const override { return time; }
    StrUni name;
    ZirDate time;
};

// Knows its sources by name, any letter case.
class SourceSink : public SinkBase {
public:
    void on_request_failure(Manager*, const RequestHandle&, uint4) override {}
    SourceHandle find_source(const StrUni& source_name) override
    {
        for (const SourceHandle& source : sources)
            if (source->get_name().compare(source_name, false) == 0)
                return source;
        return SourceHandle();
    }
    std::vector<SourceHandle> sources;
};

std::string utf8_of(const StrUni& text) { return text.to_utf8().to_string(); }

// The variable table: each key with the variable's kind and name.
std::map<std::string, std::string> table_of(const ExpressionHandler& handler)
{
    std::map<std::string, std::string> table;
    for (const auto& [key, variable] : handler.get_variables())
        table[utf8_of(key)] = (dynamic_cast<SourceTimeVariable*>(variable.get()) ? "source time " : "variable ") +
                           utf8_of(variable->get_name());
    return table;
}

std::vector<std::string> request_names(const std::vector<RequestHandle>& requests)
{
    std::vector<std::string> names;
    for (const RequestHandle& request : requests)
        names.push_back(utf8_of(request->get_name()));
    return names;
}

} // namespace

TEST(DataSourceExpression, NamesAreRewrittenAndSourcesBecomeTimeVariables)
{
    SourceSink sink;
    struct RewriteRow {
        const char* text;
        const char* default_source;
        const char* rewritten;
        std::map<std::string, std::string> table;
        std::vector<std::string> requests;   // in table order
    };
    const RewriteRow rows[] = {
        {"Src1 + 1", "", "Src1 + 1", {{"Src1", "source time Src1"}}, {"Src1"}},
        {"Src1:Stn.Tab.T * 2", "", "Src1:Stn.Tab.T * 2", {{"Src1:Stn.Tab.T", "variable Src1:Stn.Tab.T"}},
         {"Src1:Stn.Tab.T"}},
        {"Stn.Tab.T + stn.tab.t*STN.TAB.T", "Src1:", "Src1:Stn.Tab.T + Src1:Stn.Tab.T*Src1:Stn.Tab.T",
         {{"Stn.Tab.T", "variable Stn.Tab.T"}}, {"Src1:Stn.Tab.T"}},
        {"Stn.Tab.T", "Src1.", "Src1.Stn.Tab.T", {{"Stn.Tab.T", "source time Src1.Stn.Tab.T"}}, {"Src1.Stn.Tab.T"}},
        // A name inside a longer one, or one that the default source would
        // hold, is left alone.
        {"Stn.Tab.T + Stn.Tab.T2", "Src1:", "Src1:Stn.Tab.T + Src1:Stn.Tab.T2",
         {{"Stn.Tab.T", "variable Stn.Tab.T"}, {"Stn.Tab.T2", "variable Stn.Tab.T2"}},
         {"Src1:Stn.Tab.T", "Src1:Stn.Tab.T2"}},
        {"Src1 + T", "Src1:", "Src1:Src1 + Src1:T", {{"Src1", "variable Src1"}, {"T", "variable T"}},
         {"Src1:Src1", "Src1:T"}},
        {"$\"T\" + T", "S:", "$\"T\" + S:T", {{"T", "variable T"}}, {"S:T"}},
        {"B + A", "", "B + A", {{"A", "source time A"}, {"B", "source time B"}}, {"A", "B"}},
        {"1 + 2", "S:", "1 + 2", {}, {}},
    };
    for (const RewriteRow& row : rows) {
        SCOPED_TRACE(row.text);
        StrUni text = wide(row.text);
        std::vector<RequestHandle> requests = {RequestHandle(new Request(nullptr, u"left over"))};
        auto handler = build_data_source_expression(&sink, text, requests, wide(row.default_source), nullptr, 2);
        EXPECT_EQ(utf8_of(text), row.rewritten);
        EXPECT_EQ(table_of(*handler), row.table);
        EXPECT_EQ(request_names(requests), row.requests) << "one per variable, the list emptied first";
        for (const RequestHandle& request : requests) {
            EXPECT_EQ(request->get_sink(), &sink);
            EXPECT_EQ(request->get_start_option(), 3u);
            EXPECT_EQ(request->get_order_option(), 2u) << "the builder's order";
            EXPECT_FALSE(request->get_options_locked());
        }
        // Each variable holds its own request.
        std::size_t i = 0;
        for (const auto& [key, variable] : handler->get_variables())
            EXPECT_EQ(variable->get_request().get(), requests.at(i++).get()) << utf8_of(key);
    }
}

TEST(DataSourceExpression, StartStatementsSetEveryRequest)
{
    SourceSink sink;
    struct StartRow {
        const char* text;
        uint4 start;
        uint4 order;
        bool locked;
        const char* parameters;
    };
    const StartRow rows[] = {
        {"A + B", 3, 1, false, "0 0 0 0 0 0"},
        {"StartAtRecord(3, 44, 2); A + B", 1, 2, true, "3 44 0 0 0 0"},
        {"StartAtTime(5000, 3); A + B", 2, 3, true, "0 0 5000 0 0 0"},
        {"StartAtNewest(OrderLoggedWithHoles); A + B", 3, 2, true, "0 0 0 0 0 0"},
        {"StartAfterNewest(4); A + B", 4, 4, true, "0 0 0 0 0 0"},
        {"StartRelativeToNewest(60, 3); A + B", 5, 3, true, "0 0 0 -60 0 0"},
        {"StartAtOffsetFromNewest(12, 2); A + B", 6, 2, true, "0 0 0 0 12 0"},
        {"ReportOffset(900); A + B", 3, 4, true, "0 0 0 0 0 900"},
        {"ReportOffset(900); StartAfterNewest(2); A + B", 4, 2, true, "0 0 0 0 0 900"},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.text);
        StrUni text = wide(row.text);
        std::vector<RequestHandle> requests;
        auto handler = build_data_source_expression(&sink, text, requests, u"S:", nullptr, 1);
        EXPECT_FALSE(handler->has_configuration_tokens()) << "evaluated away";
        ASSERT_FALSE(requests.empty());
        for (const RequestHandle& request : requests) {
            EXPECT_EQ(request->get_start_option(), row.start);
            EXPECT_EQ(request->get_order_option(), row.order);
            EXPECT_EQ(request->get_options_locked(), row.locked);
            std::ostringstream parameters;
            parameters << request->get_file_mark() << ' ' << request->get_record_no() << ' '
                       << request->get_start_time().get_count() << ' ' << request->get_start_interval() << ' '
                       << request->get_start_offset() << ' ' << request->get_report_offset();
            EXPECT_EQ(parameters.str(), row.parameters);
        }
    }

    // A locked request keeps its settings; one already started refuses them.
    ExpressionHandler handler;
    handler.compile(wide("StartAfterNewest(2); 1"));
    handler.evaluate();
    Request locked(nullptr, u"S:A");
    locked.set_options_locked(true);
    handler.apply_request_options(locked);
    EXPECT_EQ(locked.get_start_option(), 3u);
    Request started(nullptr, u"S:A");
    started.set_state(SourceHandle(), 1);
    EXPECT_THROW(handler.apply_request_options(started), std::invalid_argument);

    // Errors of the text and of the statements pass out; the list stays.
    const char* faulty[] = {"A + (", "A + \"B", "StartAtNewest(9); A", "1 + StartAtNewest(4); A",
                            "StartAtRecord(Src:A, 1, 1); A"};
    for (const char* bad : faulty) {
        StrUni text = wide(bad);
        std::vector<RequestHandle> requests = {RequestHandle(new Request(nullptr, u"kept"))};
        EXPECT_ANY_THROW(build_data_source_expression(&sink, text, requests, u"", nullptr, 1)) << bad;
        EXPECT_EQ(request_names(requests), std::vector<std::string>{"kept"}) << bad;
    }
}

TEST(DataSourceExpression, TheSourceTimeIsReadAtEveryPass)
{
    auto sink = std::make_unique<SourceSink>();
    auto* clock = new ClockSource(u"src1");
    sink->sources.push_back(SourceHandle(clock));
    clock->time = ZirDate(int8(86400) * ZirDate::nsec_per_sec);

    StrUni text = u"Src1 + 0";
    std::vector<RequestHandle> requests;
    auto handler = build_data_source_expression(sink.get(), text, requests, u"", nullptr, 4);
    EXPECT_EQ(describe(handler->evaluate()), "date 86400000000000");
    clock->time = ZirDate(int8(5));
    EXPECT_EQ(describe(handler->evaluate()), "date 5");

    // Queried alone: the value and its conversions.
    SourceTimeVariable variable(sink.get(), u"SRC1");
    EXPECT_EQ(variable.query_value().type, uint4(Tev::Expression::value_date));
    EXPECT_EQ(variable.get_val_int(), 5);
    SourceTimeVariable unknown(sink.get(), u"Src2");
    EXPECT_TRUE(unknown.is_value_set()) << "never unset";
    unknown.query_value();
    EXPECT_EQ(unknown.get_val_int(), 0);
    EXPECT_EQ(unknown.get_val_double(), 0.0);
    EXPECT_EQ(unknown.get_val_str().to_string(), "1990-01-01 00:00:00");
    unknown.reset();
    EXPECT_TRUE(unknown.is_value_set());
    EXPECT_EQ(unknown.get_val_int(), 0);

    // Its copies and its JavaScript form.
    auto copy = variable.clone();
    auto* copied = dynamic_cast<SourceTimeVariable*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->get_host(), sink.get());
    EXPECT_EQ(copied->get_name(), StrUni(u"SRC1"));
    EXPECT_EQ(variable.get_javascript_file().to_string(), "TevSourceTimeVariable.js");
    std::ostringstream script;
    SourceTimeVariable odd(sink.get(), u"a\"b); x(");
    odd.format_javascript(script);
    EXPECT_EQ(script.str(), "new TevSourceTimeVariable(\"a\\\"b); x(\")") << "the name is a string, not code";

    // A host that has gone is not asked.
    SinkBase* gone = sink.get();
    sink.reset();
    SourceTimeVariable orphan(gone, u"src1");
    EXPECT_EQ(orphan.query_value().int_value, 0);
    EXPECT_EQ(describe(handler->evaluate()), "date 0");
}

TEST(DataSourceExpression, RecordValuesReachTheVariablesOfTheirRequests)
{
    using Tev::Testing::FieldSpec;
    const ZirDate stamp(int8(77));
    // Two scalars, an array of three at positions 2 to 4, a last scalar.
    const Veyra::Broker::RecordDescHandle desc = Tev::Testing::describe_fields({
        FieldSpec(u"A", Tev::TevIeee4Lsf), FieldSpec(u"B", Tev::TevIeee4Lsf), FieldSpec(u"Arr", Tev::TevIeee4Lsf, {1}),
        FieldSpec(u"Arr", Tev::TevIeee4Lsf, {2}), FieldSpec(u"Arr", Tev::TevIeee4Lsf, {3}),
        FieldSpec(u"F", Tev::TevIeee4Lsf)});
    const Veyra::Broker::RecordHandle record = Tev::Testing::record_of(desc, {"1", "2", "30", "40", "50", "6"}, stamp);
    const Veyra::Broker::RecordDescHandle short_desc =
        Tev::Testing::describe_fields({FieldSpec(u"A", Tev::TevIeee4Lsf), FieldSpec(u"B", Tev::TevIeee4Lsf)});
    const Veyra::Broker::RecordHandle short_record = Tev::Testing::record_of(short_desc, {"7", "8"});

    SourceSink sink;
    StrUni text = u"stn.tbl.x * 2";
    std::vector<RequestHandle> requests;
    auto handler = build_data_source_expression(&sink, text, requests, u"db:", nullptr, 4);
    ASSERT_EQ(requests.size(), 1u);
    Request& request = *requests[0];
    const Tev::CountedPtr<Variable> variable = handler->find_variable(u"stn.tbl.x");

    // Indices equal (a copy starts with both 0): nothing.
    Request none(request);
    handler->set_request_value(*record, none);
    EXPECT_FALSE(variable->is_value_set());

    // Found through the request it holds: its name is the full name.
    request.set_value_indices(record->get_values(), u"F");
    handler->set_request_value(*record, request);
    EXPECT_EQ(describe(handler->evaluate()), "double 12");
    EXPECT_EQ(variable->get_time_stamp(), stamp);

    // Indices 2 to 5 (the array): the value at 2 only. Found by name, any case.
    Request run(nullptr, u"Stn.Tbl.X");
    run.set_value_indices(record->get_values(), u"Arr");
    ASSERT_EQ(run.get_begin_index(), 2u);
    ASSERT_EQ(run.get_end_index(), 5u);
    handler->set_request_value(*record, run);
    EXPECT_EQ(describe(handler->evaluate()), "double 60");

    // Indices beyond the record, or a name without a variable: nothing.
    handler->set_request_value(*short_record, run);
    Request stranger(nullptr, u"other");
    stranger.set_value_indices(record->get_values(), u"A");
    handler->set_request_value(*record, stranger);
    EXPECT_EQ(describe(handler->evaluate()), "double 60");
}

TEST(DataSourceExpression, ValuesByTheirDataType)
{
    using Veyra::Broker::ValueDesc;
    using Veyra::Broker::ValueDescHandle;
    using Veyra::Broker::ValueHandle;
    using namespace Veyra::Broker::ValueTypes;
    const ZirDate stamp(int8(1234));
    auto desc_of = [](uint4 type) {
        ValueDescHandle desc(new ValueDesc);
        desc->name = u"V";
        desc->data_type = type;
        return desc;
    };
    unsigned char bytes[8] = {'A', 'B', 0, 'C', 0, 0, 0, 0};

    // Text up to its first zero byte.
    const Veyra::Broker::RecordDescHandle text_desc =
        Tev::Testing::describe_fields({Tev::Testing::FieldSpec(u"T", Tev::TevAscii, {}, u"", u"", 4)});
    const Veyra::Broker::RecordHandle text_record = Tev::Testing::record_of(text_desc, {"AB"});
    ValueHandle text = text_record->get_values().at(0);
    ASSERT_GE(text->get_size(), 4u);
    std::memcpy(text->get_data(), bytes, 4);
    Tev::CountedPtr<Variable> variable(new Variable(u"V"));
    Tev::Expression::assign_broker_value(variable, text, stamp);
    EXPECT_EQ(describe(variable), "string AB");
    EXPECT_EQ(variable->get_time_stamp(), stamp);

    // A stamp and a 64-bit integer through their classes.
    ValueHandle time(new VStamp(desc_of(Tev::TevZirDateLsf)));
    int8 nanoseconds = 86400LL * 1000000000LL;
    std::memcpy(bytes, &nanoseconds, 8);
    time->set_data(bytes);
    Tev::Expression::assign_broker_value(variable, time, stamp);
    EXPECT_EQ(describe(variable), "date 86400000000000");
    ValueHandle big(new VInt8(desc_of(Tev::TevInt8Lsf)));
    unsigned char big_bytes[8];
    int8 big_value = -5000000000LL;
    std::memcpy(big_bytes, &big_value, 8);
    big->set_data(big_bytes);
    Tev::Expression::assign_broker_value(variable, big, stamp);
    EXPECT_EQ(describe(variable), "int -5000000000");

    // Any other type as its double; without one the variable stays.
    float single = 2.5f;
    unsigned char float_bytes[4];
    std::memcpy(float_bytes, &single, 4);
    ValueHandle number(new VFloat(desc_of(Tev::TevIeee4Lsf)));
    number->set_data(float_bytes);
    Tev::Expression::assign_broker_value(variable, number, stamp);
    EXPECT_EQ(describe(variable), "double 2.5");
    ValueHandle empty_number(new VFloat(desc_of(Tev::TevIeee4Lsf)));
    Tev::Expression::assign_broker_value(variable, empty_number, stamp);
    EXPECT_EQ(describe(variable), "double 2.5") << "no data, no double";

    // A code that says time or 64-bit integer on another class is refused.
    ValueHandle false_time(new VFloat(desc_of(Tev::TevNSec)));
    false_time->set_data(float_bytes);
    EXPECT_THROW(Tev::Expression::assign_broker_value(variable, false_time, stamp), std::bad_cast);
    ValueHandle false_int(new VFloat(desc_of(Tev::TevInt8)));
    false_int->set_data(float_bytes);
    EXPECT_THROW(Tev::Expression::assign_broker_value(variable, false_int, stamp), std::bad_cast);
    EXPECT_EQ(describe(variable), "double 2.5");

    EXPECT_THROW(Tev::Expression::assign_broker_value(variable, ValueHandle(), stamp),
                 Tev::SharedPtrException<Veyra::Broker::Value>);
    EXPECT_THROW(Tev::Expression::assign_broker_value(Tev::CountedPtr<Variable>(), number, stamp),
                 Tev::SharedPtrException<Variable>);
    ValueHandle no_desc(new VFloat(ValueDescHandle()));
    EXPECT_THROW(Tev::Expression::assign_broker_value(variable, no_desc, stamp),
                 Tev::SharedPtrException<ValueDesc>);
}

TEST(DataSourceExpression, TextFormsOfTheHandler)
{
    ExpressionHandler handler;
    handler.compile(u"1 + 2");
    std::ostringstream postfix;
    handler.format_postfix(postfix);
    EXPECT_EQ(postfix.str(), "1 2 + ");
    EXPECT_FALSE(handler.has_configuration_tokens());
    handler.compile(u"StartAtNewest(4); Alias(X, Y); 1");
    EXPECT_TRUE(handler.has_configuration_tokens());

    // Values put in for whole names only, in any letter case.
    handler.compile(u"Temp + temp2 * TEMP");
    handler.find_variable(u"Temp")->set_val_int(3, ZirDate());
    handler.find_variable(u"temp2")->set_val_double(4.5, ZirDate());
    StrUni text = u"Temp + temp2 * TEMP, Temperature";
    handler.substitute_values(text);
    EXPECT_EQ(utf8_of(text), "(Temp=3) + (temp2=4.5) * (Temp=3), Temperature");
}

TEST(DataSourceExpression, AddedTokensReplaceByNameInAnyCase)
{
    Tev::Expression::TokenFactory factory;
    const Tev::CountedPtr<Tev::Expression::Token> first(
        new Tev::Expression::Constant(int8(1), u"MyConst", 0));
    const Tev::CountedPtr<Tev::Expression::Token> second(
        new Tev::Expression::Constant(int8(2), u"MYCONST", 0));
    factory.add_token(u"MyConst", first);
    factory.add_token(u"MYCONST", second);
    auto found = factory.get_names().find(u"myconst");
    ASSERT_NE(found, factory.get_names().end());
    EXPECT_EQ(found->second.get(), second.get());
    EXPECT_EQ(std::count_if(factory.get_names().begin(), factory.get_names().end(),
                            [](const auto& entry) { return entry.first.compare(StrUni(u"myconst"), false) == 0; }),
              1);
    ExpressionHandler handler(&factory);
    handler.compile(u"myConst + 1");
    EXPECT_EQ(describe(handler.evaluate()), "int 3");
}
