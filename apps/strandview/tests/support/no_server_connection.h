// A canvas connection that never reaches a server: the frame's calls to
// start, connect and track are taken and nothing follows them, so a test
// or a benchmark drives the frame and feeds the graph itself.
#pragma once

#include "apps/strandview/core/canvas_connection.h"

#include <memory>

namespace Strandview::Testing {

class NoServerConnection : public CanvasConnection {
public:
    using CanvasConnection::CanvasConnection;

    void start() override {}
    void connect() override {}
    void open_session(bool) override {}
    void start_tracking() override {}

    static MakeConnection maker()
    {
        return [](CanvasConnectionHost& host, OneShot* timer) {
            return std::make_unique<NoServerConnection>(host, timer);
        };
    }
};

} // namespace Strandview::Testing
