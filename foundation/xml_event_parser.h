// Reads an XML document one event at a time instead of building a tree (the
// string files' headers and the device-description files are read this way).
// Unlike the tree reader it resolves namespace prefixes: names are reported
// without their prefix, with the URI the prefix is bound to. Every start tag
// is read twice: a first pass collects the tag's namespace declarations, so a
// prefix declared on an element applies to its own name and attributes
// whatever their order in the tag. A tag that lies whole in the stream's
// buffer and declares nothing is read twice where it lies; otherwise the
// first pass keeps the tag's bytes, so the stream is read once and need not
// be seekable.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "foundation/xml_tokenizer.h"

#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::Xml {

namespace EventParserHelpers {

// One open element (or, at the bottom of the stack, the document).
struct ParserContext {
    StrUni name;       // local name
    StrUni ns;         // its namespace URI
    int state = 0;
    // prefix → URI declared on this element; the empty prefix holds the
    // default namespace. Prefixes compare without regard to case.
    std::map<StrUni, StrUni, LessNoCase> namespaces;
    // The default namespace in force here, kept beside the maps so that the
    // names without a prefix (nearly all) need no search: the element
    // (1-based depth, 0 for none) whose declaration holds it, and on that
    // element the URI with the number of its declaration.
    std::size_t default_from = 0;
    StrUni default_ns;
    uint8 default_serial = 0;
    // Which namespace ns holds: a declaration's number, or unknown (0).
    uint8 ns_serial = 0;
};

} // namespace EventParserHelpers

class EventParser {
public:
    // The codes parse_next returns.
    enum Event : int {
        event_start_element = 1, // element name and namespace
        event_attribute = 2,     // element's name and namespace, attribute name and namespace, value
        event_end_element = 3,   // element name and namespace, value = the text since the previous event
        event_end_document = 4,  // the root's end, fields as for event_end_element
    };

    EventParser();
    ~EventParser();
    EventParser(const EventParser&) = delete;
    EventParser& operator=(const EventParser&) = delete;

    // Reads up to the next event and returns its code; callers stop at
    // event_end_document. The stream must stay the same for the whole
    // document. Malformed input throws ParsingError (an unknown entity too,
    // as "invalid XML entity"), and the fields are then empty.
    int parse_next(std::istream& in);

    const StrUni& get_element_name() const { return element_name; }
    const StrUni& get_element_namespace() const { return element_ns; }
    const StrUni& get_attribute_name() const { return attribute_name; }
    const StrUni& get_attribute_namespace() const { return attribute_ns; }
    // The attribute value or the element's text, entities decoded. The text
    // of an element with children is the text after its last child; the white
    // space that starts each run of text between two pieces of markup is left
    // out (CDATA sections are kept as they stand).
    const StrUni& get_value() const { return value; }
    uint4 get_line() const { return tokenizer.line; }
    uint4 get_column() const { return tokenizer.column; }

    // "true" and "false" (any case), else the value read as get_value_int4
    // and true when not 0.
    bool get_value_bool() const;
    // Decimal numbers, leading white space skipped, text after the number
    // ignored; failure throws std::invalid_argument "value conversion error".
    int4 get_value_int4() const;
    uint2 get_value_uint2() const;
    uint4 get_value_uint4() const;
    int2 get_value_int2() const;
    int8 get_value_int8() const;
    // Tev::str_to_double, strict, classic locale: 0 for an empty value, the
    // infinities and NaN by name, else std::invalid_argument "invalid
    // floating point conversion".
    double get_value_double() const;
    // Tev::ZirDate::from_str of the value, failing as it does.
    ZirDate get_value_date() const;

    // The URI bound to the prefix by the innermost open element that declares
    // it, or empty.
    StrUni resolve_prefix(const StrUni& prefix) const;

private:
    int next_char();
    [[noreturn]] void fail(const char* message) const;
    void append_decoded(StrUni& dest, std::string_view bytes);
    template <bool Count>
    int run_states(Detail::BytesInPlace<Count>& in);
    // Handles one character; returns an event code or 0.
    int step(int c);
    void attribute_named(std::string_view name);
    bool scan_byte(int c);
    bool scan_in_place();
    int start_tag_done(std::string_view name, int next_state);
    template <bool Count, typename Stops>
    int take_run(Detail::BytesInPlace<Count>& in, const Stops& stops, std::string_view& run,
                 const char* from = nullptr);
    int end_element();
    void show_element();
    void clear_attribute_fields();
    // The URI of a prefix as the start tag's name or attribute has it, and
    // which declaration gave it (0 when that is not known).
    const StrUni& namespace_of(uint8& serial);
    void push_context();
    void pop_context();
    EventParserHelpers::ParserContext& top() { return contexts[depth - 1]; }
    const EventParserHelpers::ParserContext& top() const { return contexts[depth - 1]; }

    StrUni element_name;
    StrUni element_ns;
    StrUni attribute_name;
    StrUni attribute_ns;
    StrUni value;
    // The element fields are filled only when they change: they hold the
    // name and namespace of the open element at this depth (0: of none).
    std::size_t shown_depth = 0;
    // Which declaration's URI element_ns holds (0: not known).
    uint8 element_ns_serial = 0;
    // Which declaration's URI attribute_ns holds (0: not known).
    uint8 attribute_ns_serial = 0;
    // The attribute fields were set in this call and the tag goes on: an
    // end event right after an attribute without a local name (p:="1" />)
    // shows its namespace, as it always has.
    bool attribute_set_now = false;
    // Numbers of default-namespace declarations; 1 stands for none.
    uint8 declarations = 1;
    StrUni scratch;

    Detail::Tokenizer tokenizer;
    std::string buffer;
    std::string prefix;
    // An attribute name's first byte, read in place just before.
    const char* name_from = nullptr;
    // Contexts [0, depth) are open; the vector keeps closed ones for reuse.
    std::vector<EventParserHelpers::ParserContext> contexts;
    std::size_t depth = 0;
    bool at_end = false;
    bool started = false;
    bool root_seen = false;
    bool finished = false;
    // Inside a run of text: white space is kept.
    bool in_text = false;
    char quote = 0;
    int letters = 0;
};

} // namespace Tev::Xml
