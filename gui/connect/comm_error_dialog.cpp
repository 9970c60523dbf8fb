#include "gui/connect/comm_error_dialog.h"

#include "gui/common_strings.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>

namespace Tev::Gui::Connect {

DlgDeviceCommError::DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message_text,
                                       const StrUni& device, SharedPtr<Veyra::ClientBase::Router> router,
                                       bool show_device_names, const StrAsc& time_format, bool show_severity)
    : DlgDeviceCommError(parent, title, message_text, device, show_device_names, time_format, show_severity,
                         [&](Veyra::Device::LinkWfMessagesGetter& fresh) { fresh.start(this, router); })
{
}

DlgDeviceCommError::DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message_text,
                                       const StrUni& device, Veyra::ClientBase* other_client,
                                       bool show_device_names, const StrAsc& time_format, bool show_severity)
    : DlgDeviceCommError(parent, title, message_text, device, show_device_names, time_format, show_severity,
                         [&](Veyra::Device::LinkWfMessagesGetter& fresh) { fresh.start(this, other_client); })
{
}

DlgDeviceCommError::DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message_text,
                                       const StrUni& device, bool show_device_names, const StrAsc& time_format,
                                       bool show_severity,
                                       const std::function<void(Veyra::Device::LinkWfMessagesGetter&)>& start)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER),
      message(make_str_asc(message_text)), device_name(device.to_utf8())
{
    options.show_device_names = show_device_names;
    options.time_format = time_format;
    options.show_severity = show_severity;

    getter = SharedPtr<Veyra::Device::LinkWfMessagesGetter>(new Veyra::Device::LinkWfMessagesGetter);
    getter->set_device_name(device);
    start(*getter);

    report = new MyHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(500, 300),
                              wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    if (!message_text.empty())
        report->SetPage(message_text);
    ok = new wxButton(this, wxID_OK, make_wx_string(common_strings().get_string(common_ok)));
    ok->SetDefault();
    SetEscapeId(wxID_OK);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(10);
    sizer->Add(report, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(sizer);
    Centre();
    ok->SetFocus();
}

DlgDeviceCommError::~DlgDeviceCommError()
{
    // Closes the getter's session before the window goes.
    getter = SharedPtr<Veyra::Device::LinkWfMessagesGetter>();
}

void DlgDeviceCommError::on_complete(Veyra::Device::LinkWfMessagesGetter*, uint4 outcome,
                                     const Veyra::Device::LinkWfMessages& messages)
{
    if (outcome != outcome_success || messages.empty())
        return;
    auto document = comm_error_report(message, device_name, messages, options);
    show_html_document(report, *document);
    reported = true;
}

} // namespace Tev::Gui::Connect
