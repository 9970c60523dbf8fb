// The properties dialog as plain code: the pages as the owners make them
// (PageHost, a page without its window), what a page asks of its dialog
// (PageDialog), the table of page makers that the program fills at start,
// and the dialog's rules over its pages (de-duplicating the owners, checking
// the pages, the help pane's text, finding what an Apply changes, handing
// the pages straight to their owners). The windows live in
// apps/plotwise/pages/; the tests drive these rules over fake pages.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <functional>
#include <vector>

class wxWindow;

namespace Tev::Rezevud {

class PropertyOwnerBase;
class PageDialog;

// One page of the dialog. load and save may throw (a snapshot without a
// required attribute): the dialog catches it.
class PageHost {
public:
    virtual ~PageHost() = default;

    // Fills the page's controls from the owner's snapshot.
    virtual void load_properties(Xml::Element& element) = 0;
    // Writes the controls' values as the owner's read_properties takes them.
    virtual void save_properties(Xml::Element& element) = 0;
    // Whether the values are acceptable; appends one HTML text a problem
    // (texts from the plan in it escaped).
    virtual bool validate(std::vector<StrAsc>& errors)
    {
        (void)errors;
        return true;
    }
    // Whether the page gives its owner that Pelgram address.
    virtual bool assigns_pelgram_address(uint2 address) const
    {
        (void)address;
        return false;
    }
    // Whether the page wants room when the dialog grows taller.
    virtual bool wants_to_grow() const { return false; }
    virtual PropertyOwnerBase* get_owner() const = 0;
    // The tab text and the prefix of the page's error lines (UTF-8, as is).
    virtual const StrAsc& get_title() const = 0;
    // The page's window (null for a page without one).
    virtual wxWindow* get_window() { return nullptr; }
};
using PageHosts = std::vector<PageHost*>;

// What a page asks of the dialog that shows it.
class PageDialog {
public:
    virtual ~PageDialog() = default;
    // A control of the page changed: the dialog checks every page again.
    virtual void on_page_changed() = 0;
    // Shows the HTML text as the help below any error block.
    virtual void set_help_text(const StrAsc& text) = 0;
    // Whether another page than asking gives the address.
    virtual bool pelgram_address_used(uint2 address, const PageHost* asking) const = 0;
};

// The kinds of page the owners of the plan model ask for.
enum class PageKind {
    pelgram,
    station_notes,
    rs232,
    radio_network,
    interval,
    scheduled_poll,
    // A TCP/IP host's own page (Pelgram address, key, security codes).
    tcpip_host,
    // A TCP server layer's port, password and clients.
    tcp_server,
    // The IP interfaces' pages, one a kind of interface.
    ip_interface,
    wifi,
    gx800,
    ppp,
    // A note's size, font, colour and text.
    notes,
    // The server computer's serial or USB-RS232 port device.
    harvex_serial_port,
    // A repeater radio layer's network and transmit power.
    repeater_radio_network,
    // A wireless sensor's radio address, measurement and field names.
    wsn_sensor,
    // The wireless base station's radio address.
    hkb300,
    // An attached spread-spectrum radio's node box and Pelgram address.
    spread_spectrum_radio,
    // The PV820 camera's own page and its picture-send activity's page.
    pv820,
    pv820_picture_send,
    // The generic phone modem's modem type and strings.
    phone_modem,
    // Both ends' dial strings of a dialled call.
    phone_call,
    // The YV580's Wi-Fi configuration, SSID and password.
    yv580_wifi,
    // The third-party radio's baud rate and packet size.
    generic_radio,
    // A datalogger GOES layer's transmission settings.
    goes,
    // The ZJM datalogger's measurement channels.
    zjm_measurement,
    // A JX620 radio's switch id.
    jx620,
    // A JX700M modem's address and its digital or analog radio.
    jx700,
    // The YV581's Wi-Fi configuration, SSID and enterprise security.
    yv581_wifi,
};

// What an owner gives the maker of its page.
struct PageRequest {
    PageKind kind;
    PropertyOwnerBase* owner;
    wxWindow* parent;
    PageDialog* dialog;
    StrAsc title;
    // The RS-232 page's rates: from the larger of the two ends' minimum
    // rates to the smaller of their maximum ones.
    uint4 lowest_rate = 0;
    uint4 highest_rate = 0;
    // The serial-port page's USB driver (0: no Install Driver button).
    uint2 driver_code = 0;
    // The repeater radio page's network fields: shown only on the first
    // such page of a dialog.
    bool show_network = true;
};

// Makes the page of a request as a child of request.parent; the parent's
// window tree owns it.
using PageMaker = std::function<PageHost*(const PageRequest& request)>;

// The program's page windows register here once at start
// (apps/plotwise/pages: register_property_pages); a later maker of a kind
// replaces the earlier one.
void register_page_maker(PageKind kind, PageMaker maker);
// Forgets every maker (tests).
void clear_page_makers();
// Appends the page made for the request; without a maker of its kind
// (headless programs and tests) nothing is made.
void make_page(PageHosts& pages, const PageRequest& request);

// Removes a later occurrence of an owner already in the list, keeping the
// order of the first ones.
void remove_duplicate_owners(std::vector<PropertyOwnerBase*>& owners);
// De-duplicates the owners and lets each make its pages, in list order.
PageHosts make_owner_pages(std::vector<PropertyOwnerBase*>& owners, wxWindow* parent, PageDialog* dialog);

// Whether a page other than asking gives the address.
bool pages_assign_address(const PageHosts& pages, uint2 address, const PageHost* asking);

// A problem a page reports, with the page.
struct PageError {
    const PageHost* page;   // null: the dialog's own (a failed step)
    StrAsc text;   // HTML
};
// Checks every page in order; true when all are valid.
bool validate_pages(const PageHosts& pages, std::vector<PageError>& errors);
// The help pane's text: the errors in red between two rules, each after its
// page's title (escaped), then the help text.
StrAsc help_pane_text(const std::vector<PageError>& errors, const StrAsc& help_text);

// One owner's step of an Apply: the "properties" element whose children
// "before" (the owner's values) and "after" (the page's) undo and redo it.
struct PropertyChange {
    PropertyOwnerBase* owner;
    SharedPtr<Xml::Element> snapshot;
};
using PropertyChanges = std::vector<PropertyChange>;
// What the pages change, page by page: a page whose values the owner's
// snapshot_changes finds no change in contributes nothing.
PropertyChanges collect_changes(const PageHosts& pages);
// Hands each page's values straight to its owner (objects made just before
// the dialog opened: their creation is the undo step).
void apply_directly(const PageHosts& pages);

// Hands each owner its "after" (forward) or "before" child in order. When
// an owner throws, the owners already given theirs get the other child back
// in reverse order and the owner's exception goes on, so that a failed step
// leaves the plan as it was. A snapshot without the child throws
// Xml's "Specified element does not exist".
void apply_changes(const PropertyChanges& changes, bool forward);

} // namespace Tev::Rezevud
