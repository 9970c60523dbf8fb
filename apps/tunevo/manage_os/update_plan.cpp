/*
 * Plans an update run in two passes. Each system first appends its own steps to a shared plan and
 * may raise that plan's driver flag; then the steps that depend on the whole plan are put around
 * them. Nothing is carried out here: the result is a list for the caller.
 */
#include "apps/tunevo/manage_os/update_plan.h"

#include <deque>
#include <string>
#include <string_view>

namespace DevKvu::ManageOsHelpers {

using Tev::StrAsc;
namespace Json = Tev::Json;

namespace {

UpdateStep step(StepKind kind)
{
    UpdateStep made;
    made.kind = kind;
    return made;
}

} // namespace

void add_update_operations(const Tev::SharedPtr<OsState>& state, UpdatePlan& plan)
{
    const Json::Array& versions = *state->get_versions();
    std::deque<Tev::SharedPtr<Json::Object>> chain;
    bool new_usb_driver = false;
    for (uint4 index = 0; index < versions.size(); ++index) {
        Tev::SharedPtr<Json::Object> version(versions[index]);
        const Json::Object* log = change_log_of(*version);
        // The list runs from newest to oldest, so index 0 is the target and pushing to the front
        // leaves the oldest first: 3.4, 3.3 bridge, 3.2, 3.1 bridge becomes 3.1, 3.3, 3.4. A
        // version may have no log, hence the null test.
        if (index == 0 || (log && json_flag(*log, "bridge")))
            chain.push_front(version);
        if (log && json_flag(*log, "new_usb_driver"))
            new_usb_driver = true;
    }
    if (new_usb_driver)
        plan.new_usb_driver = true;

    for (const auto& version : chain) {
        UpdateStep retrieve = step(StepKind::retrieve_os);
        retrieve.state = state;
        retrieve.version = version;
        UpdateStep send = retrieve;
        send.kind = StepKind::send_file;
        plan.steps.push_back(retrieve);
        plan.steps.push_back(send);
        if (state->get_daughter()) {
            UpdateStep check = step(StepKind::check_daughter_os);
            check.state = state;
            check.expected = version_of(*version);
            plan.steps.push_back(check);
        } else {
            UpdateStep start = step(StepKind::start_os);
            StrAsc file_name = state->os_file_name(*version);
            // A name that already names a drive is the device's own path.
            if (file_name.view().find(':') == std::string_view::npos)
                file_name.insert("CPU:", 0);
            start.image_path = file_name;
            // The flag was gathered over all versions before this loop, so each start of the
            // system carries it, also one below the version that brings the driver.
            start.new_usb_driver = new_usb_driver;
            plan.steps.push_back(start);
        }
        if (new_usb_driver)
            plan.steps.push_back(step(StepKind::choose_serial_port));
    }
}

std::vector<UpdateStep> build_update_run(const std::vector<Tev::SharedPtr<OsState>>& states,
                                         const MustStopProgram& must_stop_program_for_os)
{
    UpdatePlan plan;
    for (std::size_t index = 0; index < states.size(); ++index) {
        // Asked before the first system's steps are added, so that the stop comes ahead of its
        // first retrieve.
        if (index == 0 && must_stop_program_for_os(states[0]->get_version()))
            plan.steps.push_back(step(StepKind::stop_program));
        add_update_operations(states[index], plan);
    }
    std::vector<UpdateStep> run;
    // A stop alone updates nothing: the program would be stopped and
    // restored for no new version.
    bool updates = false;
    for (const auto& planned : plan.steps)
        updates = updates || planned.kind != StepKind::stop_program;
    if (!updates)
        return run;
    run.push_back(step(StepKind::cancel_settings));
    // Known only after each system has been planned, since a later one may be the one that brings
    // the driver.
    if (plan.new_usb_driver)
        run.push_back(step(StepKind::install_usb_drivers));
    run.push_back(step(StepKind::get_current_program));
    run.insert(run.end(), plan.steps.begin(), plan.steps.end());
    run.push_back(step(StepKind::restore_program));
    run.push_back(step(StepKind::get_current_program));
    return run;
}

} // namespace DevKvu::ManageOsHelpers
