// Listed file records for the file control page's tests, as a logger's
// listing gives them.
#pragma once

#include "apps/tunevo/logger/core/file_control_rules.h"

#include <string>
#include <vector>

namespace PanelFileControlHelpers::Testing {

// A record with its size (reported unless said) and, when given, its last
// modified text.
inline file_type listed_file(const char* name, int8 size = 0, const char* modified = nullptr, bool size_present = true)
{
    file_type file;
    file.name = name;
    file.size = size;
    file.size_present = size_present;
    if (modified != nullptr) {
        file.last_modified = modified;
        file.last_modified_present = true;
    }
    return file;
}

// The record with its run-now, power-up and paused attributes reported.
inline file_type with_state(file_type file, bool run_now, bool power_up, bool paused = false)
{
    file.run_now = run_now;
    file.run_now_present = true;
    file.run_on_power_up = power_up;
    file.run_on_power_up_present = true;
    file.flag3 = paused;
    file.flag3_present = true;
    return file;
}

template <typename Files>
std::vector<std::string> file_names(const Files& files)
{
    std::vector<std::string> out;
    for (const file_type& file : files)
        out.push_back(file.name.to_string());
    return out;
}

} // namespace PanelFileControlHelpers::Testing
