// A text of the page's section as the toolkit takes it.
#pragma once

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "gui/wx_string.h"

namespace DevKvu::ManageOsHelpers {

inline wxString wx_text(uint4 id) { return Tev::Gui::make_wx_string(manage_os_strings().get_string(id)); }

} // namespace DevKvu::ManageOsHelpers
