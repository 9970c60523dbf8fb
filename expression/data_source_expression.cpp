#include "expression/data_source_expression.h"

#include "datafiles/value_types.h"
#include "expression/scanner.h"
#include "foundation/exceptions.h"
#include "foundation/json.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace Tev::Expression {

using Veyra::DataSources::Request;
using Veyra::DataSources::RequestHandle;
using Veyra::DataSources::SinkBase;
using Veyra::DataSources::SourceHandle;

// ---- the source-time variable -------------------------------------------------------

SourceTimeVariable::SourceTimeVariable(SinkBase* host, const StrUni& name) : Variable(name), host(host)
{
    set_val_date(int8(0), ZirDate());
}

const OperandValue& SourceTimeVariable::query_value()
{
    ZirDate time;
    if (host != nullptr && InstanceValidator::is_valid_instance<SinkBase>(host)) {
        SourceHandle source = host->find_source(get_name());
        if (!source.is_null())
            time = source->get_source_time();
    }
    set_val_date(time.get_count(), get_time_stamp());
    return get_value();
}

void SourceTimeVariable::reset()
{
    Variable::reset();
    set_val_date(int8(0), ZirDate());
}

CountedPtr<Token> SourceTimeVariable::clone() const { return CountedPtr<Token>(new SourceTimeVariable(host, get_name())); }

void SourceTimeVariable::format_javascript(std::ostream& out) const
{
    // Quoted: a name may hold any character, and the text is program code.
    out << "new TevSourceTimeVariable(\"";
    Json::format_string(out, get_name());
    out << "\")";
}

// ---- names ----------------------------------------------------------------------------

void replace_whole_names(StrUni& text, const NameReplacements& replacements)
{
    if (replacements.empty())
        return;
    const uint4 length = text.length();
    StrUni result;
    uint4 copied = 0;   // text before this has gone into result
    uint4 i = 0;
    while (i < length) {
        if (is_word_break(text[i])) {
            ++i;
            continue;
        }
        // A word runs to the next break outside double quotes.
        uint4 end = i;
        bool quoted = false;
        for (; end < length && (quoted || !is_word_break(text[end])); ++end)
            if (text[end] == u'"')
                quoted = !quoted;
        auto found = replacements.find(text.sub(i, end - i));
        if (found != replacements.end()) {
            result.append(text.data() + copied, i - copied);
            result.append(found->second);
            copied = end;
        }
        i = end;
    }
    if (copied == 0)
        return;
    result.append(text.data() + copied, length - copied);
    text = std::move(result);
}

namespace {

StrUni full_name_of(const StrUni& default_source, const StrUni& name)
{
    if (default_source.length() == 0)
        return name;
    StrUni full = name;
    full.insert(default_source.data(), default_source.length(), 0);
    return full;
}

} // namespace

// ---- the builder ----------------------------------------------------------------------

SharedPtr<ExpressionHandler> build_data_source_expression(SinkBase* sink, StrUni& text,
                                                          std::vector<RequestHandle>& requests,
                                                          const StrUni& default_source, TokenFactory* factory,
                                                          uint4 order_option)
{
    SharedPtr<ExpressionHandler> handler(new ExpressionHandler(factory));
    handler->compile(text);

    NameReplacements renames;
    std::vector<std::pair<StrUni, CountedPtr<Variable>>> source_times;
    for (const auto& [name, variable] : handler->get_variables()) {
        const StrUni full = full_name_of(default_source, name);
        if (default_source.length() != 0)
            renames.emplace(name, full);
        if (full.find(u":") >= full.length())
            source_times.emplace_back(name, CountedPtr<Variable>(new SourceTimeVariable(sink, full)));
    }
    replace_whole_names(text, renames);
    for (const auto& [name, replacement] : source_times)
        handler->replace_variable(name, replacement);

    // Each pass takes out the statements up to the first it meets; the bound
    // only guards against a statement that would not go.
    for (std::size_t passes = handler->get_tokens().size(); handler->has_configuration_tokens() && passes > 0;
         --passes)
        handler->evaluate();

    requests.clear();
    for (const auto& [name, variable] : handler->get_variables()) {
        // The full name: the manager finds the source by the name's source part.
        RequestHandle request(new Request(sink, full_name_of(default_source, name)));
        request->set_order_option(order_option);
        handler->apply_request_options(*request);
        if (variable.is_null())
            throw SharedPtrException<Variable>();
        variable->set_request(request);
        requests.push_back(request);
    }
    return handler;
}

// ---- record values ----------------------------------------------------------------------

void assign_broker_value(const CountedPtr<Variable>& variable, const Veyra::Broker::ValueHandle& value,
                         const ZirDate& stamp)
{
    if (value.is_null())
        throw SharedPtrException<Veyra::Broker::Value>();
    if (variable.is_null())
        throw SharedPtrException<Variable>();
    using namespace Veyra::Broker::ValueTypes;
    const uint4 type = value->get_data_type();
    // A value that a record has not filled has nothing to give.
    if (value->get_data() == nullptr)
        return;
    switch (type) {
    case TevAscii:
    case TevAsciiZ: {
        const unsigned char* bytes = value->get_data();
        const uint4 size = value->get_size();
        const void* nul = std::memchr(bytes, 0, size);
        const uint4 count = nul ? uint4(static_cast<const unsigned char*>(nul) - bytes) : size;
        variable->set_val_str(StrAsc(reinterpret_cast<const char*>(bytes), count), stamp);
        return;
    }
    case TevSec:
    case TevUSec:
    case TevNSec:
    case TevNSecLsf:
    case TevZirDateLsf:
    case TevZirDate: {
        const auto* time = dynamic_cast<const VStamp*>(value.get());
        if (time == nullptr)
            throw std::bad_cast();
        variable->set_val_date(time->get_stamp(), stamp);
        return;
    }
    case TevInt8:
    case TevInt8Lsf: {
        const auto* number = dynamic_cast<const VInt8*>(value.get());
        if (number == nullptr)
            throw std::bad_cast();
        variable->set_val_int(number->get_value(), stamp);
        return;
    }
    default: {
        double number = 0;
        if (value->to_double(number))
            variable->set_val_double(number, stamp);
        return;
    }
    }
}

} // namespace Tev::Expression
