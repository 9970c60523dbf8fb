#include "apps/plotwise/pages/local_facilitator.h"

#include "apps/plotwise/core/app_config.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

namespace Tev::Rezevud {

bool run_local_facilitator(SharedPtr<Gui::Connect::DlgLocalCommsFacilitator>& facilitator, wxWindow* parent,
                           const wxString& title, const StrAsc& purpose, const StrAsc& port, AppConfig& config,
                           int also_accepted)
{
    facilitator.bind(new Gui::Connect::DlgLocalCommsFacilitator(parent, title, "Plotwise 2.15", purpose, port,
                                                                config.launcher_server_port));
    facilitator->set_logon_name(Gui::make_wx_string(config.local_user_name));
    facilitator->set_logon_password(Gui::make_wx_string(config.local_password));
    facilitator->Centre();
    int result = 0;
    {
        result = Tev::Gui::show_modal(*facilitator);
    }
    if (result != wxID_OK && result != also_accepted) {
        facilitator.clear();
        return false;
    }
    config.local_user_name = Gui::make_str_uni(facilitator->get_logon_name());
    config.local_password = Gui::make_str_uni(facilitator->get_logon_password());
    config.changed = true;
    return true;
}

} // namespace Tev::Rezevud
