// libFuzzer entry point of the data-source expression builder: the text
// after the first line feed is the expression, the text before it the
// default source (all of it is the expression without one). Whatever it is,
// the builder compiles it, rewrites its names, makes its requests and
// evaluates it once, or fails with one of the engine's exceptions; every
// variable gets one request.
#include "datafiles/data_sources.h"
#include "expression/data_source_expression.h"
#include "expression/exceptions.h"
#include "expression/tests/support/expression_testing.h"
#include "platform/wall_clock.h"

#include <boost/format.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzSource : public Veyra::DataSources::SourceBase {
public:
    StrUni get_name() const override { return u"Src1"; }
    void breakdown_uri(Veyra::DataSources::UriParts&, const StrUni&) const override {}
    Tev::ZirDate get_source_time() const override { return Tev::ZirDate(int8(86400) * 1000000000); }
};

class FuzzSink : public Veyra::DataSources::SinkBase {
public:
    void on_request_failure(Veyra::DataSources::Manager*, const Veyra::DataSources::RequestHandle&, uint4) override
    {
    }
    Veyra::DataSources::SourceHandle find_source(const StrUni& name) override
    {
        return name.compare(source->get_name(), false) == 0 ? source : Veyra::DataSources::SourceHandle();
    }
    Veyra::DataSources::SourceHandle source{new FuzzSource};
};

void check(const std::string& outcome)
{
    // Only the engine's own exceptions may leave it.
    if (outcome.rfind("other:", 0) == 0 || outcome.rfind("SharedPtrException", 0) == 0 ||
        outcome.rfind("out_of_range", 0) == 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool pinned = [] {
        Tev::Platform::Testing::set_fixed_now(1626352496789000000LL);
        return true;
    }();
    (void)pinned;
    using Tev::Expression::Testing::describe_current_exception;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const StrUni default_source(StrAsc(line_end == std::string::npos ? "" : input.substr(0, line_end).c_str()), true);
    StrUni text(StrAsc(input.substr(line_end == std::string::npos ? 0 : line_end + 1).c_str()), true);
    FuzzSink sink;
    std::vector<Veyra::DataSources::RequestHandle> requests;
    Tev::SharedPtr<Tev::Expression::ExpressionHandler> handler;
    try {
        handler = Tev::Expression::build_data_source_expression(&sink, text, requests, default_source, nullptr, 4);
    } catch (const Tev::Expression::ExcParseError&) {
        return 0;
    } catch (const boost::io::format_error&) {
        return 0;
    } catch (...) {
        check(describe_current_exception());
        return 0;
    }
    if (requests.size() != handler->get_variables().size())
        std::abort();
    for (const auto& [name, variable] : handler->get_variables())
        if (!variable->reads_live_value())
            variable->set_val_double(1.5, Tev::ZirDate());
    try {
        handler->evaluate();
    } catch (const boost::io::format_error&) {
    } catch (...) {
        check(describe_current_exception());
    }
    return 0;
}
