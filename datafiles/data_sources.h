// The value-name side of the data-source manager: a program reads values
// from data sources, each named, and names a value by a text whose part
// before the last colon names the source ("server:station.table.column(2)").
// The manager finds the source a value name belongs to and has the source
// break the name into its parts, each a text with a kind code that only the
// source gives a meaning (the expression engine reads kind 6 as a column).
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <vector>

namespace Veyra::DataSources {

struct UriPart {
    StrUni name;
    uint4 kind = 0;
};

using UriParts = std::vector<UriPart>;

class SourceBase {
public:
    virtual ~SourceBase() = default;
    virtual StrUni get_name() const = 0;
    // Appends the parts of a whole value name (source name included).
    virtual void breakdown_uri(UriParts& parts, const StrUni& uri) const = 0;
};

using SourceHandle = Tev::SharedPtr<SourceBase>;

class Manager {
public:
    // Appends a source to the list; empty pointers are not kept.
    void add_source(const SourceHandle& source);
    const std::vector<SourceHandle>& get_sources() const { return sources; }

    // The text before the last colon (the whole text without one), without a
    // leading double quote.
    static StrUni get_source_name(const StrUni& uri);

    // The first source whose name equals the given one without regard to case,
    // the name first cut at its first double quote after a leading one (so a
    // quoted name is taken between its quotes); empty when none matches.
    SourceHandle find_source(const StrUni& source_name) const;

    // Empties parts, then has the source of the value name fill them; with
    // escape_points every "." in a part becomes "\.". Parts stay empty when no
    // source matches.
    void breakdown_uri(UriParts& parts, const StrUni& uri, bool escape_points) const;

private:
    std::vector<SourceHandle> sources;
};

} // namespace Veyra::DataSources
