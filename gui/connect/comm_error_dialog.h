// The report a user gets when a device session or an operation through the
// server fails: the failure message at once, then, when the server answers,
// the device's recent link messages below it.
#pragma once

#include "gui/connect/connect_rules.h"
#include "gui/html_window.h"
#include "veyra/device/link_messages.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include <functional>

namespace Tev::Gui::Connect {

class DlgDeviceCommError : public wxDialog, public Veyra::Device::LinkWfMessagesGetterClient {
public:
    // Asks the server on the router for the device's link messages at once;
    // what starting the request throws reaches the caller. The message is the
    // program's own HTML.
    DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message, const StrUni& device_name,
                       SharedPtr<Veyra::ClientBase::Router> router, bool show_device_names,
                       const StrAsc& time_format, bool show_severity);
    // The same on the session of a client already logged on (a program's
    // network mapper), whose router it shares: a router in use takes no
    // second log-on.
    DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message, const StrUni& device_name,
                       Veyra::ClientBase* other_client, bool show_device_names, const StrAsc& time_format,
                       bool show_severity);
    ~DlgDeviceCommError() override;

    // The report replaces the message only for a successful, non-empty answer.
    void on_complete(Veyra::Device::LinkWfMessagesGetter* getter, uint4 outcome,
                     const Veyra::Device::LinkWfMessages& messages) override;

    MyHtmlWindow* get_report_window() const { return report; }
    // Whether the link messages have replaced the message.
    bool has_report() const { return reported; }

private:
    DlgDeviceCommError(wxWindow* parent, const wxString& title, const wxString& message, const StrUni& device_name,
                       bool show_device_names, const StrAsc& time_format, bool show_severity,
                       const std::function<void(Veyra::Device::LinkWfMessagesGetter&)>& start);

    StrAsc message;
    StrAsc device_name;
    CommErrorOptions options;
    SharedPtr<Veyra::Device::LinkWfMessagesGetter> getter;
    MyHtmlWindow* report = nullptr;
    wxButton* ok = nullptr;
    bool reported = false;
};

} // namespace Tev::Gui::Connect
