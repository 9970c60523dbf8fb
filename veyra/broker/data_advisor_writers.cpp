/*
 * Writes the advisor's current record to a stream, either as a quoted comma-separated line or as
 * an XML element. Both forms read the same current_record, throw when it is null, and gather all
 * the content before they touch the caller's stream. They take their headings from different
 * places: the line uses the station and table names in the record's own description, while the
 * element uses the broker and table names set on the advisor.
 */
#include "veyra/broker/data_advisor.h"

#include "foundation/number_format.h"
#include "foundation/xml.h"


namespace Veyra::Broker {

namespace {

// Gives an empty string instead of a null pointer when the type is unknown or has no schema name,
// so the caller can build a StrAsc from the result without a check.
const char* schema_type_of(const Value& value)
{
    const Tev::DataTypeInfo* info = Tev::data_type_info(value.get_data_type());
    return info != nullptr && info->schema_type != nullptr ? info->schema_type : "";
}

} // namespace

void DataAdvisor::format_record_csv(std::ostream& out) const
{
    if (current_record.is_null())
        throw exc_invalid_state();
    const Record& record = *current_record;
    const RecordDesc& desc = *record.get_description();
    // Built whole first, so that a value that fails leaves the stream as it was.
    Tev::OStrAscStream line;
    line << '"' << desc.station_name << "\",\"" << desc.table_name << "\",\"";
    record.get_stamp().format(line, StrAsc("%Y-%m-%d %H:%M:%S%x"));
    line << "\",\"" << record.get_record_no() << '"';
    for (const ValueHandle& handle : record.get_values()) {
        const Value& value = *handle;
        line << ",\"";
        value.format_name(line, true, "_", "_", "", "");
        line << "\",\"";
        value.format_sql_type(line);
        line << "\",\"";
        value.format(line);
        line << '"';
    }
    // A record without values still ends its line, after the record number.
    line << "\r\n";
    Tev::ClassicLocale classic(out);
    out << line.str();
}

void DataAdvisor::format_record_xml(std::ostream& out) const
{
    using Tev::Xml::Element;
    if (current_record.is_null())
        throw Tev::SharedPtrException<Record>();
    const Record& record = *current_record;
    // The record's stamp and its values are formatted with this one pattern, so times read alike
    // throughout the element.
    static const StrAsc time_format("%Y-%m-%dT%H:%M:%S%x");
    Element element(StrUni(u"record"));
    element.get_attr_str(StrUni(u"station")) = get_broker_name();
    element.get_attr_str(StrUni(u"table")) = table_name;
    element.set_attr_uint4(record.get_record_no(), StrUni(u"record-no"));
    StrAsc time;
    record.get_stamp().format(time, time_format);
    element.set_attr_str(time, StrUni(u"time"));
    Tev::OStrAscStream text;
    for (const ValueHandle& handle : record.get_values()) {
        const Value& value = *handle;
        auto field = element.add_child(Tev::SharedPtr<Element>(new Element(StrUni(u"field"))));
        // One stream serves each name and each value text in turn. It is emptied before both uses,
        // as leftovers would run into the next attribute or text.
        text.str().clear();
        value.format_name(text);
        field->set_attr_str(text.str(), StrUni(u"name"));
        field->set_attr_str(StrAsc(schema_type_of(value)), StrUni(u"type"));
        field->get_attr_str(StrUni(u"units")) = value.get_desc()->units;
        field->get_attr_str(StrUni(u"process")) = value.get_process();
        text.str().clear();
        value.format(text, false, time_format.c_str());
        field->set_cdata(StrUni(text.str(), true));
    }
    Tev::ClassicLocale classic(out);
    element.output(out, true, 0, true, false);
}

} // namespace Veyra::Broker
