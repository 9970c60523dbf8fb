#include "apps/tunevo/devices/device.h"

#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/osloaders/dk72a_loader.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"
#include "apps/tunevo/osloaders/simple_srecord.h"
#include "apps/tunevo/osloaders/tunevo_loader.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "pictures/toolkit_images.h"
#include "platform/files.h"
#include "tunevo/library/library_manager.h"

#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

#include <algorithm>

using Tev::Gui::make_wx_string;

wxBitmap Device::get_bitmap() const
{
    StrAsc path = get_icon_file();
    if (path.length() == 0)
        return wxBitmap();
    // The library's icon file meets the picture reader, under the bound of
    // icons; one it refuses gives no bitmap, not a message box.
    wxImage image;
    {
        wxLogNull quiet;
        wxFFileInputStream file(wxString::FromUTF8(Tev::Platform::native_path(path.view())));
        if (!file.IsOk())
            return wxBitmap();
        const Tev::Pictures::PictureRead read = Tev::Pictures::read_picture_stream(file, Tev::Pictures::max_icon_pixels);
        if (!read.is_read())
            return wxBitmap();
        image = Tev::Pictures::to_image(read.picture);
    }
    auto size = Tev::Tunevo::palette_icon_size(image.GetWidth(), image.GetHeight());
    if (size.width <= 0 || size.height <= 0)
        return wxBitmap();
    return wxBitmap(image.Scale(size.width, size.height, wxIMAGE_QUALITY_HIGH));
}

int4 Device::get_files_order(AppConfig& config) const { return config.get_files_order(get_model_name().to_utf8()); }

void Device::set_files_order(AppConfig& config, int4 order) const
{
    config.set_files_order(order, get_model_name().to_utf8());
}

uint4 offline_baud_rate(uint4 stored, uint4 min_rate, uint4 max_rate)
{
    uint4 rate = stored == 0 ? 9600 : stored;
    if (rate < min_rate)
        rate = min_rate;
    if (rate > max_rate)
        rate = max_rate;
    return rate;
}

wxWindow* Device::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server*)
{
    if (!description)
        return nullptr;
    auto config = host.get_config();
    StrAsc model = get_model_name().to_utf8();
    if (description->has_config_baud_rate() && description->get_config_baud_rate() > 0) {
        auto rate = static_cast<uint4>(description->get_config_baud_rate());
        host.select_baud_rate(rate, !description->get_force_baud_rate());
        config->set_baud_rate(rate, model);
    } else {
        host.select_baud_rate(offline_baud_rate(config->get_baud_rate(model), get_min_baud_rate(), get_max_baud_rate()),
                              true);
    }

    if (customisation) {
        StrUni connect;
        if (customisation->has_attr(u"connect"))
            connect = customisation->get_attr_str(u"connect");
        return new PanelDescription(this, notebook, StrAsc(), connect.to_utf8());
    }
    const StrAsc& path = description->get_connect_instructions();
    std::string_view text = path.view();
    std::size_t cut = text.find_last_of("\\/");
    StrAsc folder, file;
    if (cut == std::string_view::npos) {
        file = path;
    } else {
        folder = StrAsc(text.substr(0, cut + 1));
        file = StrAsc(text.substr(cut + 1));
    }
    return new PanelDescription(this, notebook, folder, file);
}

wxWindow* Device::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    if (!description)
        return nullptr;
    // The model the device must echo is fixed only when the description
    // says it need not be confirmed against the image.
    StrAsc model_check;
    if (description->get_has_srecord() && !description->get_should_confirm())
        model_check = description->get_srecord_model_no();
    Tev::OsLoader::LargeSRecordLoader::Descriptions library;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> devices = host.get_library();
    if (!devices.is_null())
        library = devices->get_devices();
    using Tev::Tunevo::DeviceDesc;
    Tev::SharedPtr<Tev::OsLoader::OsLoaderBase> loader;
    switch (description->get_os_protocol()) {
    case DeviceDesc::os_protocol_qrterm:
        loader.bind(new Tev::OsLoader::QrtermLoader(host.get_timer(), Tev::OsLoader::QrtermLoader::method_direct));
        break;
    case DeviceDesc::os_protocol_qros:
        loader.bind(new Tev::OsLoader::QrosLoader(host.get_timer()));
        break;
    case DeviceDesc::os_protocol_srecord:
        loader.bind(new Tev::OsLoader::LargeSRecordLoader(host.get_timer(), model_check, library));
        break;
    case DeviceDesc::os_protocol_simplified_srecord:
        loader.bind(new Tev::OsLoader::SimpleSRecord(host.get_timer()));
        break;
    case DeviceDesc::os_protocol_tunevo:
        loader.bind(new Tev::OsLoader::TunevoLoader(host.get_timer()));
        break;
    case DeviceDesc::os_protocol_srecord_usb:
        loader.bind(new Tev::OsLoader::SRecordUsbLoader(host.get_timer(), model_check, library));
        break;
    case DeviceDesc::os_protocol_dk72a:
        loader.bind(new Tev::OsLoader::Dk72aLoader(host.get_timer()));
        break;
    default:
        return nullptr;
    }
    loader->set_file_filter(description->get_os_file_name_image());
    loader->set_os_admonition(description->get_os_admonition());
    return new PanelOsSend(this, notebook, host, server, loader, description->get_os_instructions_url(),
                           description->get_os_baud_rate());
}

void Device::create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    wxString model = make_wx_string(get_model_name());
    wxWindow* description_page = create_description_panel(notebook, host, server);
    wxWindow* os_page = create_os_panel(notebook, host, server);
    if (description_page != nullptr)
        notebook->AddPage(description_page, model, true);
    if (os_page != nullptr)
        notebook->AddPage(os_page, make_wx_string(Tev::Tunevo::device_strings().get_string(Tev::Tunevo::device_send_os)), false);
}

void Device::install_usb_driver(wxWindow* parent)
{
    if (!description)
        return;
    wxMessageDialog box(parent,
                        make_wx_string(Tev::Tunevo::device_strings().get_string(Tev::Tunevo::device_usb_driver_not_needed)),
                        make_wx_string(get_model_name()), wxOK | wxICON_INFORMATION | wxCENTRE);
    Tev::Gui::show_modal(box);
}
