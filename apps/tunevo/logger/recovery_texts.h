// The data recovery wizard's texts as its pages show them.
#pragma once

#include "apps/tunevo/logger/core/recovery_strings.h"
#include "gui/wx_string.h"

#include <initializer_list>

#include <wx/string.h>

namespace DataRecoveryHelpers {

inline wxString recovery_text(uint4 id) { return Tev::Gui::make_wx_string(recovery_strings().get_string(id)); }

inline wxString recovery_format(uint4 id, std::initializer_list<const char*> arguments)
{
    return Tev::Gui::make_wx_string(recovery_strings().format(id, arguments));
}

} // namespace DataRecoveryHelpers
