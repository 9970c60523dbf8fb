#include "apps/tunevo/devices/links/yv310_os_loader.h"

#include "apps/tunevo/devices/links/core/link_texts.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/wx_string.h"
#include "veyra/modal_dialog_counter.h"

Yv310OsLoader::Yv310OsLoader(const Tev::SharedPtr<OneShot>& timer, DeviceHost& host)
    : QrtermLoader(timer, method_reset), host(host)
{
}

uint2 Yv310OsLoader::get_security_code() { return host.get_security_code(); }

bool Yv310OsLoader::on_wrong_security_code()
{
    // Asked once the loader has stopped (on_complete): asked from here,
    // the loader's reset retries would answer into the prompt's loop and
    // open one prompt more each.
    code_refused = true;
    return false;
}

void Yv310OsLoader::on_complete(const StrAsc& text, bool succeeded)
{
    if (code_refused) {
        code_refused = false;
        ModalDialogCounter counting;
        Tev::Gui::IntEntryDialog prompt(
            host.get_window(), wxString(),
            Tev::Gui::make_wx_string(DevYv::yv310_strings().get_string(DevYv::yv310_security_code)), 0, 0, 65535);
        prompt.CentreOnParent();
        if (prompt.ShowModal() == wxID_OK)
            host.set_security_code(uint2(prompt.value));
    }
    QrtermLoader::on_complete(text, succeeded);
}
