// PanelPortSettings: edits the Pelgram "hello" setting of one datalogger
// port (verify interval and the ranges of neighbour addresses) as a spin
// control and a list of ranges. Every edit is written straight back into the
// bound setting; the owner hears of each change and of the help text of the
// control that took the focus. The text forms are in core/hello_setting.
#pragma once

#include "apps/tunevo/devices/core/hello_setting.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"

#include <wx/panel.h>

class wxListCtrl;
class wxListEvent;
class wxButton;

namespace Tev::Gui {
class MySpinCtrl;
}

class PanelPortSettings : public wxPanel {
public:
    class SettingChangedEvent : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("PanelPortSettings", "event_setting_changed");
        SettingChangedEvent(Tev::EventReceiver* receiver, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting_)
            : Event(event_id, receiver), setting(setting_)
        {
        }
        Tev::SharedPtr<Tev::Tunevo::Setting> setting;
    };

    class FocusSetEvent : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("PanelPortSettings", "event_focus_set");
        FocusSetEvent(Tev::EventReceiver* receiver, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting_,
                      const StrAsc& help_)
            : Event(event_id, receiver), setting(setting_), help(help_)
        {
        }
        Tev::SharedPtr<Tev::Tunevo::Setting> setting;
        StrAsc help;
    };

    enum ControlId { id_interval = 1, id_ranges = 2, id_begin = 3, id_end = 4, id_add = 5, id_remove = 6 };

    PanelPortSettings(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                      const wxString& name = wxPanelNameStr);

    // Binds the setting and shows it. An unknown dialect or a malformed
    // text throws std::invalid_argument (the owner reports it); the panel
    // then keeps what it showed.
    void bind_setting(Tev::EventReceiver* owner, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting, int dialect);

    Tev::Gui::MySpinCtrl* get_interval() const { return interval; }
    wxListCtrl* get_list() const { return list; }
    Tev::Gui::MySpinCtrl* get_begin() const { return begin; }
    Tev::Gui::MySpinCtrl* get_end() const { return end; }
    wxButton* get_add() const { return add; }
    wxButton* get_remove() const { return remove; }

private:
    void refill_list();
    uint4 begin_value() const;
    uint4 end_value() const;
    void write_back();
    void on_interval_changed(wxCommandEvent& event);
    void on_range_spin_changed(wxCommandEvent& event);
    void on_add(wxCommandEvent& event);
    void on_remove(wxCommandEvent& event);
    void on_row_selected(wxListEvent& event);
    void on_focus(wxCommandEvent& event);

    Tev::EventReceiver* owner = nullptr;
    Tev::SharedPtr<Tev::Tunevo::Setting> setting;
    int dialect = 0;
    bool loading = false;
    Tev::RangeList ranges;
    Tev::Gui::MySpinCtrl* interval = nullptr;
    wxListCtrl* list = nullptr;
    Tev::Gui::MySpinCtrl* begin = nullptr;
    Tev::Gui::MySpinCtrl* end = nullptr;
    wxButton* add = nullptr;
    wxButton* remove = nullptr;
};
