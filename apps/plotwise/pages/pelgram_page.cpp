// The Pelgram page of a device: its address, its security codes and the
// text its Pelgram key is made from, typed twice (masked, with the shared
// password field's box to show it). The key stands in the snapshot as plain
// text in memory only; nothing here logs it.
#include "apps/plotwise/pages/page_makers.h"

#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "foundation/html.h"
#include "gui/address_ctrls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcpip_host.h"

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

const Tev::LocalStringLoader& texts()
{
    return *Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_device_base);
}

class PelgramPropertySheet : public PropertySheetBase {
public:
    PelgramPropertySheet(wxWindow* parent, Tev::Rezevud::PageDialog* dialog, Tev::Rezevud::DeviceBase* device)
        : PropertySheetBase(parent, dialog, device, device->get_name()), device(device)
    {
        LabelGrid grid(this, 5, 10);
        address_ctrl = new Tev::Gui::MySpinCtrl(this, PageIds::pelgram_address, 1, 4094, 1);
        grid.add(texts().get_string(1), address_ctrl);
        if (device->has_security_codes()) {
            code1_ctrl = new Tev::Gui::MySpinCtrl(this, PageIds::pelgram_code1, 0, 65535, 0);
            grid.add(texts().get_string(18), code1_ctrl);
            code2_ctrl = new Tev::Gui::MySpinCtrl(this, PageIds::pelgram_code2, 0, 65535, 0);
            grid.add(texts().get_string(19), code2_ctrl);
            code3_ctrl = new Tev::Gui::MySpinCtrl(this, PageIds::pelgram_code3, 0, 65535, 0);
            grid.add(texts().get_string(20), code3_ctrl);
        }
        if (device->has_encryption_key()) {
            key_ctrl = new Tev::Gui::MyPasswordCtrl(this, PageIds::pelgram_key);
            key_ctrl->SetMinSize(wxSize(150, -1));
            grid.add(texts().get_string(16), key_ctrl);
            key_confirm_ctrl = new Tev::Gui::MyPasswordCtrl(this, PageIds::pelgram_key_confirm);
            key_confirm_ctrl->SetMinSize(wxSize(150, -1));
            grid.add(texts().get_string(22), key_confirm_ctrl);
        }
        Bind(wxEVT_TEXT, &PelgramPropertySheet::on_control_changed, this, PageIds::pelgram_address,
             PageIds::pelgram_code3);
        Bind(wxEVT_COMMAND_SET_FOCUS, &PelgramPropertySheet::on_focus, this, PageIds::pelgram_address,
             PageIds::pelgram_code3);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        address_ctrl->set_value(element.get_attr_uint2(u"pelgram-address"));
        if (key_ctrl != nullptr) {
            StrAsc text;
            if (element.has_attr(u"pelgram-encryption-key"))
                element.get_attr_str(text, u"pelgram-encryption-key");
            key_ctrl->get_text_part()->ChangeValue(make_wx_string(text));
            key_confirm_ctrl->get_text_part()->ChangeValue(make_wx_string(text));
        }
        if (code1_ctrl != nullptr) {
            code1_ctrl->set_value(element.get_attr_uint2(u"security-code1"));
            code2_ctrl->set_value(element.get_attr_uint2(u"security-code2"));
            code3_ctrl->set_value(element.get_attr_uint2(u"security-code3"));
        }
        update_enabling();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_uint2(uint2(address_ctrl->get_value()), u"pelgram-address");
        if (code1_ctrl != nullptr) {
            element.set_attr_uint2(uint2(code1_ctrl->get_value()), u"security-code1");
            element.set_attr_uint2(uint2(code2_ctrl->get_value()), u"security-code2");
            element.set_attr_uint2(uint2(code3_ctrl->get_value()), u"security-code3");
        }
        if (key_ctrl != nullptr)
            element.set_attr_str(make_str_asc(key_ctrl->get_text_part()->GetValue()), u"pelgram-encryption-key");
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const std::size_t before = errors.size();
        const auto shown = uint2(address_ctrl->get_value());
        if (shown != device->get_pelgram_address()) {
            Tev::Rezevud::DeviceBase* user = nullptr;
            const Tev::Rezevud::Model* model = device->get_model();
            if (model != nullptr && model->is_pelgram_address_used(shown, &user) && user != device) {
                const StrAsc station = user->get_station() != nullptr ? user->get_station()->get_name() : StrAsc();
                // The names come from the plan: escaped for the pane.
                errors.push_back(texts().format(12, {Tev::Html::escape(station, true).c_str(),
                                                     Tev::Html::escape(user->get_name(), true).c_str()}));
            }
        }
        if (get_dialog() != nullptr && get_dialog()->pelgram_address_used(shown, this))
            errors.push_back(texts().get_string(15));
        // Letter case counts: the key is made from the text as typed.
        if (key_ctrl != nullptr &&
            key_ctrl->get_text_part()->GetValue() != key_confirm_ctrl->get_text_part()->GetValue())
            errors.push_back(texts().get_string(23));
        return errors.size() == before;
    }

    bool assigns_pelgram_address(uint2 value) const override { return uint2(address_ctrl->get_value()) == value; }

private:
    void update_enabling()
    {
        if (code1_ctrl == nullptr)
            return;
        const auto enabling =
            Tev::Rezevud::pelgram_code_enabling(uint2(code1_ctrl->get_value()), uint2(code2_ctrl->get_value()));
        code2_ctrl->Enable(enabling.code2);
        code3_ctrl->Enable(enabling.code3);
    }

    void on_control_changed(wxCommandEvent&)
    {
        if (is_loading())
            return;
        update_enabling();
        on_changed();
    }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::pelgram_address:
            show_help(texts().get_string(13));
            break;
        case PageIds::pelgram_key:
            show_help(texts().get_string(17));
            break;
        case PageIds::pelgram_code1:
        case PageIds::pelgram_code2:
        case PageIds::pelgram_code3:
            show_help(texts().get_string(21));
            break;
        default:
            break;
        }
    }

    Tev::Rezevud::DeviceBase* device;
    Tev::Gui::MySpinCtrl* address_ctrl = nullptr;
    Tev::Gui::MyPasswordCtrl* key_ctrl = nullptr;
    Tev::Gui::MyPasswordCtrl* key_confirm_ctrl = nullptr;
    Tev::Gui::MySpinCtrl* code1_ctrl = nullptr;
    Tev::Gui::MySpinCtrl* code2_ctrl = nullptr;
    Tev::Gui::MySpinCtrl* code3_ctrl = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_pelgram_page(const Tev::Rezevud::PageRequest& request)
{
    auto* device = dynamic_cast<Tev::Rezevud::DeviceBase*>(request.owner);
    if (device == nullptr)
        return nullptr;
    return new PelgramPropertySheet(request.parent, request.dialog, device);
}

} // namespace Plotwise
