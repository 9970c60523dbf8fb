// Yv310OsLoader: the YV310's operating-system loader, the terminal-protocol
// loader started by a reset that carries the frame's security code. A code
// the device refuses is asked for once (the frame keeps what the user
// enters for the next try); this send still ends with the wrong-code text.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"

class Yv310OsLoader : public Tev::OsLoader::QrtermLoader {
public:
    Yv310OsLoader(const Tev::SharedPtr<OneShot>& timer, DeviceHost& host);

    uint2 get_security_code() override;
    // Notes the refusal; false in every case (the send ends).
    bool on_wrong_security_code() override;
    // After a refusal, asks for the code before the end is reported.
    void on_complete(const StrAsc& text, bool succeeded) override;

private:
    DeviceHost& host;
    bool code_refused = false;
};
