// PanelStationSummary: the station summary's pane, an HTML page the shown
// station writes of itself (its devices, links, routes, activities and
// tasks), or "No summary available" without one. The page follows the
// plan's notices, rebuilt once at the next idle however many came and laid
// out again only when its text changed (panels/pane_page.h). Its
// command links edit the plan through undoable steps or the dialogs that
// make them; every link is consumed, so the window never loads a target
// as a page. A failure inside an action goes to the trace ("gui"); a step
// the plan refused is told in the status bar through the report hook.
#pragma once

#include "apps/plotwise/core/summary_links.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/panel.h>

#include <functional>

class wxCommand;
class wxHtmlLinkEvent;
namespace Tev::Gui {
class MyHtmlWindow;
}

// What the links need of the program.
struct SummaryActions {
    // Performs and keeps a step (the frame's history); false when refused.
    std::function<bool(wxCommand* command)> submit;
    // The text of the last refused step.
    std::function<StrAsc()> refusal;
    // Shows a text in the status bar.
    std::function<void(const wxString& text)> report;
    // Asks for a new activity from the device (may be empty: none chosen).
    std::function<void(const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& source)> add_activity;
};

class PanelStationSummary : public wxPanel, public Tev::Rezevud::ModelClient {
public:
    explicit PanelStationSummary(wxWindow* parent);
    ~PanelStationSummary() override;

    void set_actions(SummaryActions value) { actions = std::move(value); }
    // Shows the station (empty: none) of the plan; registers with a plan
    // it did not have. The page is built at once.
    void set_station(const Tev::SharedPtr<Tev::Rezevud::Model>& model,
                     const Tev::SharedPtr<Tev::Rezevud::Station>& station);
    // Builds and shows the page now.
    void refresh();
    // Carries out a clicked link's target (what the link event does).
    void follow_link(const StrAsc& target);

    const Tev::SharedPtr<Tev::Rezevud::Station>& get_station() const { return station; }
    Tev::Gui::MyHtmlWindow* get_html() const { return html; }
    // The page's text as last shown, and how many pages were laid out.
    const std::string& get_page() const { return page; }
    uint4 get_rebuilds() const { return rebuilds; }

    void on_station_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_station_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                            const StrAsc& old_name) override;
    void on_station_moved(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&) override {}
    void on_station_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_link_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& first,
                       const Tev::SharedPtr<Tev::Rezevud::Station>& second,
                       const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link) override;
    void on_link_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& first,
                         const Tev::SharedPtr<Tev::Rezevud::Station>& second,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link) override;
    void on_device_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_device_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device, const StrAsc& old_name) override;
    void on_device_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_station_link_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                               const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link) override;
    void on_model_changed(Tev::Rezevud::Model& model) override;
    void on_todo_item_changed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& item) override;
    void on_properties_applied(Tev::Rezevud::Model& model) override;

private:
    void on_link_clicked(wxHtmlLinkEvent& event);
    void build(bool force);
    void schedule_refresh();
    void run_link(const Plotwise::SummaryLink& link);
    bool submit(wxCommand* command);
    void edit_properties(const wxString& title, std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners);

    Tev::Gui::MyHtmlWindow* html = nullptr;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    SummaryActions actions;
    std::string page;
    uint4 rebuilds = 0;
    bool refresh_pending = false;
};
