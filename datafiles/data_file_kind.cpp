/*
 * Recognises the kind of a data file from its first bytes and decides whether records under a
 * given header may be appended to it. check_data_file_header opens the file, has data_file_type
 * recognise it and, if the kind is the expected one, rewinds it and passes it to the check for
 * that kind. Text headers are compared line by line in step with the new header, XML heads as
 * parsed elements. Tolerable differences are gathered as messages and give 2 or 3 instead of 1;
 * the others are thrown and come back from guarded as -3.
 */
#include "datafiles/data_file_kind.h"

#include "foundation/csv.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/utils_strings.h"
#include "foundation/xml.h"
#include "platform/text.h"

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace Veyra::Broker {

namespace {

namespace Strings = Tev::UtilsStrings;

// Bounds both looks at a file: the opening bytes that decide its kind, and the closing bytes
// searched for the end of XML data.
constexpr std::size_t probe_size = 1024;

bool is_blank(int c) { return Tev::Platform::is_space(c); }

// Equal without regard to ASCII letter case, and of equal length.
bool same_bytes(const StrAsc& a, const StrAsc& b) { return a.compare(b, false) == 0; }

// Equal once both are decoded from UTF-8, without regard to case and of equal length.
bool same_text(const StrAsc& a, const StrAsc& b) { return StrUni(a, true).compare(StrUni(b, true), false) == 0; }

// Ends a comparison: the caller turns it into -3 with this text.
[[noreturn]] void stop(uint4 id) { throw Tev::MsgExcept(Strings::get_string(id)); }

// Gathers the differences that do not end a comparison. The result starts at 1, no difference, and
// takes the code of the latest warning, so the order in which a check warns matters.
class Comparison {
public:
    explicit Comparison(StrAsc* error) : error(error) {}

    void warn(uint4 id, int4 code, const char* argument = nullptr)
    {
        StrAsc text = argument ? Strings::format(id, {argument}) : Strings::format(id);
        Tev::append_with_comma(error, text);
        result = code;
    }
    int4 result = 1;

private:
    StrAsc* error;
};

// Runs a comparison; anything it throws replaces the text and gives -3.
template <typename Compare>
int4 guarded(StrAsc* error, Compare compare)
{
    try {
        return compare();
    } catch (const std::exception& e) {
        // Without a text to fill, the caller learns of the failure from the -3 alone.
        if (error)
            *error = e.what();
        return -3;
    }
}

struct TextFormat {
    const char* tag;
    bool skip_stamp_and_record;   // no unit or process check on these columns
    bool with_types;              // a data-type line follows the process line
    bool unescape;                // quoted fields hold backslash escapes
};

constexpr TextFormat toa5{"TOA5", true, false, false};
constexpr TextFormat toa6{"TOA6", true, true, true};
constexpr TextFormat tob1{"TOB1", false, true, false};

// Reads the file's header and the new one in step, one line of each per call of next. Each call
// overwrites both lines, so references into them show the new contents afterwards and anything
// needed later must be copied out.
class HeaderLines {
public:
    HeaderLines(std::FILE* file, const void* header, uint4 header_length, bool unescape)
        : file(file), header(header, header_length), old_line(unescape), new_line(unescape)
    {
    }
    void next()
    {
        old_line.read(file);
        new_line.read(header);
    }
    std::FILE* file;
    Tev::IBuffStream header;
    Tev::CsvRec old_line;
    Tev::CsvRec new_line;
};

// The next line of names or types: the same count (else count_differs) and
// the same fields (else fields_differ), both ending the comparison.
void compare_whole_line(HeaderLines& lines, bool as_text, uint4 count_differs, uint4 fields_differ)
{
    lines.next();
    const Tev::CsvRec &a = lines.old_line, &b = lines.new_line;
    if (a.size() != b.size())
        stop(count_differs);
    // The counts were found equal above, so one index serves both lines.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(as_text ? same_text(a[i], b[i]) : same_bytes(a[i], b[i])))
            stop(fields_differ);
}

// The units or the processing of each column; messages count_differs,
// count_vs_columns and field_differs.
void compare_column_line(Comparison& comparison, HeaderLines& lines, const Tev::CsvRec& names,
                         const TextFormat& format, uint4 count_differs, uint4 count_vs_columns,
                         uint4 field_differs)
{
    lines.next();
    if (lines.old_line.size() != lines.new_line.size())
        stop(count_differs);
    // With this test passed, the two lines and the names all have the same length, and the loop
    // can index all three by column.
    if (lines.old_line.size() != names.size())
        stop(count_vs_columns);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (format.skip_stamp_and_record && (same_bytes(names[i], "TIMESTAMP") || same_bytes(names[i], "RECORD")))
            continue;
        // A difference here only warns and the loop goes on, so one pass reports all the columns
        // concerned: "mV" against "V" for column V3 adds a message naming V3 and sets the result
        // to 3.
        if (!same_text(lines.old_line[i], lines.new_line[i]))
            comparison.warn(field_differs, 3, names[i].c_str());
    }
}

// Walks the header in the order its lines stand in the file: environment, names, units, processing
// and, for formats that have them, data types. Each step reads the next line, so none can be left
// out or moved without shifting those after it.
int4 compare_text_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error,
                         const TextFormat& format)
{
    return guarded(error, [&] {
        Comparison comparison(error);
        HeaderLines lines(file, header, header_length, format.unescape);

        lines.next();
        const Tev::CsvRec &old_env = lines.old_line, &new_env = lines.new_line;
        // The table below reads fields 1 to 7, so eight must be present on both sides.
        if (old_env.size() < 8 || new_env.size() < 8)
            stop(Strings::environment_fields);
        if (!same_bytes(old_env[0], format.tag) || !same_bytes(new_env[0], format.tag))
            stop(Strings::invalid_file_type);
        // The entries with code 2 stand before those with code 3 because the last warning sets the
        // result: a different serial number together with a different table name gives 3.
        const struct {
            std::size_t field;
            uint4 message;
            int4 code;
        } environment[] = {
            {2, Strings::model_numbers_differ, 2},   {3, Strings::serial_numbers_differ, 2},
            {4, Strings::os_versions_differ, 2},     {5, Strings::program_names_differ, 2},
            {6, Strings::program_signatures_differ, 2}, {1, Strings::station_names_differ, 3},
            {7, Strings::table_names_differ, 3},
        };
        for (const auto& e : environment) {
            // The station and table names are compared as decoded UTF-8 text, the other fields
            // byte by byte; letter case is ignored in both.
            bool as_text = e.field == 1 || e.field == 7;
            StrAsc a = old_env[e.field], b = new_env[e.field];
            if (!(as_text ? same_text(a, b) : same_bytes(a, b)))
                comparison.warn(e.message, e.code);
        }

        compare_whole_line(lines, true, Strings::column_count_differs, Strings::column_names_differ);
        // A copy, since reading the units line overwrites old_line. The names have just been found
        // equal apart from case, so the file's own serve for both sides in the messages.
        Tev::CsvRec names = lines.old_line;

        compare_column_line(comparison, lines, names, format, Strings::units_count_differs,
                            Strings::units_count_vs_columns, Strings::field_units_differ);
        compare_column_line(comparison, lines, names, format, Strings::process_count_differs,
                            Strings::process_count_vs_columns, Strings::field_process_differs);

        if (format.with_types)
            compare_whole_line(lines, false, Strings::data_type_count_differs, Strings::data_types_differ);
        return comparison.result;
    });
}

// ---- the XML head ---------------------------------------------------------------------------

using ElementPtr = Tev::SharedPtr<Tev::Xml::Element>;

ElementPtr parse_element(const char* text, uint4 length)
{
    ElementPtr element(new Tev::Xml::Element(StrUni()));
    Tev::IBuffStream in(text, length);
    element->input(in);
    return element;
}

// An optional child's text; false when the child is absent.
bool optional_text(Tev::Xml::Element& parent, const char16_t* name, StrUni& text)
{
    auto child = parent.find_child(name);
    if (child == parent.end())
        return false;
    text = (*child)->get_cdata();
    return true;
}

bool optional_attr(Tev::Xml::Element& element, const char16_t* name, StrUni& value)
{
    if (!element.has_attr(name))
        return false;
    value = element.get_attr_str(name);
    return true;
}

} // namespace

// ---- recognition ----------------------------------------------------------------------------

int4 data_file_type(std::FILE* file, uint8* position)
{
    if (file == nullptr || !Tev::Platform::file_seek(file, 0, SEEK_SET))
        return data_file_unknown;
    unsigned char bytes[probe_size];
    std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
    // Appending normally starts at the end of the file; only the XML branch below moves this back.
    // The position is not written when the file is null or cannot be rewound.
    if (position) {
        int8 length = Tev::long_file_length(file);
        *position = length > 0 ? uint8(length) : 0;
    }
    std::size_t first = 0;
    while (first < count && is_blank(bytes[first]))
        ++first;
    // An empty file, or one whose first 1024 bytes are all blank, ends here, so bytes[first] below
    // is always a byte that was read.
    if (first == count)
        return data_file_unknown;
    std::string_view read(reinterpret_cast<const char*>(bytes), count);
    unsigned char c = bytes[first];
    if (c == '"') {
        // The word runs to the next quote, or to the end of the bytes read when there is none. It
        // is compared whole, without regard to case, so a longer word that merely starts with a
        // tag does not match.
        std::size_t end = read.find('"', first + 1);
        StrAsc word(read.substr(first + 1, end == std::string_view::npos ? std::string_view::npos : end - first - 1));
        struct Tag {
            const char* word;
            int4 kind;
        };
        // TOAQR1 is how the TOA1 reader writes the tag; TOAQRI how older checks spell it.
        constexpr Tag tags[] = {{"TOACI1", data_file_toaci1}, {"TOAQRI", data_file_toaci1},
                                {"TOAQR1", data_file_toaci1}, {"TOARI1", data_file_toaci1},
                                {"TOA5", data_file_toa5},     {"TOA6", data_file_toa6},
                                {"TOB1", data_file_tob1},     {"TOB2", data_file_tob2},
                                {"TOB3", data_file_tob3}};
        for (const Tag& tag : tags)
            if (same_bytes(word, tag.word))
                return tag.kind;
        // A quoted word that is no tag still means comma-separated data when it starts with a
        // digit, as a quoted time stamp "2024-01-01 00:00:00" does. An empty word or one starting
        // with a letter is unknown.
        return word.length() && Tev::Platform::is_digit(static_cast<unsigned char>(word[0])) ? data_file_csv
                                                                                          : data_file_unknown;
    }
    if (Tev::Platform::is_digit(c) || c == ',') {
        // Whichever comes first, space or comma, decides: "101,2024,5" is CSV and "12 34,5" is
        // printable. Digits with neither in the bytes read stay unknown.
        for (std::size_t i = first; i < count; ++i) {
            if (bytes[i] == ' ')
                return data_file_printable;
            if (bytes[i] == ',')
                return data_file_csv;
        }
        return data_file_unknown;
    }
    if (c == '<') {
        if (read.find("<tevxml") == std::string_view::npos)
            return data_file_unknown;
        // New XML records belong before the closing data tag, so the position is moved back to it
        // if it lies in the last 1024 bytes, and otherwise stays at the end of the file. In a file
        // of 5000 bytes the search starts at 3976, and a tag found 1000 bytes on gives 4976.
        if (position) {
            int8 length = Tev::long_file_length(file);
            int8 start = length > int8(probe_size) ? length - int8(probe_size) : 0;
            if (Tev::Platform::file_seek(file, start, SEEK_SET)) {
                // This reuses the buffer that read looks into, so read no longer shows the start
                // of the file from here on.
                std::size_t tail = std::fread(bytes, 1, sizeof bytes, file);
                std::size_t end = std::string_view(reinterpret_cast<const char*>(bytes), tail).find("</data>");
                if (end != std::string_view::npos)
                    *position = uint8(start) + end;
            }
        }
        return data_file_tevxml;
    }
    // Anything else counts as binary if at least three bytes were read from the first non-blank
    // one onwards.
    return count - first >= 3 ? data_file_binary : data_file_unknown;
}

int4 data_file_type_by_name(const StrAsc& file_name, uint8* position)
{
    Tev::FilePtr file(Tev::open_file(file_name, "rb"));
    if (!file)
        return -1;
    return data_file_type(file.get(), position);
}

const char* data_file_type_name(int4 kind)
{
    // Indexed by the kind's value, so the order must follow those constants, with data_file_toa6
    // the highest. A value outside the range gives "unknown".
    static const char* const names[] = {"unknown", "TOACI1", "TOA5", "TOB1", "TOB2", "TOB3",
                                        "TEVXML",  "CSV",    "PRINTABLE", "BINARY", "TOA6"};
    return kind >= 0 && kind <= data_file_toa6 ? names[kind] : names[0];
}

// ---- the append check -----------------------------------------------------------------------

int4 check_data_file_header(const StrAsc& file_name, int4 expected_kind, const void* header, uint4 header_length,
                            uint8* append_position, StrAsc* error, int8 size_limit)
{
    Tev::FilePtr file(Tev::open_file(file_name, "rb"));
    if (!file)
        return -1;
    // A limit of zero or less means none. A file exactly at the limit is already too large, and
    // append_position is then left untouched.
    if (size_limit > 0 && Tev::long_file_length(file.get()) >= size_limit) {
        if (error)
            *error = Strings::format(Strings::file_larger_than, {std::to_string(size_limit).c_str()});
        return -5;
    }
    uint8 position = 0;
    int4 kind = data_file_type(file.get(), &position);
    // Set before the kinds are compared, so the caller gets the position even when the result is
    // -2.
    if (append_position)
        *append_position = position;
    if (kind != expected_kind) {
        if (error)
            *error = Strings::format(Strings::format_not_expected,
                                     {data_file_type_name(kind), data_file_type_name(expected_kind)});
        return -2;
    }
    // Recognition has moved the file's position, and the checks read from the first header line.
    if (!Tev::Platform::file_seek(file.get(), 0, SEEK_SET))
        return guarded(error, []() -> int4 { throw Tev::MsgExcept("file seek failed"); });
    switch (kind) {
    case data_file_toaci1: return check_toaci1_header(file.get(), header, header_length, error);
    case data_file_toa5: return check_toa5_header(file.get(), header, header_length, error);
    case data_file_toa6: return check_toa6_header(file.get(), header, header_length, error);
    case data_file_tob1: return check_tob1_header(file.get(), header, header_length, error);
    case data_file_tevxml: return check_xml_header(file.get(), header, header_length, error);
    case data_file_tob2:
    case data_file_tob3: return -4;
    // These kinds have no header to compare, so matching the expected kind is enough.
    case data_file_csv:
    case data_file_printable:
    case data_file_binary: return 1;
    // The kind equals the expected one by now, so an unknown file gets here only when the caller
    // expected unknown.
    default: return 0;
    }
}

int4 check_toa5_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error)
{
    return compare_text_header(file, header, header_length, error, toa5);
}

int4 check_toa6_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error)
{
    return compare_text_header(file, header, header_length, error, toa6);
}

int4 check_tob1_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error)
{
    return compare_text_header(file, header, header_length, error, tob1);
}

// This header has just two lines to compare: the environment with tag, station and table, and then
// the column names. Only the station and table names can differ without ending the check.
int4 check_toaci1_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error)
{
    return guarded(error, [&] {
        Comparison comparison(error);
        HeaderLines lines(file, header, header_length, false);
        lines.next();
        if (lines.old_line.size() < 3 || lines.new_line.size() < 3)
            stop(Strings::environment_fields);
        if (!same_bytes(lines.old_line[0], "TOACI1") || !same_bytes(lines.new_line[0], "TOACI1"))
            stop(Strings::invalid_file_type);
        if (!same_text(lines.old_line[1], lines.new_line[1]))
            comparison.warn(Strings::station_names_differ, 3);
        if (!same_text(lines.old_line[2], lines.new_line[2]))
            comparison.warn(Strings::table_names_differ, 3);
        compare_whole_line(lines, true, Strings::column_count_differs, Strings::column_names_differ);
        return comparison.result;
    });
}

int4 check_xml_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error)
{
    return guarded(error, [&] {
        Comparison comparison(error);
        StrAsc old_text;
        read_xml_head(old_text, file);
        ElementPtr old_head = parse_element(old_text.c_str(), old_text.length());

        // A null header becomes an empty view, in which no head is found, so the check ends with a
        // message instead of reading through the pointer.
        std::string_view new_bytes(static_cast<const char*>(header), header ? header_length : 0);
        std::size_t start = new_bytes.find("<head");
        if (start == std::string_view::npos)
            stop(Strings::invalid_target_header);
        // The text passed on runs from the head's opening to the end of the new header, so it may
        // go on past the head element.
        ElementPtr new_head = parse_element(new_bytes.data() + start, uint4(new_bytes.size() - start));

        ElementPtr old_env = old_head->find_elem(u"environment"), new_env = new_head->find_elem(u"environment");
        if (old_env->find_elem(u"station-name")->get_cdata() != new_env->find_elem(u"station-name")->get_cdata())
            comparison.warn(Strings::station_names_differ, 3);
        if (old_env->find_elem(u"table-name")->get_cdata() != new_env->find_elem(u"table-name")->get_cdata())
            comparison.warn(Strings::table_names_differ, 3);
        const struct {
            const char16_t* name;
            uint4 message;
            int4 code;
        } optional[] = {
            {u"model", Strings::model_numbers_differ, 3},      {u"serial-no", Strings::serial_numbers_differ, 2},
            {u"os-version", Strings::os_versions_differ, 2},   {u"dld-name", Strings::program_names_differ, 2},
            {u"dld-sig", Strings::program_signatures_differ, 2},
        };
        for (const auto& o : optional) {
            StrUni a, b;
            bool in_old = optional_text(*old_env, o.name, a), in_new = optional_text(*new_env, o.name, b);
            // Both texts are empty when their child is absent, so presence is compared too: an
            // empty model on one side and none on the other is a difference.
            if (in_old != in_new || a != b)
                comparison.warn(o.message, o.code);
        }

        ElementPtr old_fields = old_head->find_elem(u"fields"), new_fields = new_head->find_elem(u"fields");
        // Equal counts let the loop below test the end of the old fields alone while it moves both
        // iterators. Fields are paired by position, so the same columns in another order end the
        // check.
        if (old_fields->child_count() != new_fields->child_count())
            stop(Strings::column_count_differs);
        for (auto o = old_fields->begin(), n = new_fields->begin(); o != old_fields->end(); ++o, ++n) {
            Tev::Xml::Element &old_field = **o, &new_field = **n;
            if (old_field.get_attr_str(u"name") != new_field.get_attr_str(u"name"))
                stop(Strings::column_names_differ);
            if (old_field.get_attr_str(u"type") != new_field.get_attr_str(u"type"))
                stop(Strings::data_types_differ);
            StrAsc field_name;
            old_field.get_attr_str(field_name, u"name");
            for (const auto& [attribute, message] : {std::pair{u"units", Strings::field_units_differ},
                                                     std::pair{u"process", Strings::field_process_differs}}) {
                StrUni a, b;
                bool in_old = optional_attr(old_field, attribute, a), in_new = optional_attr(new_field, attribute, b);
                // As with the optional children above, an attribute present on one side only is a
                // difference even when its value is empty.
                if (in_old != in_new || a != b)
                    comparison.warn(message, 3, field_name.c_str());
            }
        }
        return comparison.result;
    });
}

// Collects the head element, both tags included, reading one character at a time so that the file
// is left just behind the closing tag. The end of the file before that throws, and
// check_xml_header turns this into -3.
void read_xml_head(StrAsc& head, std::FILE* file)
{
    head.clear();
    // Before the head: the bytes since the last '<' that may still start "<head".
    const char opening[] = "<head";
    std::string candidate;
    int c;
    for (;;) {
        c = std::fgetc(file);
        if (c == EOF)
            throw Tev::MsgExcept(Strings::get_string(Strings::xml_header_unparsable));
        // Five characters matched are not yet the tag: the next must be a blank or '>', so an
        // element named "header" is passed over. After clearing, the same character is still
        // looked at below, as it may be a '<' that starts the tag.
        if (candidate.size() == 5) {
            if (c == '>' || is_blank(c))
                break;
            candidate.clear();
        }
        // The candidate holds at most four characters here, which keeps the index inside the word.
        // On a mismatch a '<' starts a new candidate at once, so a doubled '<' does not hide the
        // tag.
        if (!candidate.empty() && Tev::Platform::to_upper(c) == Tev::Platform::to_upper(opening[candidate.size()]))
            candidate.push_back(char(c));
        else if (c == '<')
            candidate.assign(1, '<');
        else
            candidate.clear();
    }
    head.append(candidate.data(), uint4(candidate.size()));
    head.append(char(c));
    // In the head: "</head>" with white space allowed between its parts.
    enum { text, open, slash, name, after_name } state = text;
    const char closing[] = "head";
    std::size_t name_length = 0;
    for (;;) {
        c = std::fgetc(file);
        if (c == EOF)
            throw Tev::MsgExcept(Strings::get_string(Strings::xml_header_unparsable));
        head.append(char(c));
        switch (state) {
        case text:
            break;
        case open:
            if (c == '/') {
                state = slash;
                name_length = 0;
                continue;
            }
            if (is_blank(c))
                continue;
            break;
        case slash:
        case name:
            // Blanks may stand between the slash and the name but not inside the name: "he ad"
            // fails at the blank and the search starts over.
            if (state == slash && is_blank(c))
                continue;
            if (Tev::Platform::to_upper(c) == Tev::Platform::to_upper(closing[name_length])) {
                // The fourth matching letter leaves this state, so name_length never indexes past
                // "head". A longer name such as "header" then fails in after_name, where only a
                // blank or '>' is accepted.
                state = ++name_length == 4 ? after_name : name;
                continue;
            }
            break;
        case after_name:
            if (c == '>')
                return;
            if (is_blank(c))
                continue;
            break;
        }
        // The character that broke a match may itself open the next tag, so a '<' leads to open
        // and not back to text.
        state = c == '<' ? open : text;
    }
}

} // namespace Veyra::Broker
