// Device: a Tunevo device type with the toolkit. DeviceBase answers what the
// device description says; this adds the palette bitmap and the pages shown
// while the type is chosen but not connected (its description page, which
// also sets the connection controls' baud rate for the type), and the
// configuration session: the session for the description's protocol, its
// settings manager, the editor and terminal pages, the confirmation asked
// before a disconnect and the summary chosen for off-line work. The types
// that need more override these.
#pragma once

#include "apps/tunevo/devices/core/device_base.h"
#include "apps/tunevo/devices/core/session_rules.h"
#include "apps/tunevo/devices/connect_session.h"
#include "apps/tunevo/devices/device_host.h"
#include "foundation/shared_ptr.h"
#include "gui/tool_palette.h"

#include <wx/bitmap.h>

class wxNotebook;
class wxWindow;
class Server;

class Device : public Tev::Tunevo::DeviceBase {
public:
    using tool_handle = Tev::SharedPtr<Tev::Gui::ToolPalette::Tool>;

    // The icon of the description scaled so that 120 pixels become 32; the
    // empty bitmap without an icon or when the file does not load.
    virtual wxBitmap get_bitmap() const;
    // The description page, or none without a description. Sets the
    // connection controls' baud rate for the type first.
    virtual wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server);
    // The page that sends an operating system with the loader of the
    // description's "os-config"; none without one the program has.
    virtual wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server);
    // Adds the description page (selected, titled with the model name) and
    // the operating-system page when there is one.
    virtual void create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server);
    // Runs nothing: USB serial adapters need no driver here, which the user
    // is told instead.
    virtual void install_usb_driver(wxWindow* parent);
    // Opens the configuration session (over the server's path, or off line
    // over the summary file) and replaces the pages with its own: the
    // settings editor, the operating-system page when offered, the terminal.
    virtual void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                                       bool offline, const StrAsc& summary_file);
    // Whether the caller may disconnect at once, or the session is kept (a
    // client refused, or the user cancelled), or it is being saved or
    // cancelled and its end disconnects.
    virtual Tev::Tunevo::DisconnectStep confirm_disconnect();
    // The summary for off-line work: the only one, or the one the user
    // picks; empty when there is none or the user cancels.
    virtual StrAsc choose_default_summary(DeviceHost& host);
    // Lets the session go.
    virtual void end_session();
    // The type's own search of the network for the address to connect to,
    // once the search's path is built; false: the type has none.
    virtual bool browse_network(DeviceHost& host, const Tev::SharedPtr<Server>& server);
    // The Backup menu's commands on the connected device; the base has none.
    virtual void run_backup(DeviceHost& host) { (void)host; }
    virtual void run_restore(DeviceHost& host) { (void)host; }
    virtual void run_data_recovery(DeviceHost& host) { (void)host; }

    const Tev::SharedPtr<Tev::Tunevo::DeviceHelpers::ConnectSession>& get_connect_session() const
    {
        return connect_session;
    }

    // The sort order of the type's file lists that the configuration keeps
    // for its model, and a new one stored there (the configuration changed).
    int4 get_files_order(AppConfig& config) const;
    void set_files_order(AppConfig& config, int4 order) const;

    const tool_handle& get_palette_tool() const { return palette_tool; }
    void set_palette_tool(const tool_handle& tool) { palette_tool = tool; }
    const tool_handle& get_favourites_tool() const { return favourites_tool; }
    void set_favourites_tool(const tool_handle& tool) { favourites_tool = tool; }

protected:
    Tev::SharedPtr<Tev::Tunevo::DeviceHelpers::ConnectSession> connect_session;

private:
    tool_handle palette_tool;
    tool_handle favourites_tool;
};

// The baud rate a type without a rate of its own shows: the stored one
// (9600 when none), kept within the type's limits.
uint4 offline_baud_rate(uint4 stored, uint4 min_rate, uint4 max_rate);
