// The generic phone modem's page (MyPhonePropertySheet): the modem type of
// the built-in list with the reset and init strings it gives, read-only,
// or the user's own strings while "custom" is ticked. A modem type the
// list does not hold (a plan from elsewhere) is kept and shown as custom.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/phone/modem_types.h"
#include "rezevud/models/phone/phone_modem.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

constexpr int first_focus_id = 17499;
constexpr int modem_type_id = 17500;
constexpr int custom_id = 17501;
constexpr int reset_id = 17502;
constexpr int init_id = 17503;
constexpr int last_focus_id = 17504;

const StrAsc& modem_text(uint4 id)
{
    return Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_phone_modem)->get_string(id);
}

class MyPhonePropertySheet : public PropertySheetBase {
public:
    MyPhonePropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevPhoneModem* modem)
        : PropertySheetBase(request.parent, request.dialog, modem, request.title)
    {
        Tev::Rezevud::add_phone_modem_texts();
        auto* box_sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        custom = new Tev::Gui::MyCheckBox(this, custom_id, make_wx_string(modem_text(16)));
        grid->Add(custom);
        grid->AddSpacer(10);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(modem_text(11))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        modem_type = new Tev::Gui::MyChoice(this, modem_type_id);
        grid->Add(modem_type);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(modem_text(18))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        reset = new Tev::Gui::MyTextCtrl(this, reset_id);
        grid->Add(reset);
        grid->Add(new wxStaticText(this, wxID_ANY, make_wx_string(modem_text(20))), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        init = new Tev::Gui::MyTextCtrl(this, init_id);
        grid->Add(init);
        box_sizer->Add(grid, 0, wxALL, 10);
        SetSizer(box_sizer);
        Tev::Rezevud::load_modem_types();
        for (const Tev::Rezevud::ModemType& entry : Tev::Rezevud::modem_types())
            modem_type->Append(make_wx_string(entry.name));
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyPhonePropertySheet::on_control_focus, this, first_focus_id, last_focus_id);
        Bind(wxEVT_CHECKBOX, &MyPhonePropertySheet::on_custom_clicked, this, custom_id);
        Bind(wxEVT_CHOICE, &MyPhonePropertySheet::on_modem_type_selected, this, modem_type_id);
        Bind(wxEVT_TEXT, &MyPhonePropertySheet::on_reset_changed, this, reset_id);
        Bind(wxEVT_TEXT, &MyPhonePropertySheet::on_init_changed, this, init_id);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        const StrAsc name = Tev::Rezevud::attribute_text(element, u"modem-type");
        const bool use_custom = element.get_attr_bool(u"use-custom");
        const Tev::Rezevud::ModemType* entry = Tev::Rezevud::find_modem_type(name);
        modem_type->SetSelection(entry != nullptr ? modem_type->FindString(make_wx_string(entry->name))
                                                  : wxNOT_FOUND);
        kept_name = entry == nullptr ? name : StrAsc();
        const bool shown_custom = use_custom || (entry == nullptr && !name.empty());
        custom->SetValue(shown_custom);
        if (shown_custom) {
            reset->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"reset")));
            init->ChangeValue(make_wx_string(Tev::Rezevud::attribute_text(element, u"init")));
        } else if (entry != nullptr) {
            reset->ChangeValue(make_wx_string(entry->reset));
            init->ChangeValue(make_wx_string(entry->init));
        }
        enable(shown_custom);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        const int selected = modem_type->GetSelection();
        element.set_attr_str(selected == wxNOT_FOUND ? kept_name : make_str_asc(modem_type->GetString(selected)),
                             u"modem-type");
        element.set_attr_bool(custom->GetValue(), u"use-custom");
        element.set_attr_str(make_str_asc(reset->GetValue()), u"reset");
        element.set_attr_str(make_str_asc(init->GetValue()), u"init");
    }

private:
    void enable(bool use_custom)
    {
        modem_type->Enable(!use_custom);
        reset->Enable(use_custom);
        init->Enable(use_custom);
    }

    void on_custom_clicked(wxCommandEvent&)
    {
        if (is_loading())
            return;
        enable(custom->GetValue());
        on_changed();
    }

    void on_modem_type_selected(wxCommandEvent&)
    {
        if (is_loading())
            return;
        const int selected = modem_type->GetSelection();
        if (selected == wxNOT_FOUND)
            return;
        kept_name = StrAsc();
        {
            Loading loading(*this);
            if (const auto* entry = Tev::Rezevud::find_modem_type(make_str_asc(modem_type->GetString(selected)))) {
                reset->ChangeValue(make_wx_string(entry->reset));
                init->ChangeValue(make_wx_string(entry->init));
            }
        }
        on_changed();
    }

    void on_text_changed(wxCommandEvent&)
    {
        if (!is_loading())
            on_changed();
    }
    // The two strings' fields, each through the one text handler.
    void on_reset_changed(wxCommandEvent& event) { on_text_changed(event); }
    void on_init_changed(wxCommandEvent& event) { on_text_changed(event); }

    void on_control_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case modem_type_id:
            show_help(modem_text(12));
            break;
        case custom_id:
            show_help(modem_text(17));
            break;
        case reset_id:
            show_help(modem_text(19));
            break;
        case init_id:
            show_help(modem_text(21));
            break;
        default:
            break;
        }
    }

    Tev::Gui::MyCheckBox* custom = nullptr;
    Tev::Gui::MyChoice* modem_type = nullptr;
    Tev::Gui::MyTextCtrl* reset = nullptr;
    Tev::Gui::MyTextCtrl* init = nullptr;
    // A name the list does not hold, saved back while nothing is chosen.
    StrAsc kept_name;
};

} // namespace

Tev::Rezevud::PageHost* make_phone_modem_page(const Tev::Rezevud::PageRequest& request)
{
    auto* modem = dynamic_cast<Tev::Rezevud::DevPhoneModem*>(request.owner);
    if (modem == nullptr)
        return nullptr;
    return new MyPhonePropertySheet(request, modem);
}

} // namespace Plotwise
