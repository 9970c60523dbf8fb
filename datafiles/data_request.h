// A request for the values of one value name of a data source
// ("server:station.table.column(2)"). What the expression engine needs of
// it: the name, which the data-source manager breaks into its parts.
#pragma once

#include "foundation/strings.h"

namespace Veyra::DataSources {

class Request {
public:
    explicit Request(const StrUni& uri) : uri(uri) {}
    virtual ~Request() = default;

    const StrUni& get_uri() const { return uri; }

private:
    StrUni uri;
};

} // namespace Veyra::DataSources
