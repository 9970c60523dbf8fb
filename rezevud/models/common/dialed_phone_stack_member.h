// One end of a dialled telephone call: the top of a modem's dial-up port
// below the Pelgram layer. Each end keeps the dialling string that reaches
// it; two such layers on two devices make one call.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

inline constexpr const char* section_dialed_phone = "DialedPhone";

// Registers the layer's section (idempotent); the call page's texts: 1 its
// title, 2 a field's label, 3 a field's help, each of a station and device.
void register_dialed_phone_texts();
const LocalStringLoader& dialed_phone_texts();

class DialedPhoneStackMember : public ProtocolStackMember {
public:
    explicit DialedPhoneStackMember(DeviceBase* device) : ProtocolStackMember(device) {}

    DialedPhoneStackMember* get_peer() const { return peer; }
    const StrAsc& get_phone_number() const { return phone_number; }
    void set_phone_number(const StrAsc& value) { phone_number = value; }

    bool has_properties() const override { return peer != nullptr; }
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return peer != nullptr ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override;
    void on_unjoin(ProtocolStackMember* other) override;
    uint4 get_response_time() const override { return 1200; }

    // The member element: the base's attributes, then the child
    // "phone-modem" with "phone-number" (a plan without the child keeps the
    // layer's empty number).
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // "phone-number", and "peer-phone-number" while linked; a number that
    // differs (letter case aside) is stored and marks its device changed.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // One call page for both ends: none when the list holds the page of
    // this layer or of its peer already.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

private:
    DialedPhoneStackMember* peer = nullptr;
    StrAsc phone_number;
};

} // namespace Tev::Rezevud
