/*
 * Turns a record description into the headers of the text, binary, XML and JSON data forms.
 * get_fields first folds the value list, where a string has one entry per character, into fields,
 * and the writers work from that field list. The line-based headers share the quoting and comma
 * handling of HeaderLine, while XML and JSON build a tree and print it. The writers collect their
 * fields before the first byte goes out, so the exception for an empty entry leaves the stream
 * untouched. calc_signature hashes the same fields, and make_json_header uses the result to decide
 * how much of the head to build.
 */
#include "datafiles/record_desc.h"

#include "foundation/checksums.h"
#include "foundation/json.h"
#include "foundation/number_format.h"
#include "foundation/xml.h"

#include <charconv>
#include <locale>
#include <stdexcept>
#include <string>

namespace Veyra::Broker {

namespace {

// The items of one header line: each in double quotes, commas between them.
class HeaderLine {
public:
    explicit HeaderLine(std::ostream& out) : out(out) {}

    // Callers write the item's text to the returned stream and must call close_item before opening
    // the next, or the quote stays open.
    std::ostream& open_item()
    {
        // The comma goes before each item but the first, so no caller needs to know which item is
        // last.
        if (items++ > 0)
            out.put(',');
        out.put('"');
        return out;
    }
    void close_item() { out.put('"'); }
    void item(const char* text)
    {
        open_item() << text;
        close_item();
    }
    void end(bool crlf) { out << (crlf ? "\r\n" : "\n"); }

private:
    std::ostream& out;
    int items = 0;
};

bool is_string_continuation(const ValueDesc& value)
{
    // A position of 1 starts a new string, so two neighbouring strings stay apart: last subscripts
    // 1, 2, 3, 1, 2 make strings of three and two characters. A string without subscripts is never
    // a continuation.
    return value.data_type == Tev::TevAscii && !value.subscripts.empty() && value.subscripts.back() != 1;
}

// How many of a field's subscripts its name shows: a string's last subscript
// is its character position, not part of the name.
std::size_t shown_subscripts(const ValueDesc& value)
{
    // Subscripts {3, 1} of a string show as (3), and {1} shows none, while a number with {3, 1}
    // shows both.
    std::size_t count = value.subscripts.size();
    if (value.data_type == Tev::TevAscii && count > 0 && value.subscripts.back() == 1)
        --count;
    return count;
}

StrAsc display_name(const RecordDesc::Field& field)
{
    Tev::OStrAscStream out;
    RecordDesc::format_field_name(out, field);
    return out.str();
}

enum class FieldText { name, units, process };

void write_field_items(HeaderLine& line, const std::vector<RecordDesc::Field>& fields, FieldText text)
{
    for (const RecordDesc::Field& field : fields) {
        std::ostream& out = line.open_item();
        switch (text) {
        case FieldText::name: RecordDesc::format_field_name(out, field); break;
        case FieldText::units: out << field.desc->units; break;
        case FieldText::process: out << field.desc->process; break;
        }
        line.close_item();
    }
}

// The first line of the TOA5 and TOB1 headers.
void write_environment_line(std::ostream& out, const RecordDesc& desc, const char* format, bool crlf)
{
    HeaderLine line(out);
    line.item(format);
    line.open_item() << desc.station_name;
    line.close_item();
    // Empty texts keep their quotes, so the table name stays the eighth item on the line.
    for (const StrAsc* text : {&desc.model, &desc.serial_no, &desc.os_version, &desc.program_name, &desc.program_sig}) {
        line.open_item() << *text;
        line.close_item();
    }
    line.open_item() << desc.table_name;
    line.close_item();
    line.end(crlf);
}

// The keywords of the stamp and record columns that open a header line.
struct ColumnKeywords {
    std::vector<const char*> stamp;   // one item a stamp column
    const char* record;               // the record column's item
};

ColumnKeywords keywords(bool with_stamp, std::vector<const char*> stamp, bool with_record_no, const char* record)
{
    // Null leaves the record column out, whereas an empty string keeps it as an empty quoted item;
    // the process line needs the latter to stay aligned with the names.
    return {with_stamp ? std::move(stamp) : std::vector<const char*>(), with_record_no ? record : nullptr};
}

// One line of a header: the stamp and record items, then the fields.
void write_columns_line(std::ostream& out, const ColumnKeywords& columns, const std::vector<RecordDesc::Field>& fields,
                        FieldText text, bool crlf)
{
    HeaderLine line(out);
    for (const char* item : columns.stamp)
        line.item(item);
    if (columns.record != nullptr)
        line.item(columns.record);
    write_field_items(line, fields, text);
    line.end(crlf);
}

const char* binary_type_name(uint4 code)
{
    const Tev::DataTypeInfo* info = Tev::data_type_info(code);
    // Null for a code outside the table as well as for a type without a header name; the TOB1
    // writer tests for it before writing.
    return info != nullptr ? info->header_name : nullptr;
}

const char* schema_type_name(uint4 code)
{
    const Tev::DataTypeInfo* info = Tev::data_type_info(code);
    // Never null, because callers build a StrAsc straight from the result.
    return info != nullptr && info->schema_type != nullptr ? info->schema_type : "";
}

void add_text_child(Tev::Xml::Element& parent, const char16_t* name, const StrUni& text)
{
    parent.add_child(Tev::SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(StrUni(name), text)));
}

} // namespace

std::vector<RecordDesc::Field> RecordDesc::get_fields(uint4 begin, uint4 end) const
{
    // For a number A, a string S with positions 1 to 3 and a number B, the result is A at index 0,
    // S at 1 with length 3, and B at 2. With end 2, S still reaches length 3, and B ends the loop.
    std::vector<Field> fields;
    bool counting_characters = false;   // the last field kept is a string whose characters follow
    uint4 index = 0;
    for (const ValueDescHandle& handle : values) {
        // Past the range only the characters of its last string still count.
        if (index >= end && !counting_characters)
            break;
        const ValueDesc& value = *handle;
        if (is_string_continuation(value)) {
            // Characters of a string that lies before begin are passed over: that string was not
            // kept, so the flag is clear.
            if (counting_characters)
                ++fields.back().string_length;
            continue;
        }
        counting_characters = false;
        if (index >= end)
            break;
        if (index >= begin) {
            bool string = value.data_type == Tev::TevAscii;
            // The field points into the description held by the value list, so it must not be used
            // once that description has been released.
            fields.push_back({&value, index, string ? 1u : 0u});
            counting_characters = string;
        }
        // Counts skipped fields too, so index is the position in the whole list and not in the
        // range.
        ++index;
    }
    return fields;
}

void RecordDesc::format_field_name(std::ostream& out, const Field& field)
{
    const ValueDesc& value = *field.desc;
    out << value.name;
    std::size_t count = shown_subscripts(value);
    if (count == 0)
        return;
    out.put('(');
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out.put(',');
        // Ten digits are the most a uint4 needs. to_chars ignores the stream's locale, so 1234
        // never becomes 1,234, even for callers that set no classic locale.
        char digits[16];
        auto written = std::to_chars(digits, digits + sizeof digits, value.subscripts[i]);
        out.write(digits, written.ptr - digits);
    }
    out.put(')');
}

void RecordDesc::format_field_names(std::ostream& out, uint4 begin, uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    HeaderLine line(out);
    write_field_items(line, fields, FieldText::name);
}

void RecordDesc::format_field_units(std::ostream& out, uint4 begin, uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    HeaderLine line(out);
    write_field_items(line, fields, FieldText::units);
}

void RecordDesc::format_field_processes(std::ostream& out, uint4 begin, uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    HeaderLine line(out);
    write_field_items(line, fields, FieldText::process);
}

void RecordDesc::format_toa5_header(std::ostream& out, bool crlf, bool with_stamp, bool with_record_no, uint4 begin,
                                    uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    Tev::ClassicLocale classic(out);
    write_environment_line(out, *this, "TOA5", crlf);
    write_columns_line(out, keywords(with_stamp, {"TIMESTAMP"}, with_record_no, "RECORD"), fields, FieldText::name,
                       crlf);
    write_columns_line(out, keywords(with_stamp, {"TS"}, with_record_no, "RN"), fields, FieldText::units, crlf);
    // The process line has no keywords, but its empty items keep each process under its field.
    write_columns_line(out, keywords(with_stamp, {""}, with_record_no, ""), fields, FieldText::process, crlf);
}

void RecordDesc::format_toaci1_header(std::ostream& out, bool crlf) const
{
    std::vector<Field> fields = get_fields();
    Tev::ClassicLocale classic(out);
    HeaderLine first(out);
    first.item("TOACI1");
    first.open_item() << station_name;
    first.close_item();
    first.open_item() << table_name;
    first.close_item();
    first.end(crlf);
    write_columns_line(out, keywords(true, {"TMSTAMP"}, true, "RECNBR"), fields, FieldText::name, crlf);
}

void RecordDesc::format_tob1_header(std::ostream& out, bool with_stamp, bool with_record_no, uint4 begin,
                                    uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    // This check also guarantees a name for the types line below, where a null would be handed to
    // the stream.
    for (const Field& field : fields) {
        if (binary_type_name(field.desc->data_type) == nullptr)
            throw std::invalid_argument("data type " + std::to_string(field.desc->data_type) + " of field \"" +
                                        display_name(field).to_string() + "\" has no binary form in TOB1 files");
    }
    Tev::ClassicLocale classic(out);
    write_environment_line(out, *this, "TOB1", true);
    write_columns_line(out, keywords(with_stamp, {"SECONDS", "NANOSECONDS"}, with_record_no, "RECORD"), fields,
                       FieldText::name, true);
    write_columns_line(out, keywords(with_stamp, {"SECONDS", "NANOSECONDS"}, with_record_no, "RN"), fields,
                       FieldText::units, true);
    write_columns_line(out, keywords(with_stamp, {"", ""}, with_record_no, ""), fields, FieldText::process, true);
    // Record::format_tob1 writes the two stamp parts and the record number as 4 bytes each, in
    // this order; the columns declared here must stay in step with it.
    HeaderLine types(out);
    if (with_stamp) {
        types.item("ULONG");
        types.item("ULONG");
    }
    if (with_record_no)
        types.item("ULONG");
    for (const Field& field : fields) {
        std::ostream& item = types.open_item();
        item << binary_type_name(field.desc->data_type);
        // The plain type name stands for a string of one character or one without subscripts; five
        // characters add (5).
        if (field.string_length >= 2 && !field.desc->subscripts.empty())
            item << '(' << field.string_length << ')';
        types.close_item();
    }
    types.end(true);
}

void RecordDesc::format_csv_header(std::ostream& out, bool with_stamp, bool with_record_no, uint4 begin,
                                   uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    // The two-line header follows the rule of every header: classic numbers
    // (under a grouping locale the subscripts would otherwise be grouped).
    Tev::ClassicLocale classic(out);
    // The mark has its meaning only at the very start of a file, so it precedes both lines and
    // this header belongs ahead of any data.
    out << "\xEF\xBB\xBF";
    write_columns_line(out, keywords(with_stamp, {"TIMESTAMP"}, with_record_no, "RECORD"), fields, FieldText::name,
                       true);
    write_columns_line(out, keywords(with_stamp, {"TS"}, with_record_no, ""), fields, FieldText::units, true);
}

void RecordDesc::format_xml_header(std::ostream& out, bool fragment, uint4 begin, uint4 end) const
{
    std::vector<Field> fields = get_fields(begin, end);
    using Tev::Xml::Element;
    Element head(StrUni(u"head"));
    auto environment = head.add_child(Tev::SharedPtr<Element>(new Element(StrUni(u"environment"))));
    add_text_child(*environment, u"station-name", station_name);
    add_text_child(*environment, u"table-name", table_name);
    const struct {
        const char16_t* name;
        const StrAsc* text;
    } optional[] = {{u"model", &model},
                    {u"serial-no", &serial_no},
                    {u"os-version", &os_version},
                    {u"dld-name", &program_name},
                    {u"dld-sig", &program_sig}};
    // Environment items that are empty are left out rather than written as empty elements; station
    // and table names are written in either case.
    for (const auto& entry : optional)
        if (!entry.text->empty())
            add_text_child(*environment, entry.name, StrUni(*entry.text, true));
    auto field_list = head.add_child(Tev::SharedPtr<Element>(new Element(StrUni(u"fields"))));
    for (const Field& field : fields) {
        auto element = field_list->add_child(Tev::SharedPtr<Element>(new Element(StrUni(u"field"))));
        const ValueDesc& value = *field.desc;
        element->set_attr_str(display_name(field), StrUni(u"name"));
        element->set_attr_str(StrAsc(schema_type_name(value.data_type)), StrUni(u"type"));
        // The length is given for subscripted strings only, and a single character still gets 1.
        if (value.data_type == Tev::TevAscii && !value.subscripts.empty())
            element->set_attr_uint4(field.string_length, StrUni(u"string-len"));
        if (!value.units.empty())
            element->get_attr_str(StrUni(u"units")) = value.units;
        if (!value.process.empty())
            element->get_attr_str(StrUni(u"process")) = value.process;
    }
    Tev::ClassicLocale classic(out);
    if (!fragment)
        out << "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<tevxml version=\"1.0\">\r\n";
    head.output(out, true, 1, true, false);
    // Leaves the data and root elements open; the records and both closing tags have to follow.
    if (!fragment)
        out << "\r\n  <data>\n";
}

Tev::SharedPtr<Tev::Json::Object> RecordDesc::make_json_header(uint4 begin, uint4 end, int8 transaction,
                                                               uint4 previous_sig) const
{
    using Tev::Json::Array;
    using Tev::Json::Boolean;
    using Tev::Json::Number;
    using Tev::Json::Object;
    using Tev::Json::String;
    using Tev::Json::ValueHandle;
    std::vector<Field> fields = get_fields(begin, end);
    Tev::SharedPtr<Object> head(new Object);
    auto number = [](double value) { return ValueHandle(new Number(value)); };
    auto text = [](const StrAsc& value) { return ValueHandle(new String(value)); };
    // Zero is a valid number and is written; a negative one means there is none.
    if (transaction >= 0)
        head->set_property("transaction", number(double(transaction)));
    uint2 signature = calc_signature(begin, end);
    head->set_property("signature", number(signature));
    // Only the low 16 bits of previous_sig count, so 0x1ABCD matches a signature of 0xABCD. On a
    // match the head ends here, with the transaction, if any, and the signature.
    if (signature == uint2(previous_sig))
        return head;

    Tev::SharedPtr<Object> environment(new Object);
    environment->set_property("station_name", text(station_name.to_utf8()));
    environment->set_property("table_name", text(table_name.to_utf8()));
    const struct {
        const char* name;
        const StrAsc* value;
    } optional[] = {{"model", &model},
                    {"serial_no", &serial_no},
                    {"os_version", &os_version},
                    {"dld_name", &program_name},
                    {"dld_sig", &program_sig}};
    for (const auto& entry : optional)
        if (!entry.value->empty())
            environment->set_property(entry.name, text(*entry.value));
    head->set_property("environment", environment);

    Tev::SharedPtr<Array> list(new Array);
    for (const Field& field : fields) {
        const ValueDesc& value = *field.desc;
        Tev::SharedPtr<Object> item(new Object);
        item->set_property("name", text(display_name(field)));
        item->set_property("type", text(StrAsc(schema_type_name(value.data_type))));
        // Unlike the XML form, a string without subscripts gets a length here too, and it is 0
        // although its field counts at least 1.
        if (value.data_type == Tev::TevAscii)
            item->set_property("string_len", number(value.subscripts.empty() ? 0 : field.string_length));
        if (!value.units.empty())
            item->set_property("units", text(value.units.to_utf8()));
        if (!value.process.empty())
            item->set_property("process", text(value.process.to_utf8()));
        item->set_property("settable", ValueHandle(new Boolean(value.modifying_cmd != 0)));
        list->push_back(item);
    }
    head->set_property("fields", list);
    return head;
}

void RecordDesc::format_json_header(std::ostream& out, bool fragment, uint4 begin, uint4 end, int8 transaction,
                                    uint4 previous_sig) const
{
    Tev::SharedPtr<Tev::Json::Object> head = make_json_header(begin, end, transaction, previous_sig);
    Tev::ClassicLocale classic(out);
    if (!fragment)
        out << "{\n  \"head\": ";
    head->format(out, true, 1);
    // The array and the outer object stay open for the records; whoever writes those must add the
    // closing brackets.
    if (!fragment)
        out << ",\n  \"data\": [\n";
}

// Each hash seeds the next, so the order of the texts is part of the result and must not change.
// Model, serial number, program, data types, modifying commands and string lengths do not enter: a
// change in these alone keeps the signature.
uint2 RecordDesc::calc_signature(uint4 begin, uint4 end) const
{
    // n bytes of a text of n UTF-16 units: what signatures stored with files
    // were made of.
    auto continued = [](const StrUni& text, uint2 seed) { return Tev::calc_sig_for(text.data(), text.length(), seed); };
    // A station name of four characters gives four bytes, which are its first two UTF-16 units.
    uint2 signature = continued(station_name, Tev::sig_seed);
    signature = continued(table_name, signature);
    for (const Field& field : get_fields(begin, end)) {
        const ValueDesc& value = *field.desc;
        signature = continued(value.name, signature);
        std::size_t count = shown_subscripts(value);
        // Only the subscripts shown in the name are hashed, so a string's character position stays
        // out. The bytes are taken from memory, so the result depends on the machine's byte order.
        for (std::size_t i = 0; i < count; ++i)
            signature = Tev::calc_sig_for(&value.subscripts[i], 4, signature);
        signature = continued(value.units, signature);
        signature = continued(value.process, signature);
    }
    return signature;
}

} // namespace Veyra::Broker
