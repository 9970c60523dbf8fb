#include "standins/engine/server_variables.h"

#include "foundation/number_format.h"
#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 variable_outcome_done = 1;
constexpr uint4 variable_outcome_read_only = 2;
constexpr uint4 variable_outcome_outside = 2;
constexpr uint4 variable_outcome_no_table = 3;
constexpr uint4 variable_outcome_no_column = 4;
constexpr uint4 variable_outcome_bad_value = 5;
constexpr uint4 variable_outcome_bad_subscript = 11;

bool variable_is_string(uint4 type)
{
    return type == Tev::TevAscii;
}

bool variable_is_boolean(uint4 type)
{
    return type == Tev::TevBool || type == Tev::TevBool8 || type == Tev::TevBool2 || type == Tev::TevBool4;
}

bool variable_least_significant_first(uint4 type)
{
    return (type >= Tev::TevInt2Lsf && type <= Tev::TevIeee8Lsf) || type == Tev::TevZirDateLsf ||
           type == Tev::TevInt8Lsf;
}

// Bytes for one element of the variable.
uint4 variable_element_size(const ServerVariables::Variable& variable)
{
    return variable_is_string(variable.type) ? variable.count : Tev::data_type_size(variable.type);
}

// The subscripts of a command; false when the message ends first.
bool variable_read_subscripts(Message& message, std::vector<uint4>& subscripts)
{
    return message.read_counted(subscripts, [&](uint4& subscript) { return message.read_uint4(subscript); });
}

} // namespace

void ServerVariables::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::set_variable, std::bind(&ServerVariables::set, this, _1, _2, _3, _4));
    core.add_command(MessageType::get_variable, std::bind(&ServerVariables::get, this, _1, _2, _3, _4));
}

bool ServerVariables::add_variable(ServerCore& core, const StrUni& device, const std::string& table,
                                   Variable variable)
{
    variable.count = std::max<uint4>(variable.count, 1);
    uint4 size = Tev::data_type_size(variable.type);
    if (size == 0)
        return false;
    std::size_t total = std::size_t(variable_element_size(variable)) * (variable_is_string(variable.type) ? 1 : variable.count);
    if (variable.bytes.empty())
        variable.bytes.assign(total, '\0');
    if (variable.bytes.size() != total)
        return false;

    std::string device_key = name_key(device);
    VariableTable* known = find_named(loggers, device_key, table);
    if (known == nullptr) {
        loggers[device_key].push_back({table, {}});
        known = &loggers[device_key].back();
    }
    auto same = std::find_if(known->variables.begin(), known->variables.end(), [&](const Variable& held) {
        return lower_ascii(held.name) == lower_ascii(variable.name);
    });
    if (same != known->variables.end())
        *same = variable;
    else
        known->variables.push_back(variable);

    objects.add_station_broker(device);
    ServerTables::Table described;
    described.name = known->name;
    for (const Variable& held : known->variables)
        described.columns.push_back(
            {held.name, held.type, held.read_only ? 0u : MessageType::set_variable, held.count, held.process});
    tables.add_table(core, device, described);
    return true;
}

ServerVariables::Variable* ServerVariables::find_variable(const std::string& device, const std::string& table,
                                                          const std::string& name)
{
    VariableTable* known = find_named(loggers, device, table);
    if (known == nullptr)
        return nullptr;
    for (Variable& variable : known->variables)
        if (lower_ascii(variable.name) == lower_ascii(name))
            return &variable;
    return nullptr;
}

const ServerVariables::Variable* ServerVariables::find(const StrUni& device, const std::string& table,
                                                       const std::string& name)
{
    return find_variable(name_key(device), table, name);
}

bool ServerVariables::script_reads(const StrUni& device, const std::string& table, const std::string& name,
                                   int8 reads)
{
    Variable* variable = find_variable(name_key(device), table, name);
    if (variable == nullptr)
        return false;
    variable->reads_before_zero = reads;
    return true;
}

bool ServerVariables::make_file_on_set(const StrUni& device, const std::string& table, const std::string& name,
                                       const std::string& bytes)
{
    Variable* variable = find_variable(name_key(device), table, name);
    if (variable == nullptr || !variable_is_string(variable->type))
        return false;
    variable->makes_file = true;
    variable->file_bytes = bytes;
    return true;
}

void ServerVariables::set(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni table;
    StrUni column;
    uint4 type = 0;
    std::vector<uint4> subscripts;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(table) ||
        !message.read_wstr(column) || !message.read_uint4(type) || !variable_read_subscripts(message, subscripts)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string device = name_key(session.object_name);
    Variable* variable = find_variable(device, utf8_text(table), utf8_text(column));
    uint4 outcome = variable_outcome_done;
    std::string element;
    uint4 index = subscripts.empty() ? 1 : subscripts.front();
    if (find_named(loggers, device, utf8_text(table)) == nullptr) {
        outcome = variable_outcome_no_table;
    } else if (variable == nullptr) {
        outcome = variable_outcome_no_column;
    } else if (variable->read_only) {
        outcome = variable_outcome_read_only;
    } else if (type != variable->type) {
        outcome = variable_outcome_bad_value;
    } else if (!variable_is_string(type) && (index == 0 || index > variable->count)) {
        outcome = variable_outcome_bad_subscript;
    } else if (variable_is_string(type)) {
        StrAsc text;
        if (!message.read_str(text) || text.length() > variable->count)
            outcome = variable_outcome_bad_value;
        else
            element.assign(text.c_str(), text.length());
        element.resize(variable->count, '\0');
        index = 1;
    } else if (variable_is_boolean(type)) {
        uint1 flag = 0;
        if (!message.read_byte(flag))
            outcome = variable_outcome_bad_value;
        element.assign(variable_element_size(*variable), char(flag));
    } else {
        element.resize(variable_element_size(*variable));
        if (!message.read_bytes(element.data(), uint4(element.size())))
            outcome = variable_outcome_bad_value;
        if (variable_least_significant_first(type))
            std::reverse(element.begin(), element.end());
    }
    // A fault's outcome changes the answer, never what is stored.
    bool storable = outcome == variable_outcome_done;
    outcome = core.outcome(outcome);
    if (outcome == variable_outcome_done && storable) {
        variable->bytes.replace(std::size_t(index - 1) * element.size(), element.size(), element);
        if (variable->makes_file && file_maker)
            file_maker(session.object_name, std::string(element.c_str()) + ".vw", variable->file_bytes);
    }
    Message answer(session.number, MessageType::set_variable_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    core.send(link, answer);
}

void ServerVariables::get(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni table;
    StrUni column;
    std::vector<uint4> subscripts;
    uint4 count = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(table) ||
        !message.read_wstr(column) || !variable_read_subscripts(message, subscripts) || !message.read_uint4(count)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string device = name_key(session.object_name);
    Variable* variable = find_variable(device, utf8_text(table), utf8_text(column));
    uint4 outcome = variable_outcome_done;
    uint8 first = 0;
    uint8 length = 0;
    if (find_named(loggers, device, utf8_text(table)) == nullptr) {
        outcome = variable_outcome_no_table;
    } else if (variable == nullptr) {
        outcome = variable_outcome_no_column;
    } else {
        // Values of the type's size: a string's characters one by one.
        uint8 size = Tev::data_type_size(variable->type);
        first = (subscripts.empty() || subscripts.front() == 0 ? 0 : subscripts.front() - 1) * size;
        length = uint8(count) * size;
        if (first + length > variable->bytes.size())
            outcome = variable_outcome_outside;
    }
    bool readable = outcome == variable_outcome_done;
    if (readable && variable->reads_before_zero == 0) {
        variable->bytes.replace(0, variable_element_size(*variable), variable_element_size(*variable), '\0');
        variable->reads_before_zero = -1;
    } else if (readable && variable->reads_before_zero > 0) {
        --variable->reads_before_zero;
    }
    outcome = core.outcome(outcome);
    Message answer(session.number, MessageType::variable_values);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome == variable_outcome_done && readable) {
        answer.add_uint4(variable->type);
        answer.add_uint4(count);
        answer.add_bytes(variable->bytes.data() + first, uint4(length));
    }
    core.send(link, answer);
}

} // namespace Standin
