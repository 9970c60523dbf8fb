#include "tunevo/settingcomp/comp_time_stamp.h"

#include "tunevo/protocol/message.h"

#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

namespace {

const char* const readable_format = "%Y-%m-%dT%H:%M:%S%x";

// Whole seconds toward minus infinity, so that seconds and ZirDate::nsec
// together give the time back.
int8 whole_seconds(ZirDate time)
{
    int8 count = time.get_count();
    int8 seconds = count / ZirDate::nsec_per_sec;
    if (count % ZirDate::nsec_per_sec < 0)
        --seconds;
    return seconds;
}

bool fits_binary(ZirDate time)
{
    int8 seconds = whole_seconds(time);
    return seconds >= -2147483648LL && seconds <= 2147483647LL;
}

template <typename Stream>
void write_plain(Stream& out, ZirDate time, TimeStampDesc::Representation representation)
{
    out << whole_seconds(time);
    if (representation == TimeStampDesc::nsec)
        out << ' ' << time.nsec();
}

} // namespace

SharedPtr<CompBase> TimeStampDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new TimeStamp(self));
}

void TimeStampDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    DescBase::read_xml(element, library_dir);
    StrAsc text;
    element.get_attr_str(text, u"representation");
    if (text.compare("sec", false) == 0 && text.length() == 3)
        representation = sec;
    else if (text.compare("nsec", false) == 0 && text.length() == 4)
        representation = nsec;
    else
        throw std::invalid_argument("invalid time stamp representation specified");
}

void TimeStampDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("representation", Json::ValueHandle(new Json::String(representation == nsec ? "nsec" : "sec")));
}

TimeStamp::TimeStamp(const SharedPtr<DescBase>& desc) : CompBase(desc), time(0), stamp_desc(desc) {}

uint4 TimeStamp::read_json(const Json::Array& array, uint4 index)
{
    ZirDate read = ZirDate::from_str(dynamic_cast<const Json::String&>(*array[index]).get_value().c_str());
    if (!fits_binary(read))
        throw_out_of_range();
    time = read;
    return index + 1;
}

void TimeStamp::write_json(Json::Array& array) const { array.push_back(Json::ValueHandle(new Json::Date(time))); }

void TimeStamp::read_message(const SharedPtr<Message>& message)
{
    int8 seconds = message->read_int4();
    int8 nanoseconds = stamp_desc->get_representation() == TimeStampDesc::nsec ? message->read_int4() : 0;
    time = ZirDate(seconds * ZirDate::nsec_per_sec + nanoseconds);
}

void TimeStamp::write_message(const SharedPtr<Message>& message) const
{
    // Every way in keeps the seconds within 32 bits.
    message->add_int4(int4(whole_seconds(time)));
    if (stamp_desc->get_representation() == TimeStampDesc::nsec)
        message->add_uint4(uint4(time.nsec()));
}

void TimeStamp::format_wide(std::wostream& out, bool readable) const
{
    if (readable)
        time.format(out, StrUni(u"%Y-%m-%dT%H:%M:%S%x"));
    else
        write_plain(out, time, stamp_desc->get_representation());
}

void TimeStamp::format(std::ostream& out, bool readable) const
{
    if (readable)
        time.format(out, readable_format);
    else
        write_plain(out, time, stamp_desc->get_representation());
}

void TimeStamp::read_formatted(std::istream& in, bool readable)
{
    if (readable) {
        StrAsc line;
        line.read_line(in);
        store(ZirDate::from_str(line.c_str()));
        return;
    }
    int4 seconds;
    if (!(in >> seconds))
        throw_invalid_argument();
    uint4 nanoseconds = 0;
    if (stamp_desc->get_representation() == TimeStampDesc::nsec && !(in >> nanoseconds))
        throw_invalid_argument();
    store(ZirDate(int8(seconds) * ZirDate::nsec_per_sec + int8(nanoseconds)));
}

void TimeStamp::set_int8(int8 value) { store(ZirDate(value)); }

void TimeStamp::copy_from(const CompBase& other) { time = dynamic_cast<const TimeStamp&>(other).time; }

void TimeStamp::store(ZirDate value)
{
    if (!fits_binary(value))
        throw_out_of_range();
    time = value;
    has_changed = true;
}

} // namespace Tev::Tunevo::SettingComp
