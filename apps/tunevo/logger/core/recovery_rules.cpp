#include "apps/tunevo/logger/core/recovery_rules.h"

#include "apps/tunevo/logger/core/collect_rules.h"
#include "apps/tunevo/logger/core/file_operations.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "foundation/number_format.h"
#include "foundation/registry_manager.h"

#include <sstream>
#include <string>

namespace DataRecoveryHelpers {

StrAsc recovery_file_name(const StrAsc& folder, const StrAsc& working_dir, const StrUni& station,
                          const StrUni& table)
{
    StrAsc name = PanelDataCollectHelpers::file_name_part(station);
    name += "_";
    name += PanelDataCollectHelpers::file_name_part(table);
    name += ".dat";
    return PanelDataCollectHelpers::join_folder(folder.length() ? folder : working_dir, name);
}

StrAsc incomplete_file_name(const StrAsc& file)
{
    const uint4 slash = file.rfind("/");
    const uint4 name_start = slash < file.length() ? slash + 1 : 0;
    uint4 dot = file.rfind(".");
    // A dot of the folder, or a name that is all extension ("/.dat"), is no
    // extension.
    if (dot >= file.length() || dot <= name_start)
        dot = file.length();
    StrAsc name = file.sub(0, dot);
    name += "-incomplete";
    name += file.sub(dot, file.length() - dot);
    return name;
}

uint4 cancel_question(const RecoveryProgress& progress)
{
    if (progress.final_done)
        return 0;
    if (progress.collecting)
        return uint4(RecoveryText::cancel_collecting);
    return progress.compile_sent ? uint4(RecoveryText::cancel_stopped) : 0u;
}

uint4 format_options(bool midnight_is_24)
{
    return midnight_is_24 ? 7 : 3;
}

StrAsc progress_text(double records_written, double table_size)
{
    std::ostringstream text;
    if (table_size > 0) {
        Tev::float_to_stream(text, records_written / table_size * 100.0, 15, false, 0, true);
        text << "%";
    } else {
        Tev::float_to_stream(text, records_written, 15, false, 0, true);
        text << " records";
    }
    return StrAsc(text.str().c_str());
}

ProgramList list_programs(const Veyra::Device::FileListerHelpers::files_type& files, const StrAsc& program_name,
                          const std::function<bool(const StrAsc&)>& is_program_file)
{
    ProgramList list;
    list.program_name = program_name;
    for (const auto& file : files) {
        // The program the logger runs is a program whatever its name ends in.
        if (!file.run_now && !is_program_file(file.name))
            continue;
        list.items.push_back(file.name);
        if (file.run_now && list.program_name.empty())
            list.program_name = file.name;
        if (file.name.compare(list.program_name, false) == 0)
            list.selected = int(list.items.size()) - 1;
    }
    return list;
}

StrAsc logger_side_name(const StrAsc& local_path)
{
    uint4 slash = local_path.rfind("/");
    StrAsc name("CPU:");
    name += slash < local_path.length() ? local_path.sub(slash + 1) : local_path;
    return name;
}

void select_sent_program(ProgramList& list, const StrAsc& sent_name)
{
    list.selected = -1;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].compare(sent_name, false) == 0) {
            list.selected = int(i);
            break;
        }
    }
    if (list.selected < 0) {
        list.items.push_back(sent_name);
        list.selected = int(list.items.size()) - 1;
    }
    list.program_name = sent_name;
}

std::string viewer_program(const StrAsc& viewer_dir, const StrAsc& basic_viewer_dir)
{
    if (viewer_dir.length())
        return PanelDataCollectHelpers::join_folder(viewer_dir, "lookwell").to_string();
    if (basic_viewer_dir.length())
        return PanelDataCollectHelpers::join_folder(basic_viewer_dir, "glimsel").to_string();
    return std::string();
}

std::string registry_viewer_program()
{
    StrAsc viewer_dir;
    StrAsc basic_dir;
    Tev::read_registry_string(viewer_dir, "AppDir", "Software\\Quorrel\\Lookwell", Tev::HKEY_LOCAL_MACHINE, 0);
    Tev::read_registry_string(basic_dir, "AppDir", "Software\\Quorrel\\Glimsel", Tev::HKEY_LOCAL_MACHINE, 0);
    return viewer_program(viewer_dir, basic_dir);
}

std::vector<ProgramCommand> view_commands(const std::string& viewer, const std::string& opener,
                                          const std::string& fallback, const StrAsc& file)
{
    std::vector<ProgramCommand> commands;
    for (const std::string* program : {&viewer, &opener, &fallback}) {
        if (!program->empty())
            commands.push_back({*program, file.to_string()});
    }
    return commands;
}

ProgramCommand folder_command(const std::string& opener, const StrAsc& file)
{
    uint4 slash = file.rfind("/");
    StrAsc folder = slash < file.length() ? file.sub(0, slash == 0 ? 1 : slash) : StrAsc(".");
    return {opener, folder.to_string()};
}

bool start_first(const std::vector<ProgramCommand>& commands)
{
    for (const ProgramCommand& command : commands) {
        if (PanelFileControlHelpers::open_with(command.program, StrAsc(command.argument.c_str())))
            return true;
    }
    return false;
}

} // namespace DataRecoveryHelpers
