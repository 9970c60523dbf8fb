/*
 * Reads XML data files made of a head element followed by r elements, each holding numbered value
 * elements v1, v2 and so on. Opening a file parses the head into the single record description at
 * index 0, looks at the first record, then goes back to the end of the head. From there, reading
 * and indexing both take one whole record at a time through read_element, which runs an
 * ElementScan over the buffered input and leaves the record's text in the shared member element.
 * Attributes and values are then cut out of that text by plain string search; the XML parser
 * handles just the head and the first record. The end of the head, header_len, is the origin for
 * seeking, so the header must be read before any positioning.
 */
#include "datafiles/xml_file_reader.h"

#include "foundation/checksums.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/trace.h"
#include "foundation/xml.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace Veyra::Broker {

namespace {

struct XmlType {
    const char* name;
    uint4 code;
};

// The name must match with its "xsd:" prefix, letter case aside; a type that is not in this table
// makes open fail with corrupt_file. The multi-byte types map to the Lsf codes, least significant
// byte first.
const XmlType xml_types[] = {
    {"xsd:string", Tev::TevAscii},       {"xsd:long", Tev::TevInt8Lsf},       {"xsd:int", Tev::TevInt4Lsf},
    {"xsd:unsignedInt", Tev::TevUInt4Lsf}, {"xsd:short", Tev::TevInt2Lsf},   {"xsd:unsignedShort", Tev::TevUInt2Lsf},
    {"xsd:byte", Tev::TevInt1},          {"xsd:unsignedByte", Tev::TevUInt1}, {"xsd:float", Tev::TevIeee4Lsf},
    {"xsd:double", Tev::TevIeee8Lsf},    {"xsd:boolean", Tev::TevBool},       {"xsd:dateTime", Tev::TevZirDateLsf},
};

// The casts keep bytes above 127 from reaching to_upper as negative numbers.
bool same_no_case(char a, char b)
{
    return Tev::Platform::to_upper(static_cast<unsigned char>(a)) == Tev::Platform::to_upper(static_cast<unsigned char>(b));
}

// Where the pattern next stands in the text from `from` on, letter case
// ignored; npos when it does not.
std::size_t find_no_case(const std::string& text, const char* pattern, std::size_t from = 0)
{
    const std::size_t length = std::strlen(pattern);
    // An empty pattern is never found here, unlike with std::string::find. The size test also
    // covers an empty text.
    if (length == 0 || text.size() < length)
        return std::string::npos;
    for (std::size_t i = from; i + length <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < length && same_no_case(text[i + k], pattern[k]))
            ++k;
        if (k == length)
            return i;
    }
    return std::string::npos;
}

// The start tag of value element k ("<v" and the number, not the start of a
// longer number) from `from` on; npos when there is none.
std::size_t find_value_start(const std::string& text, std::size_t from, const std::string& number)
{
    // For number "1" the text "<v10>" is passed over because a digit follows the match, while
    // "<v1>", "<v1/>" and "<v1 " are accepted. A "<v" at the very end of the text is no problem:
    // compare accepts a position equal to the size.
    for (std::size_t at = from;; ++at) {
        at = find_no_case(text, "<v", at);
        if (at == std::string::npos)
            return at;
        std::size_t digits = at + 2;
        if (text.compare(digits, number.size(), number) == 0 &&
            (digits + number.size() >= text.size() || !Tev::Platform::is_digit(text[digits + number.size()])))
            return at;
    }
}

// Scans for one whole element of a name: outside it waits for a start tag
// of that name (ended by ">" or white space), inside it keeps every byte up
// to and with its end tag (white space allowed inside the end tag).
class ElementScan {
public:
    // Keeps a reference to the caller's string, which must outlive the scan, and empties it so
    // that nothing of an earlier element remains.
    ElementScan(std::string& text, const char* name) : text(text), wanted(name) { text.clear(); }

    // Called with one run of bytes after another; returns how many it used and sets ended once the
    // end tag is complete. All progress is in the members, so a tag or name may be split between
    // two calls at any byte.
    std::size_t operator()(const char* bytes, std::size_t count, bool& ended)
    {
        std::size_t i = 0;
        while (i < count) {
            switch (state) {
            case outside: {
                const void* open = std::memchr(bytes + i, '<', count - i);
                if (open == nullptr)
                    return count;
                i = std::size_t(static_cast<const char*>(open) - bytes) + 1;
                name.clear();
                state = in_name;
                break;
            }
            case in_name: {
                char c = bytes[i++];
                if (c == '>' || Tev::Platform::is_space(c)) {
                    state = outside;
                    // The name must match as a whole: with "r" wanted, "<r>" and "<r time=" start
                    // the element, but "<record>" and "<r/>" do not.
                    if (same_no_case(name, wanted)) {
                        // The bytes used to recognise the tag are put back in front, so the kept
                        // text is the complete element with the file's own letter case. Attributes
                        // that follow are gathered in the inside state.
                        text = "<" + name + c;
                        state = inside;
                    }
                } else if (c == '<') {
                    // A second "<" starts the name afresh, so "<<r>" still finds the element.
                    name.clear();
                } else if (name.size() <= wanted.size()) {
                    // The name may grow to one character more than the wanted one, which is enough
                    // to tell that it differs; after that the tag is given up, so a long name
                    // never piles up.
                    name += c;
                } else {
                    state = outside;
                }
                break;
            }
            case inside: {
                const void* open = std::memchr(bytes + i, '<', count - i);
                std::size_t stop = open ? std::size_t(static_cast<const char*>(open) - bytes) : count;
                text.append(bytes + i, stop - i);
                i = stop;
                if (open) {
                    // The "<" itself is not yet in the text; in_tag appends it next, so
                    // text[tag_start] is that "<".
                    tag_start = text.size();
                    state = in_tag;
                }
                break;
            }
            case in_tag: {
                char c = bytes[i++];
                text += c;
                if (c == '>') {
                    if (is_end_tag()) {
                        ended = true;
                        return i;
                    }
                    state = inside;
                }
                break;
            }
            }
        }
        return count;
    }

private:
    static bool same_no_case(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        // The qualified name is needed because this member hides the function of the same name
        // that compares single characters.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Veyra::Broker::same_no_case(a[i], b[i]))
                return false;
        return true;
    }

    // Whether the tag just kept is the end tag of the element.
    bool is_end_tag() const
    {
        std::size_t i = tag_start + 1;
        auto skip = [&] {
            while (i < text.size() && Tev::Platform::is_space(text[i]))
                ++i;
        };
        skip();
        if (i >= text.size() || text[i++] != '/')
            return false;
        skip();
        if (!same_no_case(text.substr(i, wanted.size()), wanted))
            return false;
        i += wanted.size();
        skip();
        // The ">" must be the last character kept and follow the name directly or after white
        // space. With "r" wanted, "</r >" passes, but "</record>" stops at the "e" and fails.
        return i + 1 == text.size() && text[i] == '>';
    }

    enum { outside, in_name, inside, in_tag } state = outside;
    std::string& text;
    const std::string wanted;
    std::string name;
    std::size_t tag_start = 0;
};

} // namespace

XmlFileReader::XmlFileReader(const ValueFactoryHandle& factory) : BufferedFileReader(factory, true) {}

XmlFileReader::~XmlFileReader() { close(); }

// Forgets the last stamp text too, so stamps_use_2400 answers false until a record with a time has
// been read.
void XmlFileReader::close()
{
    last_stamp_text.clear();
    BufferedFileReader::close();
}

void XmlFileReader::read_header(std::string& text)
{
    ElementScan scan(text, "head");
    if (!lines.feed(scan))
        throw Tev::MsgExcept("Unable to parse the XML header in the file");
    // The character after the end tag (the line end) belongs to the header.
    lines.feed([](const char*, std::size_t, bool& ended) {
        ended = true;
        return std::size_t(1);
    });
    header_len = lines.tell();
}

// The second argument is ignored. Errors from open_file pass through as they are; after that, a
// standard exception closes the file again and leaves as a DataFileException, with corrupt_file
// for those that were not one already.
void XmlFileReader::open(const StrAsc& name, const StrAsc&)
{
    close();
    open_file(name);
    try {
        std::string text;
        read_header(text);
        Tev::Xml::Element head(StrUni(u"head"));
        std::istringstream in(text);
        head.input(in);
        auto environment = head.find_elem(StrUni(u"environment"));
        RecordDescHandle desc(new RecordDesc(environment->find_elem(StrUni(u"station-name"))->get_cdata(),
                                             environment->find_elem(StrUni(u"table-name"))->get_cdata()));
        const struct {
            const char16_t* element;
            StrAsc RecordDesc::*field;
        } optional[] = {{u"model", &RecordDesc::model},
                        {u"serial-no", &RecordDesc::serial_no},
                        {u"os-version", &RecordDesc::os_version},
                        {u"dld-name", &RecordDesc::program_name},
                        {u"dld-sig", &RecordDesc::program_sig}};
        // These elements may be missing; the field then keeps the value the RecordDesc was built
        // with.
        for (const auto& entry : optional) {
            auto child = environment->find_child(StrUni(entry.element));
            if (child != environment->end())
                (*desc).*entry.field = (*child)->get_cdata().to_utf8();
        }
        // Must come before the loop: add_value_desc is given just a name, and its new entry is
        // picked up from desc->values right after the call.
        descriptions[0] = desc;
        std::size_t total = 0;
        for (const auto& field : *head.find_elem(StrUni(u"fields"))) {
            if (field->get_name().compare(StrUni(u"field"), false) != 0)
                continue;
            StrAsc field_name;
            add_value_desc(field->get_attr_str(field_name, StrUni(u"name")).c_str());
            ValueDesc& value = *desc->values.back();
            StrAsc type;
            field->get_attr_str(type, StrUni(u"type"));
            const XmlType* known = nullptr;
            for (const XmlType& row : xml_types)
                if (type.compare_no_case(row.name))
                    known = &row;
            if (!known) {
                TEV_TRACE(datafiles, "unknown field type: %s", type.c_str());
                throw DataFileException(DataFileException::corrupt_file);
            }
            value.data_type = known->code;
            value.units = field->get_attr_str(StrUni(u"units"));
            value.process = field->get_attr_str(StrUni(u"process"));
            uint4 length = 1;
            if (known->code == Tev::TevAscii) {
                // Without string-len a string column gets 64 characters.
                length = field->has_attr(StrUni(u"string-len")) ? field->get_attr_uint4(StrUni(u"string-len")) : 64;
                // No characters: one, so that the column still reads.
                length = std::max<uint4>(length, 1);
                if (length > max_string_length) {
                    TEV_TRACE(datafiles, "string too long: %u", length);
                    throw DataFileException(DataFileException::corrupt_file);
                }
            }
            total += length;
            // Counts descriptions, not columns: a string of 20 adds 20, any other type 1. The test
            // comes before the copies are made, so an excessive header is refused without first
            // building them.
            if (total > max_descriptions) {
                TEV_TRACE(datafiles, "too many values: %zu", total);
                throw DataFileException(DataFileException::corrupt_file);
            }
            if (known->code == Tev::TevAscii) {
                ValueDescHandle first = desc->values.back();
                first->subscripts.push_back(1);
                // One description per character, with subscripts 1 to length: a length of 3 gives
                // 1, 2 and 3. VAscii::absorb_desc joins those whose last subscript is not 1 to the
                // first, so each string must begin at 1 to stay apart from a string column before
                // it.
                for (uint4 k = 2; k <= length; ++k) {
                    ValueDescHandle copy(new ValueDesc(*first));
                    copy->subscripts.back() = k;
                    desc->values.push_back(copy);
                }
            }
        }
        // The record is built once and dropped, so that an exception in building it makes open
        // fail instead of the first read.
        Record check(desc, *factory);

        // The first record tells whether records carry stamps and numbers.
        if (read_element()) {
            try {
                Tev::Xml::Element first(StrUni(u"r"));
                std::istringstream record_in(element);
                first.input(record_in);
                time_stamps = first.has_attr(StrUni(u"time"));
                record_numbers = first.has_attr(StrUni(u"no"));
            } catch (const std::exception&) {
                // A first record that cannot be parsed does not keep the file from opening.
                time_stamps = false;
            }
        } else {
            time_stamps = false;
        }
        // Back to the first record, which the look above has used up.
        lines.seek(header_len);
    } catch (const DataFileException&) {
        close();
        throw;
    } catch (const std::exception& e) {
        TEV_TRACE(datafiles, "corrupt XML header: %s", e.what());
        close();
        throw DataFileException(DataFileException::corrupt_file);
    }
}

// On success the position is just behind the end tag and element holds the whole record, replaced
// by the next call.
bool XmlFileReader::read_element()
{
    int8 start = lines.tell();
    ElementScan scan(element, "r");
    if (lines.feed(scan))
        return true;
    // Not complete yet: read again from here once there is more.
    lines.seek(start);
    element.clear();
    return false;
}

// Both marks are always reported as false. Exceptions do not leave this method; they become
// read_failed. When a value is at fault, the element has already been taken, so the next call goes
// on with the following record, while this one may be filled in part.
int XmlFileReader::read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4)
{
    if (file_mark)
        *file_mark = false;
    if (remove_mark)
        *remove_mark = false;
    if (!is_open())
        return read_not_open;
    try {
        if (!read_element())
            return read_end;
        // A record passed in is used again only if it has this very description object, not merely
        // an equal one; otherwise the caller's handle gets a new record.
        if (record.is_null() || record->get_desc().get() != descriptions.at(0).get())
            record = make_record(0);
        const std::size_t start_end = element.find('>');
        std::size_t at = find_no_case(element, "no=\"");
        // An attribute counts only inside the start tag. When it is missing, npos is larger than
        // start_end and the test fails as well.
        if (at < start_end)
            record->set_record_no(Tev::text_to_ulong(element.c_str() + at + 4));
        at = find_no_case(element, "time=\"");
        if (at < start_end) {
            std::size_t quote = element.find('"', at + 6);
            last_stamp_text = StrAsc(element.substr(at + 6, quote == std::string::npos ? std::string::npos : quote - at - 6).c_str());
            record->set_stamp(Tev::ZirDate::from_str(last_stamp_text.c_str()));
        } else {
            // A record without a time attribute gets the current time.
            record->set_stamp(Tev::ZirDate::now());
        }
        const Record::values_type& values = record->get_values();
        std::size_t from = start_end + 1;
        // Counts record values, not descriptions, so a string of many characters is one v element.
        // The search only moves forward from the last value: the elements must come in ascending
        // order, and a missing one fails the record.
        for (std::size_t k = 1; k <= values.size(); ++k) {
            const std::string number = std::to_string(k);
            std::size_t start = find_value_start(element, from, number);
            if (start == std::string::npos)
                throw std::invalid_argument("record has invalid value");
            std::size_t close = element.find('>', start);
            if (close == std::string::npos)
                throw std::invalid_argument("value syntax error");
            value_text.clear();
            if (element[close - 1] == '/') {
                // An empty element such as "<v2/>" stores the empty text, which the floating
                // classes read as NaN.
                from = close + 1;
            } else {
                const std::string end_tag = "</v" + number + ">";
                std::size_t end = find_no_case(element, end_tag.c_str(), close);
                if (end == std::string::npos)
                    throw std::invalid_argument("value syntax error");
                // For "<v1>12</v1>" close is 3 and end is 6, so two characters are decoded, and
                // from becomes 6 + 5 = 11, just behind the element.
                Tev::Xml::decode_entity(value_text, element.data() + close + 1, uint4(end - close - 1));
                from = end + end_tag.size();
            }
            values[k - 1]->set_text(value_text.c_str());
        }
        return read_record;
    } catch (...) {
        return read_failed;
    }
}

// Tells whether the last time attribute taken by read_next_record writes midnight as hour 24. A
// failed find gives a position that is not below the length; index_records does not change the
// text looked at.
bool XmlFileReader::stamps_use_2400() { return last_stamp_text.find("T24:00") < last_stamp_text.length(); }

void XmlFileReader::seek_data(int8 offset, bool align)
{
    require_file();
    const int8 length = lines.length();
    // The offset counts from the end of the header and is held within the data: with a header of
    // 200 and a length of 1000, offset -5 gives 200, 300 gives 500 and 900 gives 1000.
    int8 target = std::max(header_len, std::min(header_len + std::max<int8>(offset, 0), length));
    lines.seek(target);
    if (offset == 0 || !align)
        return;
    // A record that starts right here counts too; before the first record,
    // the first.
    int8 found = lines.pattern_before(std::min(target + 2, length), "<r", 2);
    lines.seek(std::max(found, header_len));
}

// Indexes from the current position until abort is set, which is checked once per record, or no
// complete record is left. An unfinished last record is left unread, so a later call with the same
// counter can continue there.
void XmlFileReader::index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no)
{
    require_file();
    while (!abort) {
        // Taken before the read, so it is where the search for this record began, which may be
        // white space before its "<r".
        int8 offset = get_data_pos();
        if (!read_element())
            return;
        DataFileIndexEntry entry;
        std::size_t at = find_no_case(element, "no=\"");
        if (at != std::string::npos) {
            entry.record_no = Tev::text_to_ulong(element.c_str() + at + 4);
            // A number in the file resets the caller's counter: after no="41" a record without a
            // number gets 42, and the counter moves on to 43.
            if (next_record_no)
                *next_record_no = uint4(entry.record_no) + 1;
        } else if (next_record_no) {
            entry.record_no = (*next_record_no)++;
        } else {
            entry.record_no = 4294967295LL;
        }
        at = find_no_case(element, "time=\"");
        if (at == std::string::npos)
            continue;
        std::size_t quote = element.find('"', at + 6);
        entry.stamp = Tev::ZirDate::from_str(element.substr(at + 6, quote - at - 6).c_str());
        entry.data_offset = offset;
        index.push_back(entry);
    }
}

} // namespace Veyra::Broker
