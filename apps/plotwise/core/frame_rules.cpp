/*
 * Turns what the main window knows (typed zoom text, scales, file lists, folders, tool ids) into
 * plain values to show or act on. The functions keep no state between calls; the one shared object
 * is the constant zoom table, which zoom_step searches. Typed text goes through parse_zoom_text to
 * a scale, and zoom_label turns a scale back into text, rounded to whole percents. Only
 * server_library_name looks at the disk itself.
 */
#include "apps/plotwise/core/frame_rules.h"

#include "apps/plotwise/core/plotwise_texts.h"

#include "foundation/file_system.h"
#include "gui/core/file_question_rules.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>

namespace Plotwise {

const std::vector<ZoomStep>& zoom_steps()
{
    // Keep the scales ascending: zoom_step takes the first match from either end as the nearest
    // step.
    static const std::vector<ZoomStep> steps{
        {0.25, "25%"}, {0.5, "50%"},   {1.0, "100%"},   {1.25, "125%"},   {1.5, "150%"},   {2.0, "200%"},
        {4.0, "400%"}, {8.0, "800%"}, {16.0, "1600%"}, {24.0, "2400%"}, {32.0, "3200%"}, {64.0, "6400%"},
    };
    return steps;
}

std::optional<double> parse_zoom_text(std::string_view text)
{
    // Text after the last "%" is dropped, so "50% x" gives 0.5, while "50%%" keeps one "%" and is
    // refused below.
    auto percent = text.rfind('%');
    if (percent != std::string_view::npos)
        text = text.substr(0, percent);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    // from_chars takes no locale and no leading "+": the box shows plain numbers.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The number must reach the end of the text: "50 %" leaves a blank and "1e2" stops at the "e"
    // in fixed format, so both give nothing.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value / 100.0;
}

std::optional<double> parse_zoom_text(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text) {
        // Beyond ASCII the cast to char could lose bits and turn a foreign character into a digit.
        if (c > 0x7f)
            return std::nullopt;
        narrow.push_back(char(c));
    }
    return parse_zoom_text(std::string_view(narrow));
}

double zoom_step(double scale, bool zoom_in)
{
    const auto& steps = zoom_steps();
    // Strict comparisons make a scale that is already a step move on: from 1.0 in gives 1.25, from
    // 1.1 out gives 1.0.
    if (zoom_in) {
        for (const ZoomStep& step : steps)
            if (step.scale > scale)
                return step.scale;
        return scale;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (step->scale < scale)
            return step->scale;
    return scale;
}

StrAsc zoom_label(double scale)
{
    double percent = std::round(scale * 100.0);
    // Converting a NaN or out-of-range double to an integer is undefined, so such scales show
    // "0%".
    if (!std::isfinite(percent) || percent > 1e15 || percent < -1e15)
        percent = 0;
    StrAsc label(std::to_string(static_cast<long long>(percent)).c_str());
    label.append("%");
    return label;
}

StrAsc frame_title(const StrAsc& file_name)
{
    StrAsc title(program_title);
    if (file_name.length() == 0) {
        title.append(" - [New Model]");
        return title;
    }
    title.append(" - [");
    title.append(file_name);
    title.append("]");
    return title;
}

StartupChoice choose_startup(const std::vector<StrAsc>& arguments, const std::vector<StrAsc>& recent_files,
                             bool no_config_file_read)
{
    StartupChoice choice;
    if (!arguments.empty()) {
        choice.kind = StartupChoice::open_file;
        choice.file = arguments.front();
    }
    else if (!recent_files.empty()) {
        choice.kind = StartupChoice::open_file;
        choice.file = recent_files.front();
    }
    else if (no_config_file_read)
        choice.kind = StartupChoice::getting_started;
    return choice;
}

StrAsc plan_dialog_folder(const std::vector<StrAsc>& recent_files, const StrAsc& documents_folder)
{
    const std::string last = recent_files.empty() ? std::string() : Tev::Gui::folder_of_file(recent_files.front().c_str());
    return StrAsc(Tev::Gui::question_folder(last, documents_folder.c_str()).c_str());
}

StrAsc server_library_name(const StrAsc& app_dir)
{
    if (app_dir.length() == 0)
        return StrAsc(server_library_release);
    StrAsc folder = app_dir;
    if (folder.last() != '\\' && folder.last() != '/')
        folder.append("\\");
    StrAsc debug = folder;
    debug.append(server_library_debug);
    // The loader maps "x.dll" to "libx.so" in the same folder: either counts.
    StrAsc library = folder;
    library.append("libruzarovo3d.so");
    // The ".dll" name is returned even when only the ".so" exists, as the loader does the mapping.
    if (Tev::file_exists(debug) || Tev::file_exists(library))
        return debug;
    return StrAsc(server_library_release);
}

std::optional<uint4> tool_note(int tool, std::size_t stations)
{
    // Tested first, so two stations clear the note whatever the tool.
    if (stations >= 2)
        return std::nullopt;
    if (tool == link_tool_id)
        return frame_link_tool_needs_stations;
    if (tool == activity_tool_id)
        return frame_activity_tool_needs_stations;
    return std::nullopt;
}

} // namespace Plotwise
