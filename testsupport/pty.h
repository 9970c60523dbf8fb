// Pseudo terminals for the serial tests: a pty whose master side the test
// holds (the port under test opens the slave by name), and a pair of linked
// ptys made by socat, so that two ports can talk to each other.
#pragma once

#include "testsupport/peer_process.h"

#include <memory>
#include <string>
#include <vector>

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

// Keeps the slave side of ptys that other programs made open for the test's
// life. The kernel gives a freed pty number to the next pty made, in any
// process, so a session here that opens an old path again (after its device
// hung up or went) would reach another test's device and lock it away from
// that test. Held, the number stays taken and the old path fails to open.
class PtyHolds {
public:
    PtyHolds() = default;
    ~PtyHolds();
    PtyHolds(const PtyHolds&) = delete;
    PtyHolds& operator=(const PtyHolds&) = delete;

    // Opens the path without making it the controlling terminal and without
    // ever reading from it; false when it cannot be opened.
    bool hold(const std::string& path);

private:
    std::vector<int> descriptors;
};

// Opens a path read-write as the test's side of a port; -1 on failure.
int open_raw_terminal(const std::string& path);

} // namespace Tev::Testing
