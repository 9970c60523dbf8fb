// Text in the INI layout (bracketed section headers followed by name=value
// lines) read into an ordered list of sections, each an ordered list of
// entries, as it stands: nothing trimmed, unescaped, merged or written back.
// The reader is a character state machine over the bytes:
//  - text before the first "[" is ignored; "[" starts a header, "]" ends it
//    (line ends included in the name), and the rest of its line is skipped
//    up to a CR or LF;
//  - on the lines after it, the characters up to "=" or a line end (CR or LF
//    alone each count) are a name: a name at a line end is an entry with an
//    empty value; a value runs from after the "=" to the line end and may
//    hold "="; a value at the very end of the text counts, a name there
//    without "=" does not;
//  - a line that starts with "=" skips everything up to the next "[";
//  - a "[" within a name starts a header, and the name read so far is kept
//    and continued on the first line after that header.
// Any bytes read safely (0x00, 0x80 to 0xFF included); a stream that fails
// or ends half-way leaves the sections read so far.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <istream>
#include <list>

namespace Tev {

class IniFile {
public:
    struct Entry {
        StrAsc name;
        StrAsc value;
    };
    struct Section {
        StrAsc name;
        std::list<Entry> entries;
    };
    using sections_type = std::list<Section>;

    // Empties the sections, then reads the stream to its end or first failure.
    void read(std::istream& in);
    // Reads a block of memory (read over a stream on it).
    void read_buffer(const void* bytes, uint4 length);

    // The sections in the order of their headers; callers walk them.
    const sections_type& get_sections() const { return sections; }

    // The value of the first entry of that name in the first section of that
    // name; names match when they have the same length and the same bytes
    // without regard to ASCII case. Empty when the first such section lacks
    // the entry (later sections of the same name are not searched) or there
    // is none.
    StrAsc get_value(const StrAsc& section_name, const StrAsc& entry_name) const;

private:
    sections_type sections;
};

} // namespace Tev
