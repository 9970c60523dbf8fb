// A serial port of a stand-in terminal. The engine's thread has no event
// dispatcher, so the port hands what it reads, and its end, to a handler on
// the port's own thread; the handler passes them to the core's thread
// (ServerCore::later). The end is reported only when the port was not closed
// on purpose.
#pragma once

#include "foundation/serial_port.h"

#include <functional>
#include <string>
#include <utility>

namespace Standin {

class HandedSerialPort : public Tev::Win32::SerialPortBase {
public:
    using Handler = std::function<void(std::string bytes, bool ended)>;
    explicit HandedSerialPort(Handler handler) : handler(std::move(handler)) {}
    ~HandedSerialPort() override { close(); }

    void on_error(const char*) override {}
    void on_low_level_read(const void* bytes, uint4 count) override
    {
        handler(std::string(static_cast<const char*>(bytes), count), false);
    }

protected:
    void execute() override
    {
        SerialPortBase::execute();
        if (!is_close_requested())
            handler(std::string(), true);
    }

private:
    Handler handler;
};

} // namespace Standin
