// PanelWarnings: the warnings pane, an HTML page of the warnings the plan's
// devices carry, station by station (core/warnings_page.h). It hears the
// plan after the model's analyses, so a page shows the analysis of the
// change that made it, and rebuilds once at the next idle however many
// notices came, laying the page out again only when its text changed
// (panels/pane_page.h); moving a station rebuilds nothing.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/panel.h>

namespace Tev::Gui {
class MyHtmlWindow;
}

class PanelWarnings : public wxPanel, public Tev::Rezevud::ModelClient {
public:
    explicit PanelWarnings(wxWindow* parent);
    ~PanelWarnings() override;

    // Hears the plan (may be empty) and builds its page at once.
    void set_model(const Tev::SharedPtr<Tev::Rezevud::Model>& model);
    // Builds and shows the page now.
    void refresh();

    Tev::Gui::MyHtmlWindow* get_html() const { return html; }
    const std::string& get_page() const { return page; }
    // How many pages were laid out.
    uint4 get_rebuilds() const { return rebuilds; }

    void on_station_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>&) override;
    void on_station_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                            const StrAsc&) override;
    void on_station_moved(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&) override {}
    void on_device_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>&, const StrAsc&) override;
    void on_model_changed(Tev::Rezevud::Model& model) override;
    void on_todo_item_changed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>&) override;
    void on_properties_applied(Tev::Rezevud::Model& model) override;
    void on_load_end(Tev::Rezevud::Model& model) override;

private:
    void build(bool force);
    void schedule_refresh();

    Tev::Gui::MyHtmlWindow* html = nullptr;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    std::string page;
    uint4 rebuilds = 0;
    bool pending = false;
};
