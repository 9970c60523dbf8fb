// What a device type asks of the window that shows its pages: the program
// configuration, the baud-rate choice of the connection controls, whether
// the connection goes over IP and the connection a page's path is given,
// and, for a session, the shared services
// (device library, timers, printer, the security code the user gave) and
// the reports that end it. The main frame implements it; tests give their own.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/server/path_connection.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/library_manager.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class Server;
class wxHtmlEasyPrinting;
class wxWindow;

namespace Tev::Tunevo {
class ConfigSummary;
}

class DeviceHost {
public:
    virtual ~DeviceHost() = default;
    virtual Tev::SharedPtr<AppConfig> get_config() = 0;
    // Selects the rate in the baud-rate choice (added when the choice lacks
    // it) and enables or disables the choice.
    virtual void select_baud_rate(uint4 rate, bool enable) = 0;
    // The rates of the baud-rate choice in its order (none: empty).
    virtual std::vector<uint4> get_baud_rates() { return {}; }
    // Whether the port selector is set to an IP connection.
    virtual bool uses_ip_connection() = 0;
    // The connection a page's path of these codes is handed to the server
    // with, as the connection controls hold it: the port typed (the
    // address when the codes hold an IP port), the rate chosen, the TCP
    // password and Pelgram key typed, the type's encryption flag.
    virtual PathConnection path_connection(const std::vector<uint4>& codes) = 0;
    // The serial port the connection controls name, and a new one put there
    // (without the selector's change event).
    virtual StrAsc get_serial_port() { return {}; }
    virtual void set_serial_port(const StrAsc& port) { (void)port; }

    // The window that owns the session's dialogs.
    virtual wxWindow* get_window() { return nullptr; }
    virtual Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() { return {}; }
    virtual Tev::SharedPtr<OneShot> get_timer() { return {}; }
    // The in-process server the connection runs through (none: null).
    virtual Server* get_server() const { return nullptr; }
    virtual wxHtmlEasyPrinting* get_printer() { return nullptr; }
    // Where the configuration-file browsers open: the rectangle saved for
    // them, brought onto a display; the default position and size when none
    // was saved.
    virtual wxRect get_browser_rect() { return wxRect(wxDefaultPosition, wxDefaultSize); }
    // The security code the user gave for this connection (0: none).
    virtual uint2 get_security_code() { return 0; }
    // A code the user gave for the device (the next session and send use it).
    virtual void set_security_code(uint2 code) { (void)code; }
    // Ends the connection and tells the user why (no reason: silently).
    virtual void show_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                                 bool needs_code)
    {
        (void)reason;
        (void)summary;
        (void)needs_code;
    }
    // The same once the event being delivered has returned, for a session
    // that ends inside an event's delivery: without nested delivery, a
    // report shown there would see no further event while it is open (the
    // link's messages among them) whenever other events wait behind it.
    virtual void post_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                                 bool needs_code)
    {
        show_comm_error(reason, summary, needs_code);
    }
    // As post_comm_error for a session that ended with edits no device took
    // (a failed commit, a lost link): the summary holds them, to save.
    virtual void post_unsaved_edits(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& edits)
    {
        post_comm_error(reason, edits, false);
    }
    // The Pelgram address the user specified for the connection (0: none,
    // the box is clear), and an address found for it, which only lands
    // while the box is checked.
    virtual uint2 get_pelgram_address() const { return 0; }
    virtual void set_pelgram_address(uint2 address) { (void)address; }
    // Deletes that page of the notebook now (a page that is done).
    virtual void delete_page(wxWindow* page) { (void)page; }
    // The device turned out to be of the model named.
    virtual void on_wrong_device_type(const StrAsc& model) { (void)model; }
    // Removes every page but the one kept, once the current event is done.
    virtual void post_delete_pages(wxWindow* keep) { (void)keep; }
    virtual void enable_connect_button(bool enable) { (void)enable; }

    // For pages that use the link for other work (sending an operating
    // system): the connection controls, the values they hold, the type's
    // pages again, and the negotiation with a local server that may hold the
    // port (false: the user cancelled).
    virtual void disable_connection_controls() {}
    virtual void enable_connection_controls() {}
    virtual void save_connection_settings() {}
    virtual void show_device_type(bool select_in_palette) { (void)select_in_palette; }
    virtual bool show_local_comms_facilitator(const wxString& operation)
    {
        (void)operation;
        return true;
    }
    // Gives the port back to a local server that let it go for that work.
    virtual void release_comms_facilitator() {}
    // Switches to the type of that model once the current event is done
    // (the switch deletes the caller's page); false: no type has that
    // name, and nothing happens.
    virtual bool select_device_type(const StrUni& model)
    {
        (void)model;
        return false;
    }
};
