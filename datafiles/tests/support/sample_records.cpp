/*
 * Makes the descriptions and records that tests hand to other code, and turns results back into
 * texts or golden data to compare with. Control runs from a FieldSpec list through describe_fields
 * to a description, and from there with a list of texts through record_of to a record. sample_desc
 * and sample_record are one fixed use of that path. Their two lists are matched by position alone,
 * so a field added to one needs its text at the same place in the other.
 */
#include "datafiles/tests/support/sample_records.h"

#include "datafiles/value.h"
#include "testsupport/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Tev::Testing {

using Veyra::Broker::RecordDesc;
using Veyra::Broker::RecordDescHandle;
using Veyra::Broker::RecordHandle;
using Veyra::Broker::ValueDesc;
using Veyra::Broker::ValueDescHandle;

RecordDescHandle describe_fields(const std::vector<FieldSpec>& fields, const std::u16string& station,
                                 const std::u16string& table)
{
    RecordDescHandle desc(new RecordDesc(StrUni(station.c_str()), StrUni(table.c_str())));
    for (const FieldSpec& field : fields) {
        // A count of 0 still gives one pass, in which no subscript is added. The Note field with 8
        // characters gives eight descriptions with last subscripts 1 to 8.
        uint4 entries = field.characters > 0 ? field.characters : 1;
        for (uint4 position = 1; position <= entries; ++position) {
            ValueDescHandle value(new ValueDesc);
            value->name = StrUni(field.name.c_str());
            value->data_type = field.type;
            // The field's own subscripts go in before the position, so Codes with {2} and 10
            // characters becomes {2, 1} to {2, 10}.
            value->subscripts = field.subscripts;
            if (field.characters > 0)
                value->subscripts.push_back(position);
            value->units = StrUni(field.units.c_str());
            value->process = StrUni(field.process.c_str());
            value->modifying_cmd = field.writable ? 276 : 0;
            desc->values.push_back(value);
        }
    }
    return desc;
}

RecordHandle record_of(const RecordDescHandle& desc, const std::vector<std::string>& texts, const ZirDate& stamp,
                       uint4 record_no)
{
    RecordHandle record(new Veyra::Broker::Record(desc, Veyra::Broker::ValueFactory()));
    const auto& values = record->get_values();
    // Stops at the shorter list: surplus texts are dropped without an error, and values beyond the
    // last text are not set here.
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i)
        values[i]->set_text(texts[i].c_str());
    record->set_stamp(stamp);
    record->set_record_no(record_no);
    return record;
}

RecordDescHandle sample_desc()
{
    RecordDescHandle desc = describe_fields({
        {u"BattV", 9, {}, u"V", u"Min"},
        {u"Temp", 24, {1}, u"\u00b0C", u"Avg"},
        {u"Temp", 24, {2}, u"\u00b0C", u"Avg"},
        {u"Count", 6, {}, u"", u"Smp", 0, true},
        {u"Flag", 10, {}, u"", u"Smp"},
        {u"Note", 11, {}, u"", u"Smp", 8},
        {u"Codes", 11, {2}, u"", u"Smp", 10},
        {u"When", 23, {}, u"", u"Smp"},
        {u"Big", 32},
        {u"Tiny", 1},
        {u"Fp", 7, {}, u"mm", u"Tot"},
        {u"Dbl", 18},
        {u"Bits", 17},
    });
    desc->model = "CR9";
    desc->serial_no = "1234";
    desc->os_version = "OS.1";
    desc->program_name = "CPU:prog.dld";
    desc->program_sig = "4321";
    return desc;
}

RecordHandle sample_record(const RecordDescHandle& desc, int i)
{
    std::string n = std::to_string(i);
    // There is one text for each of the 13 fields of sample_desc, not for each character. For i =
    // 2 they begin 12.25, -2.25, 1e-5, 1993 and 0; the stamp is 02:30 plus half a second and the
    // record number 102. As i is also the hour, it should stay within 0 to 23. The remainder by 9
    // keeps the day of the eighth text to one digit, 1 to 9.
    return record_of(desc,
                     {"12." + n + "5", "-" + n + ".25", "1e-" + std::to_string(i + 3), std::to_string(1000 * i - 7),
                      i % 2 ? "1" : "0", "line " + n, "code" + n, "2024-05-0" + std::to_string(i % 9 + 1) + " 10:20:30",
                      std::to_string(123456 + i), std::to_string(200 + i), "1.5", "0.125", i % 2 ? "10100000" : "01"},
                     ZirDate(2024, 5, 1, i, 30, 0) + int8(i) * 250000000, uint4(100 + i));
}

std::string golden_file(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(TEV_DATAFILES_PEERS) + "/../golden/" + name;
    // Only the presence of the variable counts, not its value. The stream is a temporary that
    // closes at the end of the statement, so the bytes are on file before read_file opens it.
    // Binary mode keeps line ends as they are in actual.
    if (std::getenv("TEV_WRITE_GOLDEN") != nullptr)
        std::ofstream(path, std::ios::binary) << actual;
    return read_file(path);
}

std::vector<std::string> value_texts(const Veyra::Broker::Record& record)
{
    std::vector<std::string> texts;
    for (const auto& value : record.get_values()) {
        std::ostringstream out;
        value->format(out);
        texts.push_back(out.str());
    }
    return texts;
}

} // namespace Tev::Testing
