// Pseudo terminals for the serial tests: a pty whose master side the test
// holds (the port under test opens the slave by name), and a pair of linked
// ptys made by socat, so that two ports can talk to each other.
#pragma once

#include "testsupport/peer_process.h"

#include <memory>
#include <string>

namespace Tev::Testing {

// The master side of a fresh pty, raw; the slave is not opened here.
class PtyMaster {
public:
    PtyMaster();
    ~PtyMaster();
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    bool ok() const { return master >= 0; }
    // The slave's path ("/dev/pts/7").
    const std::string& slave_path() const { return slave; }
    int descriptor() const { return master; }

    bool write(const std::string& bytes);
    // Reads until count bytes have come or the time-out passes; returns what came.
    std::string read(std::size_t count, int timeout_ms);
    // Reads whatever comes until nothing more arrives for quiet_ms.
    std::string drain(int quiet_ms);
    void close();

private:
    int master = -1;
    std::string slave;
};

// Two ptys linked by socat ("socat -d -d pty,raw,echo=0 pty,raw,echo=0"):
// bytes written to one come out of the other.
class SocatPair {
public:
    SocatPair();
    ~SocatPair();

    // False when socat is missing or did not report its ptys in time.
    bool ok() const { return !first.empty() && !second.empty(); }
    const std::string& first_path() const { return first; }
    const std::string& second_path() const { return second; }

private:
    std::unique_ptr<PeerProcess> socat;
    std::string first;
    std::string second;
};

// Opens a path read-write as the test's side of a port; -1 on failure.
int open_raw_terminal(const std::string& path);

// Keeps a pty's slave side open so that its number stays taken once the
// master has gone. The kernel takes the slave's name away when the master
// closes but hands the number to a new pty as soon as no side is open any
// more, and tests running beside ours make ptys all the time: a port that
// opens the old path must find nothing there, not another program's pty.
class PtyNameHold {
public:
    explicit PtyNameHold(const std::string& slave_path);
    ~PtyNameHold();
    PtyNameHold(const PtyNameHold&) = delete;
    PtyNameHold& operator=(const PtyNameHold&) = delete;

    bool ok() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace Tev::Testing
