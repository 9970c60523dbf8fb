#include "apps/plotwise/panels/panel_station_summary.h"

#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/panels/pane_page.h"
#include "foundation/html.h"
#include "foundation/trace.h"
#include "gui/html_window.h"
#include "gui/modal.h"

#include <wx/sizer.h>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::DeviceBase;
using Tev::Rezevud::Model;
using Tev::Rezevud::Station;

const int summary_html_id = 6000;

const Tev::LocalStringLoader& summary_texts() { return Plotwise::section("PanelStationSummary"); }

} // namespace

PanelStationSummary::PanelStationSummary(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    html = new Tev::Gui::MyHtmlWindow(this, summary_html_id, wxDefaultPosition, wxDefaultSize,
                                      wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, "htmlwindow");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(html, 1, wxEXPAND);
    sizer->SetItemMinSize(html, 300, 150);
    SetSizerAndFit(sizer);
    Bind(wxEVT_HTML_LINK_CLICKED, &PanelStationSummary::on_link_clicked, this, summary_html_id);
    refresh();
}

PanelStationSummary::~PanelStationSummary()
{
    if (model)
        model->remove_client(this);
}

void PanelStationSummary::set_station(const SharedPtr<Model>& plan, const SharedPtr<Station>& shown)
{
    if (plan.get() != model.get()) {
        if (model)
            model->remove_client(this);
        model = plan;
        if (model)
            model->add_client(this, false, 4294967295u);
    }
    station = shown;
    build(false);
}

void PanelStationSummary::refresh() { build(true); }

void PanelStationSummary::build(bool force)
{
    refresh_pending = false;
    Tev::Html::Document document("");
    if (model && station) {
        station->describe(*document.get_body(), 2);
    } else {
        document.add_tag(SharedPtr<Tev::Html::Tag>(new Tev::Html::Heading(1, summary_texts().get_string(1))));
    }
    if (Plotwise::show_page(html, document, page, force))
        ++rebuilds;
}

void PanelStationSummary::schedule_refresh()
{
    // A burst of notices (a load, a station removed with its links) makes
    // one page, at the next idle.
    if (refresh_pending)
        return;
    refresh_pending = true;
    CallAfter([this] {
        if (refresh_pending)
            build(false);
    });
}

void PanelStationSummary::on_station_added(Model&, const SharedPtr<Station>& added)
{
    if (added.get() == station.get())
        schedule_refresh();
}

void PanelStationSummary::on_station_renamed(Model&, const SharedPtr<Station>&, const StrAsc&) { schedule_refresh(); }

void PanelStationSummary::on_station_removed(Model&, const SharedPtr<Station>& removed)
{
    if (removed.get() != station.get())
        return;
    station = SharedPtr<Station>();
    schedule_refresh();
}

void PanelStationSummary::on_link_added(Model&, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                        const SharedPtr<Tev::Rezevud::DeviceLink>&)
{
    schedule_refresh();
}

void PanelStationSummary::on_link_removed(Model&, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                          const SharedPtr<Tev::Rezevud::DeviceLink>&)
{
    schedule_refresh();
}

void PanelStationSummary::on_device_added(Model&, const SharedPtr<Station>& at, const SharedPtr<DeviceBase>&)
{
    if (at.get() == station.get())
        schedule_refresh();
}

void PanelStationSummary::on_device_renamed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&,
                                            const StrAsc&)
{
    schedule_refresh();
}

void PanelStationSummary::on_device_removed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    schedule_refresh();
}

void PanelStationSummary::on_station_link_added(Model&, const SharedPtr<Station>&,
                                                const SharedPtr<Tev::Rezevud::DeviceLink>&)
{
    schedule_refresh();
}

void PanelStationSummary::on_model_changed(Model&) { schedule_refresh(); }
void PanelStationSummary::on_todo_item_changed(Model&, const SharedPtr<Tev::Rezevud::TodoItemBase>&)
{
    schedule_refresh();
}
void PanelStationSummary::on_properties_applied(Model&) { schedule_refresh(); }

void PanelStationSummary::on_link_clicked(wxHtmlLinkEvent& event)
{
    // Consumed whatever it asks: a target the summary does not know is not
    // loaded as a page (it could name any local file).
    follow_link(StrAsc(event.GetLinkInfo().GetHref().utf8_string().c_str()));
}

void PanelStationSummary::follow_link(const StrAsc& target)
{
    const Plotwise::SummaryLink link = Plotwise::read_summary_link(target);
    using Kind = Plotwise::SummaryLink::Kind;
    switch (link.kind) {
    case Kind::has_host: return;
    case Kind::unreadable:
        Tev::trace(Tev::TraceCategory::gui, "summary link \"%s\" not read: %s", target.c_str(), link.error.c_str());
        return;
    case Kind::unknown:
        Tev::trace(Tev::TraceCategory::gui, "summary link \"%s\": no such command", target.c_str());
        return;
    default: break;
    }
    try {
        run_link(link);
    } catch (const std::exception& e) {
        Tev::trace(Tev::TraceCategory::gui, "summary link \"%s\" failed: %s", target.c_str(), e.what());
    }
}

bool PanelStationSummary::submit(wxCommand* command)
{
    if (!actions.submit) {
        delete command;
        return false;
    }
    if (actions.submit(command))
        return true;
    StrAsc why = actions.refusal ? actions.refusal() : StrAsc();
    Tev::trace(Tev::TraceCategory::gui, "summary link's step refused: %s", why.c_str());
    if (actions.report)
        actions.report(wxString::FromUTF8(why.c_str()));
    return false;
}

void PanelStationSummary::edit_properties(const wxString& title, std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners)
{
    Plotwise::DlgProperties dialog(nullptr, title, owners, false, model.get(),
                                   [this](wxCommand* command) { return submit(command); });
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void PanelStationSummary::run_link(const Plotwise::SummaryLink& link)
{
    using Kind = Plotwise::SummaryLink::Kind;
    // The actions need the plan and the shown station (the null reference
    // fails as any other failure).
    Model& plan = *model;
    // Kept while the action runs: its step may take the station away.
    const SharedPtr<Station> shown = station;
    const wxString title_start = wxString::FromUTF8(summary_texts().get_string(2).c_str()) + " \"";
    switch (link.kind) {
    case Kind::delete_device:
        (void)*shown;
        submit(new Command::DeleteDevice(shown, link.id));
        break;
    case Kind::edit_device_props: {
        SharedPtr<DeviceBase> device = shown->find_device(link.id);
        std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
        device->get_property_owners(owners);
        edit_properties(title_start + wxString::FromUTF8(shown->get_name().c_str()) + ":" +
                            wxString::FromUTF8(device->get_name().c_str()) + "\"",
                        owners);
        break;
    }
    case Kind::edit_station_props: {
        std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
        shown->get_property_owners(owners);
        edit_properties(title_start + wxString::FromUTF8(shown->get_name().c_str()) + "\"", owners);
        break;
    }
    case Kind::configure:
        if (!Plotwise::offer_to_station_tasks(*shown, link.uri))
            Tev::trace(Tev::TraceCategory::gui, "no set-up task of %s took the link", shown->get_name().c_str());
        break;
    case Kind::delete_activity:
        if (auto activity = Plotwise::find_link_activity(plan, link.source_id, link.target_id, link.type))
            submit(new Command::DeleteActivity(model, activity));
        break;
    case Kind::add_activity:
        if (actions.add_activity)
            actions.add_activity(plan.find_device(link.source_id));
        break;
    default: break;
    }
}
