// The time-stamp component ("time-stamp"): a point in time on the ZirDate
// scale, nanoseconds since 1990-01-01 00:00:00, so its binary seconds count
// from 1990.
//
//   representation  binary form (big-endian)               plain text
//   sec             int4 seconds                            "seconds"
//   nsec            int4 seconds, uint4 nanoseconds         "seconds nanoseconds"
//
// The readable text is "%Y-%m-%dT%H:%M:%S" and, when the second has a
// fraction, "." and its digits without trailing zeros; no time zone applies.
// Seconds are whole seconds toward minus infinity with the nanoseconds of
// that second added, so times before 1990 keep their fraction too.
#pragma once

#include "foundation/zir_date.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

namespace Tev::Tunevo::SettingComp {

class TimeStampDesc : public DescBase {
public:
    enum Representation { sec = 0, nsec = 1 };

    TimeStampDesc() : DescBase(type_time_stamp), representation(sec) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "representation", "sec" or "nsec" in any
    // case; anything else, absence included, is std::invalid_argument
    // "invalid time stamp representation specified".
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;

    Representation get_representation() const { return representation; }

private:
    Representation representation;
};

class TimeStamp : public CompBase {
public:
    explicit TimeStamp(const SharedPtr<DescBase>& desc);

    // A JSON string of date text (ZirDate::from_str's "Unknown date format"
    // when it is none).
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // Readable: one line of date text. Plain: the seconds (and nanoseconds);
    // a number that cannot be read is std::invalid_argument with the
    // component's name. A time whose seconds do not fit the binary form's 32
    // bits is std::out_of_range with the component's name.
    void read_formatted(std::istream& in, bool readable) override;
    int8 get_int8() const override { return time.get_count(); }
    // As read_formatted, a time beyond the binary form is std::out_of_range.
    void set_int8(int8 value) override;
    void copy_from(const CompBase& other) override;

    ZirDate get_time() const { return time; }

private:
    // Checks that the seconds fit 32 bits, stores and marks the component changed.
    void store(ZirDate value);

    ZirDate time;
    SharedPtr<TimeStampDesc> stamp_desc;
};

} // namespace Tev::Tunevo::SettingComp
