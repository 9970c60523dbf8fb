/*
 * Turns the answers given on the file control page into ordered lists of operation descriptions,
 * without running any of them. Two local helpers build the descriptions of commands and receives,
 * and the functions after them decide which ones are needed and in what order. Nothing is kept
 * between calls: a retrieve hands its plan from plan_retrieve on to confirm_retrieve, and a run
 * options choice becomes a key in run_options_key before run_options_operations looks it up. List
 * order carries meaning, as a stop or a power-up clear stands ahead of the delete or format it
 * prepares.
 */
#include "apps/tunevo/logger/core/file_commands.h"

#include "foundation/file_system.h"
#include "foundation/html.h"

#include <sstream>

namespace PanelFileControlHelpers {

namespace {

// The texts of an operation's purpose.
struct Purpose {
    // The constants below fill these by position. All three have the same type, so a changed order
    // would still compile and show the wrong texts.
    uint4 start;
    uint4 failure;
    uint4 success;
};
constexpr Purpose clear_power_up{fc_clearing_power_up, fc_clear_power_up_failed, fc_cleared_power_up};
constexpr Purpose set_power_up{fc_setting_power_up, fc_set_power_up_failed, fc_set_power_up};
constexpr Purpose compile{fc_compiling, fc_compile_failed, fc_compiled};
constexpr Purpose stop{fc_stopping, fc_stop_failed, fc_stopped};
constexpr Purpose stop_other{fc_stopping_logger, fc_stop_logger_failed, fc_stopped_logger};
constexpr Purpose restart{fc_restarting, fc_restart_failed, fc_restarted};
constexpr Purpose remove{fc_deleting, fc_delete_failed, fc_deleted};
constexpr Purpose format{fc_formatting, fc_format_failed, fc_formatted};
constexpr Purpose start_os{fc_starting_os, fc_start_os_failed, fc_started_os};

// An empty file name is passed on as it is. With command_power_up it is what tells a clear from a
// set, since both send code 2.
OperationSpec command(uint4 code, const StrAsc& file_name, const Purpose& purpose)
{
    OperationSpec spec;
    spec.kind = OperationSpec::control;
    spec.code = code;
    spec.file_name = file_name;
    spec.start_text = purpose.start;
    spec.failure_text = purpose.failure;
    spec.success_text = purpose.success;
    return spec;
}

// The error text is dropped here, so an empty local_path is the only sign of a refusal that the
// caller gets.
OperationSpec receive(const file_type& file, const StrAsc& destination)
{
    OperationSpec spec;
    spec.kind = OperationSpec::receive;
    spec.file = file;
    StrAsc local;
    StrAsc error;
    // A refused name keeps an empty path: the receive then fails with why.
    if (local_file_name(file.name, local, error))
        spec.local_path = local_path_in(destination, local);
    return spec;
}

} // namespace

operations_type send_operations(const StrAsc& drive_name, const std::vector<StrAsc>& local_paths,
                                const std::function<bool(const StrAsc&)>& is_os_image)
{
    operations_type operations;
    for (const StrAsc& path : local_paths) {
        OperationSpec spec;
        spec.kind = OperationSpec::send;
        spec.drive_name = drive_name;
        spec.local_path = path;
        operations.push_back(spec);
        // An empty function means no path is taken for an image. The start directly follows its
        // own send: an image and then a data file give send, start, send.
        if (is_os_image && is_os_image(path)) {
            StrAsc folder;
            StrAsc name;
            Tev::split_file_path(&folder, &name, path);
            // The name is joined on without a separator, so drive_name must bring its colon:
            // "CPU:" and "image" give "CPU:image".
            StrAsc target = drive_name;
            target.append(name);
            operations.push_back(command(command_compile_power_up, target, start_os));
        }
    }
    return operations;
}

RetrievePlan plan_retrieve(const files_type& selected, const StrAsc& destination,
                           const std::function<bool(const StrAsc&)>& exists)
{
    RetrievePlan plan;
    for (const file_type& file : selected) {
        OperationSpec spec = receive(file, destination);
        // A refused name has no path to look up, so it skips the exists call and stays among the
        // operations, where its failure can be reported.
        if (!spec.local_path.empty() && exists(spec.local_path))
            plan.existing.push_back(file);
        else
            plan.operations.push_back(spec);
    }
    return plan;
}

// With a.dat planned, b.dat and c.dat existing and keep holding false and true, the result is
// a.dat, then c.dat.
operations_type confirm_retrieve(const RetrievePlan& plan, const StrAsc& destination, bool proceed,
                                 const std::vector<bool>& keep)
{
    // Without existing files there was nothing to ask, so proceed and keep are ignored.
    if (plan.existing.empty())
        return plan.operations;
    // A cancel drops the whole retrieve, even the files that would have overwritten nothing.
    if (!proceed)
        return {};
    operations_type operations = plan.operations;
    // A true flag keeps the file in the retrieve, so the local copy is overwritten. A flag missing
    // because keep is too short counts as false.
    for (std::size_t i = 0; i < plan.existing.size(); ++i)
        if (i < keep.size() && keep[i])
            operations.push_back(receive(plan.existing[i], destination));
    return operations;
}

operations_type view_operations(const files_type& selected)
{
    operations_type operations;
    for (const file_type& file : selected) {
        OperationSpec spec;
        spec.kind = OperationSpec::view;
        spec.file = file;
        operations.push_back(spec);
    }
    return operations;
}

operations_type delete_operations(const files_type& selected)
{
    operations_type operations;
    for (const file_type& file : selected) {
        // A running power-up program yields three operations, an idle data file just the delete.
        // The clear and the stop name no file.
        if (runs_on_power_up(file))
            operations.push_back(command(command_power_up, StrAsc(), clear_power_up));
        if (runs_now(file))
            operations.push_back(command(command_stop_keep, StrAsc(), stop));
        operations.push_back(command(command_delete, file.name, remove));
    }
    return operations;
}

StrAsc delete_confirmation_html(const files_type& selected)
{
    Tev::Html::Document document(file_control_strings().get_string(fc_delete_title).c_str());
    // The question's text brings its own paragraph markup and is added with the extra flag, while
    // the file names below are plain text that has to be escaped.
    document.add_tag(Tev::SharedPtr<Tev::Html::Tag>(
        new Tev::Html::Text(file_control_strings().get_string(fc_delete_question), StrAsc(), true)));
    Tev::SharedPtr<Tev::Html::Tag> list(new Tev::Html::List);
    for (const file_type& file : selected)
        list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Text(file.name)));
    document.add_tag(list);
    std::ostringstream out;
    if (document.format_start(out)) {
        document.format_children(out);
        document.format_end(out);
    }
    return StrAsc(out.str().c_str());
}

FormatPlan plan_format(const files_type& shown, const file_type& drive)
{
    StrAsc running;
    StrAsc power_up;
    // If several files carry an attribute, the last one in shown wins. The running name goes into
    // the question; the power-up name only tells that a clear is needed.
    for (const file_type& file : shown) {
        if (runs_now(file))
            running = file.name;
        if (runs_on_power_up(file))
            power_up = file.name;
    }
    FormatPlan plan;
    plan.question = running.empty() ? file_control_strings().get_string(fc_format_question)
                                    : fc_text(fc_format_running_question, {running.c_str()});
    if (!running.empty())
        plan.operations.push_back(command(command_stop_keep, StrAsc(), stop));
    if (!power_up.empty())
        plan.operations.push_back(command(command_power_up, StrAsc(), clear_power_up));
    // The format comes last and is added even when shown is empty.
    plan.operations.push_back(command(command_format, drive.name, format));
    return plan;
}

// Gives each fact its own bit, so no two combinations share a key. The file's state is 1 running,
// 2 power-up and 32 paused; the choices are 4 run now, 8 preserve and 16 on power-up.
uint4 run_options_key(const file_type& file, bool run_now, bool preserve, bool on_power_up)
{
    return (runs_now(file) ? 1u : 0u) + (runs_on_power_up(file) ? 2u : 0u) + (run_now ? 4u : 0u) +
           (preserve ? 8u : 0u) + (on_power_up ? 16u : 0u) + (is_paused(file) ? 32u : 0u);
}

// Split a key into the bits of run_options_key to read its case. Key 14 is 2 + 4 + 8: an idle
// power-up program is to run now with its data preserved but no longer on power-up, hence a clear
// and a preserving compile.
operations_type run_options_operations(uint4 key, const StrAsc& file_name)
{
    const StrAsc none;
    auto clear = [&] { return command(command_power_up, none, clear_power_up); };
    auto set = [&] { return command(command_power_up, file_name, set_power_up); };
    auto stop7 = [&] { return command(command_stop, none, stop); };
    auto stop11 = [&] { return command(command_stop_other, none, stop_other); };
    auto restart12 = [&] { return command(command_restart, none, restart); };
    auto compile_as = [&](uint4 code) { return command(code, file_name, compile); };
    switch (key) {
    case 2: case 7: case 10: case 15: case 35: case 43:
        return {clear()};
    case 1: case 3: case 33: case 51:
        return {stop7()};
    // 19 is 1 + 2 + 16. The set follows the stop so that the power-up choice is the last one made.
    case 19:
        return {stop7(), set()};
    case 16: case 17: case 21: case 24: case 29: case 49: case 57:
        return {set()};
    case 4: case 6:
        return {compile_as(command_compile)};
    case 12:
        return {compile_as(command_compile_preserve)};
    case 28:
        return {set(), compile_as(command_compile_preserve)};
    case 20: case 22: case 30:
        return {compile_as(command_compile_power_up)};
    case 14:
        return {clear(), compile_as(command_compile_preserve)};
    case 9: case 27:
        return {stop11()};
    case 11:
        return {stop11(), clear()};
    case 25:
        return {set(), stop11()};
    case 45: case 63:
        return {restart12()};
    case 47:
        return {restart12(), clear()};
    case 61:
        return {set(), restart12()};
    // 53 is 1 + 4 + 16 + 32, a paused program to run now and on power-up without preserving; 55
    // adds the power-up bit it already had. One named restart is sent, with no separate set.
    case 53: case 55:
        return {command(command_restart_named, file_name, restart)};
    case 37:
        return {command(command_restart_delete, file_name, restart)};
    // Includes keys whose choices match the state, such as 23 = 1 + 2 + 4 + 16, a running power-up
    // program that is to stay both.
    default:
        return {};
    }
}

// The second flag counts only when data is deleted. It is not called clear_power_up here because
// that would hide the constant of that name used below.
operations_type stop_operations(bool delete_data, bool clear_power_up_too)
{
    if (!delete_data)
        return {command(command_stop_other, StrAsc(), stop)};
    if (clear_power_up_too)
        return {command(command_power_up, StrAsc(), clear_power_up), command(command_stop_keep, StrAsc(), stop)};
    return {command(command_restart_delete, StrAsc(), stop)};
}

} // namespace PanelFileControlHelpers
