// Record descriptions and records made up for the tests of the writers: a
// field list written the way people read it (a string as its characters,
// an array element with its subscripts), and one sample table that holds
// every kind of field the writers meet.
#pragma once

#include "datafiles/record.h"
#include "foundation/zir_date.h"

#include <string>
#include <utility>
#include <vector>

namespace Tev::Testing {

struct FieldSpec {
    FieldSpec(std::u16string name, uint4 type, std::vector<uint4> subscripts = {}, std::u16string units = u"",
              std::u16string process = u"", uint4 characters = 0, bool writable = false)
        : name(std::move(name)), type(type), subscripts(std::move(subscripts)), units(std::move(units)),
          process(std::move(process)), characters(characters), writable(writable)
    {
    }

    std::u16string name;
    uint4 type;
    std::vector<uint4> subscripts;
    std::u16string units;
    std::u16string process;
    // Type 11: the string's characters, one description each with its
    // position as last subscript; 0 keeps one description as written.
    uint4 characters;
    bool writable;
};

Veyra::Broker::RecordDescHandle describe_fields(const std::vector<FieldSpec>& fields,
                                                const std::u16string& station = u"Stn",
                                                const std::u16string& table = u"Hourly");

// A record over the description with its values set from the texts in order.
Veyra::Broker::RecordHandle record_of(const Veyra::Broker::RecordDescHandle& desc,
                                      const std::vector<std::string>& texts, const ZirDate& stamp = ZirDate(),
                                      uint4 record_no = 0);

// The sample table: the logger environment, floats in both byte orders with
// units beyond ASCII, an array, integers of each width, booleans, a text, a
// string array element, a stamp, FP2, a double and eight flags.
Veyra::Broker::RecordDescHandle sample_desc();
// Record i of the sample (its values, stamp and number follow from i).
Veyra::Broker::RecordHandle sample_record(const Veyra::Broker::RecordDescHandle& desc, int i);

// The golden file of that name in the tests' golden/ folder. With
// TEV_WRITE_GOLDEN set it is (re)written from actual first, to be read and
// checked by eye before it is committed.
std::string golden_file(const std::string& name, const std::string& actual);

// The text form of every value of a record, default format arguments.
std::vector<std::string> value_texts(const Veyra::Broker::Record& record);

} // namespace Tev::Testing
