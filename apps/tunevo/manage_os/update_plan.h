// The plan of an operating-system update: from the page's states, the steps
// of one run in the order the page queues them. The program is read and
// stopped first and restored last; each system climbs to its newest version
// through the bridge versions that must be loaded on the way; a new USB
// driver is installed before the logger changes its driver and the new
// serial port is asked for after each start; a daughter board is waited for
// instead of started.
#pragma once

#include "apps/tunevo/manage_os/os_state.h"

#include <functional>
#include <vector>

namespace DevKvu::ManageOsHelpers {

enum class StepKind {
    cancel_settings,       // end the device's settings session
    install_usb_drivers,   // ready the computer for the logger's new driver
    get_current_program,   // read which program runs
    stop_program,
    retrieve_os,           // fetch the image into the local cache
    send_file,             // send the image to the logger
    start_os,              // start the sent image
    check_daughter_os,     // wait until the daughter board reports the version
    choose_serial_port,    // the logger's port changed with its driver
    restore_program,
};

struct UpdateStep {
    StepKind kind = StepKind::cancel_settings;
    // retrieve_os, send_file, check_daughter_os: the system the step is for.
    Tev::SharedPtr<OsState> state;
    // retrieve_os, send_file: the version object, shared with the state.
    Tev::SharedPtr<Tev::Json::Object> version;
    // start_os: the image's path on the logger.
    Tev::StrAsc image_path;
    // start_os: the system's version brings a new USB driver.
    bool new_usb_driver = false;
    // check_daughter_os: the version the board must report (or a newer one).
    Tev::VersionNumber expected;
};

struct UpdatePlan {
    std::vector<UpdateStep> steps;
    // Some system of the run brings a new USB driver.
    bool new_usb_driver = false;
};

// Appends the steps of one system to the plan: for each version of its chain
// (every bridge version, oldest first, then the newest) retrieve, send, then
// start it or wait for the daughter board, then the port choice when the
// system brings a new USB driver. A driver flagged on any newer version
// counts, also on one the chain skips. A version whose "change_log" is there
// but is not an object throws MalformedReply.
void add_update_operations(const Tev::SharedPtr<OsState>& state, UpdatePlan& plan);

// Whether the device stops its program before updating from that version.
using MustStopProgram = std::function<bool(const Tev::VersionNumber& running)>;

// The whole run for the states, in the device's order; the first state's
// running version decides the stop. Empty when no system has a newer
// version. Throws MalformedReply as add_update_operations does.
std::vector<UpdateStep> build_update_run(const std::vector<Tev::SharedPtr<OsState>>& states,
                                         const MustStopProgram& must_stop_program_for_os);

} // namespace DevKvu::ManageOsHelpers
