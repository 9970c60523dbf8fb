/*
 * Writes one record in the text, binary, XML and JSON forms, and finds, clears and signs its
 * values. The text forms that fill a StrBin first build their output in a scratch stream kept with
 * the record, and copy it out at the end; binary is appended directly. Both ways into TOA5 meet in
 * write_toa5_line, which needs a stream in the classic locale. Ranges count values from 0, with
 * end cut to the number of values. TOA5 and array CSV replace what the StrBin held, binary and XML
 * add to it, and JSON does either.
 */
#include "datafiles/record.h"

#include "foundation/checksums.h"
#include "foundation/json.h"
#include "foundation/number_format.h"
#include "foundation/xml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <locale>

namespace Veyra::Broker {

namespace {

// The strings live as long as the program, so the references and the c_str() pointers taken from
// them stay valid.
const StrAsc& stamp_format(bool midnight_as_24)
{
    static const StrAsc plain("%Y-%m-%d %H:%M:%S%x");
    static const StrAsc as_24("%Y-%m-%d %#H:%M:%S%x");
    return midnight_as_24 ? as_24 : plain;
}

void write_decimal(std::streambuf& out, uint4 number)
{
    char digits[12];
    auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.sputn(digits, written.ptr - digits);
}

void append_le4(StrBin& out, uint4 value)
{
    // Shifts fix the byte order whatever the machine: 0x12345678 is appended as 78 56 34 12.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.append(bytes, 4);
}


// The TOA5 line into a stream whose locale is classic already. The line's
// own characters go to the stream's buffer directly.
void write_toa5_line(std::ostream& out, const Record& record, bool with_stamp, bool with_record_no,
                     bool specials_as_7999, uint4 begin, uint4 end, bool midnight_as_24, bool quote_values)
{
    // The ostream keeps no characters of its own, so bytes put here and those formatted through
    // out arrive in the order written.
    std::streambuf& sink = *out.rdbuf();
    const StrAsc& format = stamp_format(midnight_as_24);
    bool separate = false;
    if (with_stamp) {
        sink.sputc('"');
        record.get_stamp().format(out, format);
        sink.sputc('"');
        separate = true;
    }
    if (with_record_no) {
        if (separate)
            sink.sputc(',');
        write_decimal(sink, record.get_record_no());
        separate = true;
    }
    const Record::values_type& values = record.get_values();
    // An end past the list is cut to its size, and a begin at or past that writes no values but
    // still ends the line.
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    for (uint4 i = begin; i < last; ++i) {
        const Value& value = *values[i];
        if (separate)
            sink.sputc(',');
        separate = true;
        bool quoted = quote_values && value.needs_quotes(nullptr);
        if (quoted)
            sink.sputc('"');
        value.format(out, false, format.c_str(), nullptr, specials_as_7999, true, true);
        if (quoted)
            sink.sputc('"');
    }
    sink.sputn("\r\n", 2);
}

} // namespace

// A classic byte stream over a buffer it grows itself. Its put area lets a
// character in without a call, which the lines, written a few bytes at a
// time, spend most of their stream work on otherwise.
class Record::Text : public std::ostream {
public:
    Text() : std::ostream(&buffer) { imbue(std::locale::classic()); }
    void clear() { buffer.clear(); }
    const char* data() const { return buffer.data(); }
    uint4 size() const { return buffer.size(); }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer() : bytes(256, '\0') { clear(); }
        // Rewinds without giving memory back, so later lines reuse what earlier ones grew.
        void clear() { setp(bytes.data(), bytes.data() + bytes.size()); }
        const char* data() const { return pbase(); }
        uint4 size() const { return uint4(pptr() - pbase()); }

    protected:
        // Reached when the put area is full. An end-of-file argument carries no character, and the
        // standard wants any value other than eof back as success.
        int_type overflow(int_type c) override
        {
            if (traits_type::eq_int_type(c, traits_type::eof()))
                return traits_type::not_eof(c);
            make_room(1);
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override
        {
            if (n <= 0)
                return 0;
            make_room(std::size_t(n));
            std::memcpy(pptr(), s, std::size_t(n));
            pbump(int(n));
            return n;
        }

    private:
        void make_room(std::size_t n)
        {
            // Taken before resize, which may move the bytes; setp then puts the write position
            // back at the start, and pbump returns it to the end of the text. A full 256 bytes
            // grow to 512 for 10 more, and to 856 for 600 more.
            std::size_t used = std::size_t(pptr() - pbase());
            if (std::size_t(epptr() - pptr()) >= n)
                return;
            bytes.resize(std::max(bytes.size() * 2, used + n));
            setp(bytes.data(), bytes.data() + bytes.size());
            pbump(int(used));
        }

        std::string bytes;
    };

    Buffer buffer;
};

void Record::TextDeleter::operator()(Text* text) const { delete text; }

const RecordDescHandle& Record::get_description() const
{
    if (desc.is_null())
        throw Tev::SharedPtrException<RecordDesc>();
    return desc;
}

const StrUni& Record::get_table_name() const { return get_description()->table_name; }

Record::values_type::const_iterator Record::find_value(const StrUni& name) const
{
    // The first match wins, so for array elements that share a name this finds the first listed;
    // end() means none.
    return std::find_if(values.begin(), values.end(), [&](const ValueHandle& value) {
        const StrUni& candidate = value->get_desc()->name;
        return candidate.length() == name.length() && candidate.compare(name, false) == 0;
    });
}

Record::values_type::const_iterator Record::find_value(const char* name) const
{
    const StrAsc wanted(name != nullptr ? name : "");
    Tev::OStrAscStream shown;
    return std::find_if(values.begin(), values.end(), [&](const ValueHandle& value) {
        // The stream is reused for each value, so the last name must be emptied out first. The
        // match is on the name as Value::format_name writes it, not on the description's bare
        // name.
        shown.str().clear();
        value->format_name(shown);
        return shown.str().length() == wanted.length() && shown.str().compare(wanted, false) == 0;
    });
}

void Record::clear_values()
{
    for (const ValueHandle& value : values)
        value->clear();
}

// One text at a time: the contents of the returned stream last until the next call, which empties
// it. Two writers of the same record must therefore not overlap, nor run in different threads.
Record::Text& Record::empty_scratch()
{
    if (!scratch)
        scratch.reset(new Text);
    scratch->clear();
    return *scratch;
}

void Record::format_toa5(std::ostream& out, bool with_stamp, bool with_record_no, bool specials_as_7999, uint4 begin,
                         uint4 end, bool midnight_as_24, bool quote_values) const
{
    // The caller's stream may have any locale; the scratch stream of the other form is classic
    // from the start.
    Tev::ClassicLocale classic(out);
    write_toa5_line(out, *this, with_stamp, with_record_no, specials_as_7999, begin, end, midnight_as_24,
                    quote_values);
}

void Record::format_toa5(StrBin& out, bool with_stamp, bool with_record_no, uint4 begin, uint4 end,
                         bool midnight_as_24)
{
    Text& text = empty_scratch();
    write_toa5_line(text, *this, with_stamp, with_record_no, false, begin, end, midnight_as_24, true);
    out.clear();
    out.append(text.data(), text.size());
}

void Record::format_toa5(StrBin& out) { format_toa5(out, true, true, 0, all_values, false); }

void Record::format_array_csv(StrBin& out, uint4 options, uint4 begin, uint4 end)
{
    Text& text = empty_scratch();
    bool separate = false;
    // Bits 16 to 25 carry the number written first: options 0x00650100 give 101.
    if (options & 0x100) {
        write_decimal(*text.rdbuf(), (options >> 16) & 0x3FF);
        separate = true;
    }
    // Bit 0x10 is passed on but does not by itself ask for a stamp; one of the low four must be
    // set.
    if (options & 0xF) {
        if (separate)
            text.put(',');
        stamp.format_fields(text, options & 0x1F);
        separate = true;
    }
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    for (uint4 i = begin; i < last; ++i) {
        const Value& value = *values[i];
        if (separate)
            text.put(',');
        separate = true;
        bool quoted = value.needs_quotes(&options);
        if (quoted)
            text.put('"');
        value.format(text, false, nullptr, &options, true, true, true);
        if (quoted)
            text.put('"');
    }
    text.write("\r\n", 2);
    out.clear();
    out.append(text.data(), text.size());
}

void Record::format_tob1(StrBin& out, bool with_stamp, bool with_record_no, uint4 begin, uint4 end) const
{
    if (with_stamp) {
        // The count is in nanoseconds, so the division leaves whole seconds: 2,500,000,000 becomes
        // 2.
        int8 count = stamp.get_count();
        append_le4(out, uint4(count / Tev::ZirDate::nsec_per_sec));
        append_le4(out, uint4(stamp.nsec()));
    }
    if (with_record_no)
        append_le4(out, record_no);
    // The whole record in native order is copied in one piece. A partial range or another order
    // has to go value by value through write_binary.
    if (native_order && begin == 0 && end >= values.size()) {
        out.append(storage.get(), storage_len);
        return;
    }
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    for (uint4 i = begin; i < last; ++i)
        values[i]->write_binary(out);
}

void Record::format_xml(StrBin& out, uint4 options, uint4 begin, uint4 end)
{
    using Tev::Xml::Element;
    const StrAsc& format = stamp_format((options & 0x8) != 0);
    const StrUni wide_format(format, true);
    Element element(StrUni(u"r"));
    if (options & 0x2)
        element.set_attr_uint4(record_no, StrUni(u"no"));
    if (options & 0x1) {
        StrAsc time;
        stamp.format(time, format);
        element.set_attr_str(time, StrUni(u"time"));
    }
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    // Numbering starts at the range, not the record: with begin 5 the first child is still v1.
    uint4 counter = 0;
    Tev::OStrAscStream name;
    for (uint4 i = begin; i < last; ++i) {
        const Value& value = *values[i];
        StrUni child_name(u"v");
        for (char digit : std::to_string(++counter))
            child_name.append(char16_t(digit));
        Tev::OStrUniStream content;
        value.format(content, false, wide_format.c_str(), nullptr, false, true, false);
        auto child = element.add_child(Tev::SharedPtr<Element>(new Element(child_name, content.str())));
        if (options & 0x4) {
            name.str().clear();
            value.format_name(name);
            child->set_attr_str(name.str(), StrUni(u"n"));
        }
    }
    Text& text = empty_scratch();
    element.output(text, false, 0, false, false);
    text.put('\n');
    out.append(text.data(), text.size());
}

// Holds the same three properties that format_json writes by hand; a change to one form belongs in
// the other as well.
Tev::SharedPtr<Tev::Json::Object> Record::make_json(uint4 begin, uint4 end) const
{
    namespace Json = Tev::Json;
    Tev::SharedPtr<Json::Object> json(new Json::Object);
    json->set_property("no", Json::ValueHandle(new Json::Number(record_no)));
    json->set_property("time", Json::ValueHandle(new Json::Date(stamp)));
    Tev::SharedPtr<Json::Array> list(new Json::Array);
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    for (uint4 i = begin; i < last; ++i)
        list->push_back(values[i]->to_json());
    json->set_property("vals", list);
    return json;
}

void Record::format_json(StrBin& out, uint4 begin, uint4 end, bool append)
{
    static const StrAsc time_format("\"%Y-%m-%dT%H:%M:%S%x\",\n");
    Text& text = empty_scratch();
    text << "      {\n        \"no\": ";
    write_decimal(*text.rdbuf(), record_no);
    text << ",\n        \"time\": ";
    stamp.format(text, time_format);
    text << "        \"vals\": [ ";
    uint4 last = uint4(std::min<std::size_t>(end, values.size()));
    for (uint4 i = begin; i < last; ++i) {
        if (i > begin)
            text << ", ";
        values[i]->format_json(text);
    }
    text << " ]\n      }";
    if (!append)
        out.clear();
    out.append(text.data(), text.size());
}

// Hashes stamp, record number and stored bytes in that order, each result seeding the next. The
// integers are taken as they lie in memory, so the value depends on the machine's byte order.
uint2 Record::calc_signature() const
{
    int8 count = stamp.get_count();
    uint2 signature = Tev::calc_sig_for(&count, sizeof count);
    signature = Tev::calc_sig_for(&record_no, sizeof record_no, signature);
    return Tev::calc_sig_for(storage.get(), storage_len, signature);
}

} // namespace Veyra::Broker
