#include "apps/plotwise/panels/panel_warnings.h"

#include "apps/plotwise/core/warnings_page.h"
#include "apps/plotwise/panels/pane_page.h"
#include "foundation/html.h"
#include "gui/html_window.h"

#include <wx/sizer.h>

namespace {

const int warnings_html_id = 13539;

} // namespace

PanelWarnings::PanelWarnings(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    html = new Tev::Gui::MyHtmlWindow(this, warnings_html_id, wxDefaultPosition, wxDefaultSize,
                                      wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, "htmlwindow");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(html, 1, wxEXPAND);
    sizer->SetItemMinSize(html, 300, 150);
    SetSizerAndFit(sizer);
}

PanelWarnings::~PanelWarnings()
{
    if (model)
        model->remove_client(this);
}

void PanelWarnings::set_model(const Tev::SharedPtr<Tev::Rezevud::Model>& plan)
{
    if (model)
        model->remove_client(this);
    model = plan;
    // After the agents, whose analyses fill the warnings.
    if (model)
        model->add_client(this, false, 4294967295u);
    refresh();
}

void PanelWarnings::refresh() { build(true); }

void PanelWarnings::build(bool force)
{
    pending = false;
    Tev::Html::Document document("");
    if (model)
        Plotwise::write_warnings_page(*model, *document.get_body());
    if (Plotwise::show_page(html, document, page, force))
        ++rebuilds;
}

void PanelWarnings::schedule_refresh()
{
    if (pending)
        return;
    pending = true;
    CallAfter([this] {
        if (pending)
            build(false);
    });
}

// Every notice that may change a device's warnings; the others (links,
// devices, activities added or removed) come through on_model_changed.
void PanelWarnings::on_station_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&)
{
    schedule_refresh();
}
void PanelWarnings::on_station_renamed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&, const StrAsc&)
{
    schedule_refresh();
}
void PanelWarnings::on_device_renamed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                                      const Tev::SharedPtr<Tev::Rezevud::DeviceBase>&, const StrAsc&)
{
    schedule_refresh();
}
void PanelWarnings::on_model_changed(Tev::Rezevud::Model&) { schedule_refresh(); }
void PanelWarnings::on_todo_item_changed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>&)
{
    schedule_refresh();
}
void PanelWarnings::on_properties_applied(Tev::Rezevud::Model&) { schedule_refresh(); }
void PanelWarnings::on_load_end(Tev::Rezevud::Model&) { schedule_refresh(); }
