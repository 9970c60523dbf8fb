#include "standins/engine/server_advise.h"
#include "standins/engine/name_keys.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Standin {

namespace {

// The column types the stand-in fills, with their sizes and how: an
// integer (most significant byte first unless marked), a float, a boolean.
struct ColumnKind {
    uint4 type;
    uint4 size;
    enum { integer, floating, boolean, text } form;
    bool least_first;
};

const ColumnKind column_kinds[] = {
    {1, 1, ColumnKind::integer, false},  {2, 2, ColumnKind::integer, false},  {3, 4, ColumnKind::integer, false},
    {4, 1, ColumnKind::integer, false},  {5, 2, ColumnKind::integer, false},  {6, 4, ColumnKind::integer, false},
    {9, 4, ColumnKind::floating, false}, {10, 1, ColumnKind::boolean, false}, {18, 8, ColumnKind::floating, false},
    {19, 2, ColumnKind::integer, true},  {20, 4, ColumnKind::integer, true},  {21, 2, ColumnKind::integer, true},
    {22, 4, ColumnKind::integer, true},  {24, 4, ColumnKind::floating, true}, {25, 8, ColumnKind::floating, true},
    {32, 8, ColumnKind::integer, false}, {33, 8, ColumnKind::integer, true},
    // Text: as many bytes as the column's length, NUL-padded.
    {11, 0, ColumnKind::text, false},
};

// The bytes a value of the column takes in a record.
uint4 value_size(const ServerTables::Column& column, const ColumnKind& kind)
{
    return kind.form == ColumnKind::text ? std::max<uint4>(column.count, 1) : kind.size;
}

// A text column's value: the scripted text, else the record's number.
void add_text(Message& message, uint4 size, const std::string& text)
{
    std::string bytes = text.substr(0, size);
    bytes.resize(size, '\0');
    message.add_bytes(bytes.data(), size);
}

const ColumnKind* column_kind(uint4 type)
{
    for (const ColumnKind& kind : column_kinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// Appends the value n of a column of that kind; a floating column holds
// `real` instead.
void add_value(Message& message, const ColumnKind& kind, uint8 n, double real)
{
    unsigned char bytes[8] = {};
    uint8 bits = n;
    if (kind.form == ColumnKind::boolean) {
        bits = (n % 2) != 0 ? 0xFF : 0;
    } else if (kind.form == ColumnKind::floating && kind.size == 4) {
        float value = float(real);
        uint4 word = 0;
        std::memcpy(&word, &value, 4);
        bits = word;
    } else if (kind.form == ColumnKind::floating) {
        double value = real;
        std::memcpy(&bits, &value, 8);
    }
    for (uint4 i = 0; i < kind.size; ++i) {
        uint4 shift = 8 * (kind.least_first ? i : kind.size - 1 - i);
        bytes[i] = static_cast<unsigned char>(bits >> shift);
    }
    message.add_bytes(bytes, kind.size);
}

} // namespace

void ServerAdvise::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::data_advise, std::bind(&ServerAdvise::advise, this, _1, _2, _3, _4));
    core.add_command(MessageType::data_advise_next, std::bind(&ServerAdvise::advise_next, this, _1, _2, _3, _4));
    core.add_command(MessageType::table_index, std::bind(&ServerAdvise::index, this, _1, _2, _3, _4));
}

bool ServerAdvise::log_records(ServerCore& core, const StrUni& broker, const std::string& name, uint4 count,
                               uint4 file_mark, std::optional<uint4> value, std::optional<std::string> text)
{
    ServerTables::Table* table = tables.find_table(broker, name);
    if (table == nullptr)
        return false;
    uint4 number = table->rows.empty() ? 0 : table->rows.back().number + 1;
    uint4 mark = file_mark != 0 ? file_mark : table->rows.empty() ? 1 : table->rows.back().file_mark;
    for (uint4 i = 0; i < count; ++i, ++number)
        table->rows.push_back({number, int8(number), ServerTables::record_line(number), mark, value, text});
    core.forget_closed(advices);
    for (Advice& advice : advices)
        if (advice.broker == name_key(broker) && lower_ascii(advice.table) == lower_ascii(name))
            send_notice(core, advice);
    return true;
}

void ServerAdvise::send_notice(ServerCore& core, Advice& advice)
{
    const ServerTables::Table* table = tables.find_table(wide_text(advice.broker), advice.table);
    if (advice.awaiting_ack || table == nullptr || advice.next >= table->rows.size())
        return;
    const uint4 most = batch != 0 ? batch : advice.per_notice;
    uint4 count = uint4(std::min<std::size_t>(most, table->rows.size() - advice.next));
    Message notice(advice.session, MessageType::data_advise_records);
    notice.add_uint4(advice.transaction);
    notice.add_uint4(1);
    notice.add_uint4(count);
    uint4 length = 0;
    for (std::size_t column : advice.columns)
        length += value_size(table->columns[column], *column_kind(table->columns[column].type));
    for (uint4 i = 0; i < count; ++i) {
        const ServerTables::Row& row = table->rows[advice.next++];
        notice.add_uint4(row.number);
        notice.add_uint4(row.file_mark);
        notice.add_int8(row.stamp);
        notice.add_uint4(length);
        for (std::size_t column : advice.columns) {
            const uint8 n = row.value ? uint8(*row.value) : uint8(row.number) + column;
            const ColumnKind& kind = *column_kind(table->columns[column].type);
            if (kind.form == ColumnKind::text)
                add_text(notice, value_size(table->columns[column], kind), row.text ? *row.text : std::to_string(n));
            else
                add_value(notice, kind, n, row.value ? double(n) : double(n) / 2);
        }
    }
    advice.awaiting_ack = true;
    core.send(*advice.link, notice);
}

void ServerAdvise::advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    uint4 column_count = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(name) ||
        !message.read_uint4(column_count)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    struct Asked {
        std::string name;
        bool subscripted = false;
    };
    std::vector<Asked> asked;
    bool readable = true;
    for (uint4 i = 0; i < column_count && readable; ++i) {
        StrUni column;
        uint4 subscripts = 0;
        readable = message.read_wstr(column) && message.read_uint4(subscripts) &&
                   message.skip_bytes(subscripts > 0xFFFFFFFFu / 4 ? 0xFFFFFFFFu : subscripts * 4);
        asked.push_back({utf8_text(column), subscripts != 0});
    }
    uint4 per_notice = 0;
    uint4 order = 0;
    uint1 filler = 0;
    uint4 start = 0;
    uint4 file_mark = 0;
    uint4 record_no = 0;
    int8 time = 0;
    if (!readable || !message.read_uint4(per_notice) || !message.read_uint4(order) || !message.read_byte(filler) ||
        !message.read_uint4(start) || !message.read_uint4(file_mark) || !message.read_uint4(record_no) ||
        !message.read_int8(time)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Advice advice;
    advice.link = &link;
    advice.session = session.number;
    advice.transaction = transaction;
    advice.broker = name_key(session.object_name);
    advice.per_notice = std::max<uint4>(per_notice, 1);
    ServerTables::Table* table = tables.find_table(session.object_name, utf8_text(name));
    uint4 outcome = 1;
    if (table == nullptr) {
        outcome = 2;
    } else {
        advice.table = table->name;
        for (const Asked& column : asked) {
            auto found = std::find_if(table->columns.begin(), table->columns.end(), [&](const auto& known) {
                return lower_ascii(known.name) == lower_ascii(column.name);
            });
            if (found == table->columns.end()) {
                outcome = 3;
                break;
            }
            if (column.subscripted) {
                outcome = 7;
                break;
            }
            advice.columns.push_back(std::size_t(found - table->columns.begin()));
        }
        if (asked.empty())
            for (std::size_t i = 0; i < table->columns.size(); ++i)
                advice.columns.push_back(i);
        for (std::size_t column : advice.columns)
            if (outcome == 1 && column_kind(table->columns[column].type) == nullptr)
                outcome = 0;
        if (outcome == 1 && (order < 1 || order > 4))
            outcome = 4;
        if (outcome == 1 && (start < 1 || start > 5))
            outcome = 5;
    }
    outcome = core.outcome(outcome);
    Message answer(session.number, column_form ? MessageType::data_advise_ack_columns : MessageType::data_advise_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    if (outcome != 1 || table == nullptr) {
        core.send(link, answer);
        return;
    }
    // A text column is described one character at a time in the value
    // form (subscript its position), as one run of its length in the column
    // form.
    uint4 descriptions = 0;
    for (std::size_t column : advice.columns) {
        const ServerTables::Column& described = table->columns[column];
        descriptions += column_form || described.type != 11 ? 1 : std::max<uint4>(described.count, 1);
    }
    answer.add_uint4(descriptions);
    for (std::size_t column : advice.columns) {
        const ServerTables::Column& described = table->columns[column];
        if (described.type == 11) {
            const uint4 length = std::max<uint4>(described.count, 1);
            for (uint4 k = 1; k <= (column_form ? 1 : length); ++k) {
                answer.add_wstr(wide_text(described.name));
                answer.add_uint4(described.type);
                answer.add_uint4(described.modifying_cmd);
                answer.add_wstr(u"");
                answer.add_wstr(wide_text(described.process));
                if (column_form) {
                    answer.add_wstr(u"");
                    answer.add_uint4(1);   // one dimension, the length
                    answer.add_uint4(length);
                    answer.add_uint4(length);
                    answer.add_uint4(1);
                } else {
                    answer.add_uint4(1);
                    answer.add_uint4(k);
                }
            }
            continue;
        }
        answer.add_wstr(wide_text(table->columns[column].name));
        answer.add_uint4(table->columns[column].type);
        // A logger's settable variable names the command that sets it.
        answer.add_uint4(table->columns[column].modifying_cmd);
        answer.add_wstr(u"");
        answer.add_wstr(wide_text(table->columns[column].process));
        if (column_form) {
            answer.add_wstr(u"");
            answer.add_uint4(0);   // no dimensions
            answer.add_uint4(1);   // one element, the first
            answer.add_uint4(1);
        } else {
            answer.add_uint4(0);   // no subscripts
        }
    }
    const std::vector<ServerTables::Row>& rows = table->rows;
    auto stamped_from = [&](int8 stamp) {
        return std::size_t(std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.stamp >= stamp; }) -
                           rows.begin());
    };
    switch (start) {
    case 1:
        advice.next = std::size_t(std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
                                      return std::tie(row.file_mark, row.number) >= std::tie(file_mark, record_no);
                                  }) - rows.begin());
        break;
    case 2:
        advice.next = stamped_from(time);
        break;
    case 3:
        advice.next = rows.empty() ? 0 : rows.size() - 1;
        break;
    case 4:
        advice.next = rows.size();
        break;
    default:
        // Wrapping, as the server's date arithmetic does.
        advice.next = stamped_from(rows.empty() ? time : int8(uint8(rows.back().stamp) + uint8(time)));
        break;
    }
    core.send(link, answer);
    core.forget_closed(advices);
    // A new advice on a session replaces the one before.
    std::erase_if(advices, [&](const Advice& known) { return known.link == &link && known.session == session.number; });
    advices.push_back(advice);
    send_notice(core, advices.back());
}

void ServerAdvise::advise_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 action = 0;
    if (!message.read_uint4(transaction) || !message.read_byte(action)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto found = std::find_if(advices.begin(), advices.end(), [&](const Advice& advice) {
        return advice.link == &link && advice.session == session.number && advice.transaction == transaction;
    });
    if (found == advices.end())
        return;
    found->awaiting_ack = false;
    uint4 outcome = core.outcome(1);
    if (outcome != 1) {
        // The advice ends with that outcome.
        Message ended(session.number, MessageType::data_advise_records);
        ended.add_uint4(transaction);
        ended.add_uint4(outcome);
        core.send(link, ended);
        advices.erase(found);
        return;
    }
    send_notice(core, *found);
}

void ServerAdvise::index(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    const ServerTables::Table* table = tables.find_table(session.object_name, utf8_text(name));
    Message answer(session.number, MessageType::table_index_ack);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(table != nullptr ? 1 : 2);
    answer.add_uint4(outcome);
    if (outcome == 1 && table != nullptr) {
        // One entry for each run of records under one file mark.
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (std::size_t i = 0; i < table->rows.size(); ++i)
            if (runs.empty() || table->rows[i].file_mark != table->rows[runs.back().first].file_mark)
                runs.push_back({i, i});
            else
                runs.back().second = i;
        answer.add_uint4(uint4(runs.size()));
        for (const auto& [first, last] : runs) {
            answer.add_uint4(table->rows[first].file_mark);
            answer.add_uint4(table->rows[first].number);
            answer.add_uint4(table->rows[last].number);
            answer.add_int8(table->rows[first].stamp);
            answer.add_int8(table->rows[last].stamp);
        }
    }
    core.send(link, answer);
}

} // namespace Standin
