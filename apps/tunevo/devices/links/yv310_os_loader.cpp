#include "apps/tunevo/devices/links/yv310_os_loader.h"

#include "apps/tunevo/devices/links/core/link_texts.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/wx_string.h"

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
        uint2 code = 0;
        if (Tev::Gui::ask_security_code(
                host.get_window(), wxString(),
                Tev::Gui::make_wx_string(DevYv::yv310_strings().get_string(DevYv::yv310_security_code)), 0, code))
            host.set_security_code(code);
    }
    QrtermLoader::on_complete(text, succeeded);
}
