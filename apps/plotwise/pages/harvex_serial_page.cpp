// The server computer's serial-port page: the port device Harvex opens for
// a serial or USB-RS232 port, and, for a USB device whose description names
// a driver, the Install Driver button.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "foundation/html.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/library_manager.h"

namespace Plotwise {

namespace {

using Tev::Gui::make_wx_string;

class MySerialPropertySheet : public PropertySheetBase {
public:
    explicit MySerialPropertySheet(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title),
          layer(dynamic_cast<const Tev::Rezevud::ProtocolStackMember*>(request.owner)), driver_code(request.driver_code)
    {
        // Device paths are longer than the other system's port names: the
        // field takes the page's width.
        LabelGrid grid(this, 10, 5, true);
        selector = new Tev::Gui::Connect::SerialPortSelector(this, PageIds::harvex_port);
        grid.add(Tev::Rezevud::harvex_port_label(), selector, true);
        if (driver_code != 0) {
            install = new Tev::Gui::MyButton(this, PageIds::harvex_install_driver,
                                             make_wx_string(Tev::Rezevud::harvex_install_driver_label()));
            grid.add(Tev::StrAsc(), install, false, wxALIGN_LEFT);
            Bind(
                wxEVT_BUTTON, [this](wxCommandEvent&) { on_install_driver(); }, PageIds::harvex_install_driver);
            Bind(
                wxEVT_COMMAND_SET_FOCUS,
                [this](wxCommandEvent&) { show_help(Tev::Rezevud::harvex_install_driver_help()); },
                PageIds::harvex_install_driver);
        }
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, PageIds::harvex_port);
        Bind(
            wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent&) { show_help(Tev::Rezevud::harvex_port_help()); },
            PageIds::harvex_port);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        Tev::StrAsc port;
        if (element.has_attr(u"com-port"))
            element.get_attr_str(port, u"com-port");
        selector->set_port(make_wx_string(port), false);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(Tev::Gui::to_str_asc(selector->get_port()), u"com-port");
    }

    bool validate(std::vector<Tev::StrAsc>& errors) override
    {
        return Tev::Rezevud::validate_harvex_port(Tev::Gui::to_str_asc(selector->get_port()), layer, errors);
    }

private:
    // The device library's answer for the driver's device type, in the help
    // pane: installing runs nothing on this system.
    void on_install_driver()
    {
        const auto& library = Tev::Rezevud::get_summary_library();
        if (!library)
            return;
        const auto found = library->find_device_type(driver_code);
        if (found == library->end())
            return;
        show_help("<p>" + Tev::Html::escape((*found)->install_usb_driver(), true) + "</p>");
    }

    // The port's layer, whose server computer's other ports the name is
    // checked against.
    const Tev::Rezevud::ProtocolStackMember* layer;
    uint2 driver_code;
    Tev::Gui::Connect::SerialPortSelector* selector = nullptr;
    Tev::Gui::MyButton* install = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_harvex_serial_page(const Tev::Rezevud::PageRequest& request)
{
    return new MySerialPropertySheet(request);
}

} // namespace Plotwise
