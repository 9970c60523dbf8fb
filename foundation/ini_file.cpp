#include "foundation/ini_file.h"

namespace Tev {

namespace {

enum class IniState { before_section, header, header_line, name, value };

} // namespace

void IniFile::read(std::istream& in)
{
    sections.clear();
    IniState state = IniState::before_section;
    StrAsc header;
    StrAsc name;
    // The entries are added to the last section; the value to its last entry.
    auto add_entry = [&]() {
        sections.back().entries.push_back({name, StrAsc()});
        name.clear();
    };
    // get stops at the end and at a failure of the stream (a stream buffer
    // that throws included: the stream takes that as a failure).
    char c;
    while (in.get(c)) {
        switch (state) {
        case IniState::before_section:
            if (c == '[') {
                header.clear();
                state = IniState::header;
            }
            break;
        case IniState::header:
            if (c == ']') {
                sections.push_back({header, {}});
                header.clear();
                state = IniState::header_line;
            } else {
                header.append(c);
            }
            break;
        case IniState::header_line:
            // CR too, so a text with CR-only line ends has its entries; in a
            // CR LF text the LF then ends an empty name line, which adds nothing.
            if (c == '\n' || c == '\r')
                state = IniState::name;
            break;
        case IniState::name:
            if (c == '\n' || c == '\r') {
                if (!name.empty())
                    add_entry();
            } else if (c == '=') {
                if (name.empty()) {
                    state = IniState::before_section;
                } else {
                    add_entry();
                    state = IniState::value;
                }
            } else if (c == '[') {
                state = IniState::header;
            } else {
                name.append(c);
            }
            break;
        case IniState::value:
            if (c == '\n' || c == '\r')
                state = IniState::name;
            else
                sections.back().entries.back().value.append(c);
            break;
        }
    }
}

void IniFile::read_buffer(const void* bytes, uint4 length)
{
    IBuffStream in(bytes, length);
    read(in);
}

namespace {
bool same_ini_name(const StrAsc& a, const StrAsc& b)
{
    return a.length() == b.length() && a.compare(b, false) == 0;
}
} // namespace

StrAsc IniFile::get_value(const StrAsc& section_name, const StrAsc& entry_name) const
{
    for (const Section& section : sections) {
        if (!same_ini_name(section.name, section_name))
            continue;
        for (const Entry& entry : section.entries)
            if (same_ini_name(entry.name, entry_name))
                return entry.value;
        break;
    }
    return StrAsc();
}

} // namespace Tev
