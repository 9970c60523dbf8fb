// Tev::VersionNumber: a dotted version such as 1.3.4.6, kept as a list of
// unsigned 32-bit components (most significant first) and compared component
// by component; a proper prefix is the smaller (1.2 < 1.2.0). Text after the
// numbers ("2.5 Std") is kept as the suffix and takes no part in comparison.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <ostream>
#include <vector>

namespace Tev {

class VersionNumber {
public:
    VersionNumber() = default;
    // Parses the text (see assignment); a null text gives an empty version.
    VersionNumber(const char* text);

    // Parsing, character by character with the classic character classes:
    //  - digits build a run;
    //  - white space or punctuation ends the run, which becomes a component
    //    (a run too large for 32 bits gives 4294967295); punctuation with no
    //    run before it throws std::invalid_argument "invalid version string",
    //    keeping the components read so far; white space is skipped;
    //  - any other character starts the suffix (the rest of the text) once a
    //    component exists, and is skipped before that ("ver1.2" gives 1.2,
    //    "1a2" gives 12).
    // A run left at the end is the last component. The suffix of an earlier
    // parse is dropped.
    VersionNumber& operator=(const char* text);
    // The same for UTF-16 text, taken as UTF-8.
    VersionNumber& operator=(const char16_t* text);
    VersionNumber& operator=(const StrUni& text);

    const std::vector<uint4>& components() const { return parts; }
    uint4 size() const { return uint4(parts.size()); }
    uint4 operator[](uint4 index) const { return parts.at(index); }
    bool empty() const { return parts.empty(); }
    const StrAsc& get_suffix() const { return suffix; }

    // The components separated by "."; with two_digits every component after
    // the first is at least two digits wide, "0"-filled. The digits are the
    // classic ones whatever the stream's locale.
    void format(std::ostream& out, bool two_digits = false) const;
    // The same characters on a wide stream.
    void format(std::wostream& out, bool two_digits = false) const;
    StrAsc to_str(bool two_digits = false) const;

    friend bool operator<(const VersionNumber& a, const VersionNumber& b);
    friend bool operator>(const VersionNumber& a, const VersionNumber& b) { return b < a; }
    friend bool operator>=(const VersionNumber& a, const VersionNumber& b) { return !(a < b); }
    friend bool operator<=(const VersionNumber& a, const VersionNumber& b) { return !(b < a); }

private:
    void parse(const char* text);

    std::vector<uint4> parts;
    StrAsc suffix;
};

inline std::ostream& operator<<(std::ostream& out, const VersionNumber& version)
{
    version.format(out);
    return out;
}

} // namespace Tev
