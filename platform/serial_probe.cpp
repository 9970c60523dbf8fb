/*
 * Opens a serial device once and closes it again, turning the outcome into 0 or the errno that
 * open left.
 */
#include "platform/serial_probe.h"

#include "platform/serial.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tev::Platform {

int probe_serial_port(const std::string& name)
{
    if (name.empty())
        return ENOENT;
    const int fd = ::open(SerialPort::device_path(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace Tev::Platform
