// What the boot-loader dialogues' tests share: a driver that records what a
// loader sends (the test answers for the device by calling on_driver_data),
// the virtual clock and timer service of the device fixture, the image
// generators of the boot-loader stand-ins, and the stand-in itself over TCP.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "apps/tunevo/osloaders/tests/support/loader_link.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

class RecordingDriver : public OsLoader::OsLoaderDriver {
public:
    void send(const void* bytes, uint4 length) override
    {
        sends.emplace_back(static_cast<const char*>(bytes), length);
        sent.append(static_cast<const char*>(bytes), length);
    }
    // How often the bytes were sent as one send.
    std::size_t count(const std::string& bytes) const;

    std::vector<std::string> sends;
    std::string sent;
};

class BootLoaderFixture : public DeviceFixture {
protected:
    BootLoaderFixture();

    // Runs the image generator ("hex", "srec", "boot", "object") with the
    // arguments into a fresh file of the folder; its path. The generator's
    // "key value" lines go to facts.
    std::string make_image(const std::string& kind, const std::vector<std::string>& args);
    // A file of the folder with these bytes.
    std::string write_file(const std::string& name, const std::string& bytes);

    // Starts the loader on a fresh recording driver (held by the test too).
    void start(OsLoader::OsLoaderBase& loader);
    // The device's answer, as the link would deliver it.
    void answer(OsLoader::OsLoaderBase& loader, const std::string& bytes);

    // The boot-loader stand-in of that kind over TCP; the link is connected.
    void start_standin(const std::string& kind);
    void start_over_standin(OsLoader::OsLoaderBase& loader);
    // Pumps until the stand-in says a line with the prefix (after skip lines).
    std::string await_event(const std::string& prefix, std::size_t skip = 0, uint4 timeout_ms = 20000);
    std::size_t count_events(const std::string& prefix);
    // The device fixture's settle and advance, except that a timer due
    // within the service's polling window (the loaders' 10 ms steps) keeps
    // its thread polling instead of asleep: then they give up waiting for
    // sleep after a moment, once no timer is due by the clock, and the
    // clock's next move fires the timer.
    void settle();
    void advance(uint4 ms);
    // True once the stand-in has taken every byte the loader sent and the
    // link every byte the stand-in sent (each read goes to the loader at
    // once), and nothing is queued here: the dialogue waits for the clock.
    // A loaded stand-in can be silent for a long while with bytes still to
    // answer. False when that does not come within the time.
    bool caught_up(uint4 timeout_ms = 20000);
    // Advances the clock in steps until done holds (at most limit ms).
    bool advance_until(const std::function<bool()>& done, uint4 step, uint4 limit);

    TempDir folder;
    std::map<std::string, std::string> facts;
    SharedPtr<OsLoader::OsLoaderDriver> held;
    RecordingDriver* driver = nullptr;
    LoaderEvents events;
    TcpLoaderLink* link = nullptr;
    std::shared_ptr<bool> link_destroyed = std::make_shared<bool>(false);
    int image_count = 0;
};

std::string hex_of(const std::string& bytes);

// A configuration-protocol reply as a device frames it: {0xF2, type, 0,
// outcome} with its nullifier, 0xBD and 0xBC quoted.
std::string reply_frame(uint1 type, uint1 outcome);

} // namespace Tev::Testing
