// DeviceIdentifier: the identification's protocol stage without windows.
// It asks the server's protocol identifier for the device at the end of the
// serial link ("link_end") at the selected rate and, when nothing answers,
// at the rates before it in the baud-rate choice, each over a new server
// path; it ends with a text, a model name, the connection's failure, or a
// Pelgram logger (whose address and settings the caller reads next). The
// caller's page shows its progress and cancels it.
#pragma once

#include "apps/tunevo/devices/unknown/core/identify_rules.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/comm_resources.h"

#include <string>
#include <vector>

namespace Unknown {

class DeviceIdentifier : public Veyra::Device::ProtocolIdentifierClient {
public:
    enum Stage : int4 { idle = 0, protocol = 1, pelgram = 2 };

    struct Result {
        IdentifyStep::Kind kind = IdentifyStep::end;
        StrAsc text;          // the end text; empty for a model or a Pelgram logger
        std::string model;    // type_found
        uint2 address = 0;    // pelgram: the address the server reported (0: unknown)
    };

    class Host {
    public:
        virtual ~Host() = default;
        // Starts a server path of these device-type codes; its creation is
        // handed back through path_created.
        virtual void start_path(const std::vector<uint4>& codes) = 0;
        // The client whose router the identifier runs on.
        virtual Veyra::ClientBase* router_client() = 0;
        virtual void show_status(const StrAsc& html) = 0;
        // The rate selected in the baud-rate choice next (and remembered).
        virtual void select_rate(std::size_t index, uint4 rate) = 0;
        // The end: the identifier is idle again when this is called.
        virtual void finished(const Result& result) = 0;
    };

    explicit DeviceIdentifier(Host& host) : host(host) {}
    ~DeviceIdentifier() override;

    // Starts at the selected entry of the rates (the choice's texts) over
    // the serial link, or over IP; false when one runs already.
    bool start(const std::vector<std::string>& rates, std::size_t selected, bool over_ip);
    // The path the last start_path asked for is there.
    void path_created();
    // Ends a running identification with the cancelled text.
    void cancel();
    Stage get_stage() const { return stage; }
    uint4 get_rate() const { return rate; }

    void on_complete(Veyra::Device::ProtocolIdentifier* identifier, uint4 outcome, uint4 protocol, uint4 model,
                     uint2 address) override;
    void on_status(Veyra::Device::ProtocolIdentifier* identifier, uint4 status) override;

private:
    void finish(const Result& result);

    Host& host;
    Stage stage = idle;
    std::vector<std::string> rates;
    std::size_t selected = 0;
    uint4 start_rate = 0;
    uint4 rate = 0;
    bool over_ip = false;
    Tev::SharedPtr<Veyra::Device::ProtocolIdentifier> identifier;
};

} // namespace Unknown
