// A sink's request for data by uri ("server:station.table.column(2)"): the
// uri, the sink that asked, and, once the data-source manager has matched it,
// the source that serves it with the request's state. Source and state are
// set together and read together under the request's own lock, since a source
// may look at its requests from its own thread.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <mutex>

namespace Veyra::DataSources {

class SinkBase;
class SourceBase;

class Request {
public:
    // The states the manager sets.
    enum state_type : uint4 {
        state_new = 0,
        state_matched = 1,     // handed to (or waiting for) its source
        state_unserved = 3,    // no source of its name was there when it arrived
        state_removing = 5,    // removal asked, not yet carried out
    };

    explicit Request(const StrUni& uri, SinkBase* sink = nullptr) : uri(uri), sink(sink) {}
    virtual ~Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const StrUni& get_uri() const { return uri; }
    SinkBase* get_sink() const { return sink; }
    // The text of the uri before its first ":" (all of it without one), a
    // leading double quote left out.
    StrUni get_source_name() const;

    Tev::SharedPtr<SourceBase> get_source() const;
    uint4 get_state() const;
    void set_state(uint4 state, const Tev::SharedPtr<SourceBase>& source);

private:
    const StrUni uri;
    SinkBase* const sink;
    mutable std::mutex lock;
    Tev::SharedPtr<SourceBase> source;   // guarded by lock
    uint4 state = state_new;             // guarded by lock
};

using RequestHandle = Tev::SharedPtr<Request>;

} // namespace Veyra::DataSources
