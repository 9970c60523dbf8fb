// The IP interface of a GX800 cellular module that some dataloggers carry
// ("GX800 Series"): the provider's access point name, the module's daily
// power schedule and the provider's PPP user name and password. Its page
// edits only these; it has no IP page.
//
// Also here, as plain functions the page calls: its three choice lists, its
// check, the enabling of two of the choices and the value a choice saves.
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/property_snapshot.h"

namespace Tev::Rezevud {

class Gx800Interface : public IpInterface {
public:
    // Minutes after midnight; always_on as the start time keeps the module on.
    static constexpr uint2 always_on = 1440;
    // A repeat cycle of either value repeats nothing.
    static constexpr uint2 repeat_disabled = 1441;
    static constexpr uint2 repeat_disabled_too = 0;

    Gx800Interface(TcpIpHost* host, const StrAsc& name);

    const StrAsc& get_apn() const { return apn; }
    uint2 get_power_on_time() const { return power_on_time; }
    uint2 get_on_duration() const { return on_duration; }
    uint2 get_repeat_cycle() const { return repeat_cycle; }
    const StrAsc& get_ppp_user_name() const { return ppp_user_name; }
    // The password's value (empty while unreadable, stored_secret.h).
    const StrAsc& get_ppp_password() const { return ppp_password.value; }
    const StoredSecret& get_stored_ppp_password() const { return ppp_password; }
    void set_apn(const StrAsc& value) { apn = value; }
    void set_power_on_time(uint2 value) { power_on_time = value; }
    void set_on_duration(uint2 value) { on_duration = value; }
    void set_repeat_cycle(uint2 value) { repeat_cycle = value; }
    void set_ppp_user_name(const StrAsc& value) { ppp_user_name = value; }
    void set_ppp_password(const StrAsc& value) { ppp_password.set(value); }

    // The interface element gains the child "cell" ("apn", "power-on-time",
    // "on-duration", "repeat-cycle", "ppp-user-name", "ppp-password"
    // protected). Reading needs "cell" and the three times (16-bit
    // numbers); the texts may be absent (empty). Every value is read before
    // any is stored.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The snapshot: the six values as attributes of the element, in clear,
    // and nothing of the IP settings. Reading needs the three times and
    // marks the host changed.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    bool has_unreadable_secret() const override { return ppp_password.is_unreadable(); }
    // "CELL Interface".
    StrAsc get_page_title() const override;
    // Its page while a link uses it.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

private:
    void write_cell(Xml::Element& element, bool protect) const;
    void read_cell(Xml::Element& element, bool stored);

    StrAsc apn;
    uint2 power_on_time = always_on;
    uint2 on_duration = 60;
    uint2 repeat_cycle = repeat_disabled;
    StrAsc ppp_user_name;
    StoredSecret ppp_password;
};

// The start times: "Always On" (1440), then 00:00 to 23:45 by quarters.
ChoiceItems gx800_start_times();
// 10 to 45 Minutes by fives, 1 to 20 Hours, "23 Hours 59 Minutes" (1439).
ChoiceItems gx800_on_durations();
// "Disabled" (1441), every 20 and 30 minutes, every hour, every 2 to 12
// hours, and "Disabled" again (0), so that both stored forms show.
ChoiceItems gx800_repeat_cycles();
// Whether the on-duration and repeat-cycle choices are enabled: while the
// start time is not "Always On".
bool gx800_enabling(int4 start_time);
// What a choice saves: the selected value, or the stored one when nothing
// is selected (a value no item carries), so that opening and applying the
// page never changes it, nor writes -1 into an unsigned value.
uint2 gx800_saved_value(int4 selected, uint2 stored);
// The page's messages ("GX800" ids): 23 for an empty APN.
PageMessages gx800_messages(const StrAsc& apn);

} // namespace Tev::Rezevud
