#include "apps/plotwise/panels/panel_todo_list.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/panels/pane_page.h"
#include "foundation/html.h"
#include "foundation/trace.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "transport/uri.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>

#include <stdexcept>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::DeviceBase;
using Tev::Rezevud::Model;
using Tev::Rezevud::Station;
using Tev::Rezevud::TodoItemBase;

const int hide_completed_id = 6000;
const int task_list_id = 6001;
const int description_id = 6002;

Station* station_of_task(const TodoItemBase& task)
{
    return task.get_device() != nullptr ? task.get_device()->get_station() : nullptr;
}

} // namespace

PanelTodoList::PanelTodoList(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    hide_completed = new wxCheckBox(this, hide_completed_id,
                                    wxString::FromUTF8(Plotwise::section("Todo List").get_string(1).c_str()),
                                    wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    list = new wxCheckListBox(this, task_list_id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              "listBox");
    // A plan's tasks run to thousands.
    Tev::Gui::keep_list_rows_alike(list);
    description = new Tev::Gui::MyHtmlWindow(this, description_id, wxDefaultPosition, wxDefaultSize,
                                             wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, "htmlwindow");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(hide_completed, 0, wxALL, 10);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(description, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Both keep a few lines however small the pane: the frame holds the
    // pane to this panel's least size, so the detail and its link stay.
    sizer->SetItemMinSize(list, 300, 60);
    sizer->SetItemMinSize(description, 300, 80);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CHECKBOX, &PanelTodoList::on_hide_completed, this, hide_completed_id);
    Bind(wxEVT_CHECKLISTBOX, &PanelTodoList::on_item_toggled, this, task_list_id);
    Bind(wxEVT_LISTBOX, &PanelTodoList::on_item_selected, this, task_list_id);
    Bind(Tev::Gui::EVT_MY_HTML_LINK, &PanelTodoList::on_link_clicked, this, description_id);
}

PanelTodoList::~PanelTodoList()
{
    if (model)
        model->remove_client(this);
}

void PanelTodoList::set_model(const SharedPtr<Model>& plan)
{
    if (model)
        model->remove_client(this);
    model = SharedPtr<Model>();
    if (!plan)
        throw std::invalid_argument("the to-do list needs a plan");
    model = plan;
    model->add_client(this, false, 4294967295u);
    pending = false;
    rebuild(true, true);
}

void PanelTodoList::schedule_rebuild(bool resort, bool recollect)
{
    pending_resort = pending_resort || resort;
    pending_recollect = pending_recollect || recollect;
    if (pending)
        return;
    pending = true;
    CallAfter([this] { flush(); });
}

void PanelTodoList::flush()
{
    if (!pending)
        return;
    rebuild(pending_resort, pending_recollect);
}

void PanelTodoList::rebuild(bool resort, bool recollect)
{
    pending = false;
    pending_resort = false;
    pending_recollect = false;
    ++rebuilds;
    const int old_index = list->GetSelection();
    SharedPtr<TodoItemBase> old_task;
    if (old_index >= 0 && std::size_t(old_index) < tasks.size())
        old_task = tasks[std::size_t(old_index)];

    Plotwise::TaskList next = recollect && model ? Plotwise::collect_plan_tasks(*model, !hide_completed->IsChecked())
                                                 : tasks;
    if (resort || recollect)
        Plotwise::sort_tasks(next);
    std::vector<Row> next_rows;
    next_rows.reserve(next.size());
    for (const auto& task : next)
        next_rows.push_back(Row{task.get(), task->get_title(), task->is_done()});
    // Only the rows between the unchanged ends are replaced: clearing and
    // filling a list of thousands costs more than the edit it shows.
    const Plotwise::ChangedRows changed =
        Plotwise::changed_rows(rows.size(), next_rows.size(), [&](std::size_t o, std::size_t n) {
            return rows[o].task == next_rows[n].task && rows[o].title == next_rows[n].title &&
                   rows[o].done == next_rows[n].done;
        });
    tasks = std::move(next);
    rows = std::move(next_rows);

    // Freezing and thawing draws the whole list again: not for no change.
    const bool rows_change = changed.old_end > changed.first || changed.new_end > changed.first;
    if (rows_change)
        list->Freeze();
    if (changed.first == 0 && changed.old_end == list->GetCount())
        list->Clear();
    else
        for (std::size_t i = changed.old_end; i > changed.first; --i)
            list->Delete(unsigned(i - 1));
    if (changed.new_end > changed.first) {
        wxArrayString titles;
        titles.Alloc(changed.new_end - changed.first);
        for (std::size_t i = changed.first; i < changed.new_end; ++i)
            titles.Add(wxString::FromUTF8(rows[i].title.c_str()));
        list->Insert(titles, unsigned(changed.first));
        for (std::size_t i = changed.first; i < changed.new_end; ++i)
            if (rows[i].done)
                list->Check(unsigned(i), true);
    }
    const int found = old_task ? Plotwise::find_task(tasks, old_task.get()) : -1;
    if (found >= 0) {
        if (list->GetSelection() != found)
            list->SetSelection(found);
        show_description(found);
    }
    if (rows_change)
        list->Thaw();
    if (found >= 0)
        return;
    // A task that left with its station (deleted) took the selection with
    // it: nothing is chosen in its place, here or anywhere.
    if (old_task && model && Plotwise::left_with_its_station(*old_task, *model)) {
        list->SetSelection(wxNOT_FOUND);
        clear_description();
        return;
    }
    const int next_index = Plotwise::reselect_index(old_index, tasks.size());
    if (next_index < 0) {
        clear_description();
        return;
    }
    list->SetSelection(next_index);
    show_description(next_index);
    tell_station(next_index);
}

void PanelTodoList::show_description(int index)
{
    if (index < 0 || std::size_t(index) >= tasks.size())
        return;
    Tev::Html::Document document("");
    tasks[std::size_t(index)]->describe(*document.get_body(), true);
    // A rebuild shows the selected task again: laid out only when it reads
    // otherwise.
    Plotwise::show_page(description, document, description_page, false);
}

void PanelTodoList::clear_description()
{
    description_page.clear();
    description->SetPage(wxString());
}

void PanelTodoList::select_entry(int index)
{
    list->SetSelection(index);
    show_description(index);
}

void PanelTodoList::tell_station(int index)
{
    if (index < 0 || std::size_t(index) >= tasks.size() || !select_hook)
        return;
    if (Station* station = station_of_task(*tasks[std::size_t(index)]))
        select_hook(station);
}

void PanelTodoList::select_station_item(const Station& station)
{
    flush();
    const int index = Plotwise::station_task_index(tasks, station);
    if (index >= 0)
        select_entry(index);
}

void PanelTodoList::on_station_added(Model&, const SharedPtr<Station>&) { schedule_rebuild(true, true); }
void PanelTodoList::on_station_renamed(Model&, const SharedPtr<Station>&, const StrAsc&) { schedule_rebuild(true, false); }
void PanelTodoList::on_station_removed(Model&, const SharedPtr<Station>&) { schedule_rebuild(true, true); }
void PanelTodoList::on_device_added(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    schedule_rebuild(true, true);
}
void PanelTodoList::on_device_renamed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&, const StrAsc&)
{
    schedule_rebuild(true, false);
}
void PanelTodoList::on_device_removed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    schedule_rebuild(true, true);
}

void PanelTodoList::on_todo_item_changed(Model&, const SharedPtr<TodoItemBase>& item)
{
    if (hide_completed->IsChecked() || item->is_hidden()) {
        schedule_rebuild(true, true);
        return;
    }
    // The entry of this very task: two tasks may share a title.
    const int index = Plotwise::find_task(tasks, item.get());
    if (index < 0 || unsigned(index) >= list->GetCount())
        return;
    if (index == list->GetSelection())
        show_description(index);
    if (std::size_t(index) < rows.size())
        rows[std::size_t(index)].done = item->is_done();
    list->Check(unsigned(index), item->is_done());
}

void PanelTodoList::on_todo_item_relevance_changed(Model&, const SharedPtr<TodoItemBase>&)
{
    schedule_rebuild(true, true);
}

void PanelTodoList::on_properties_applied(Model&) { schedule_rebuild(true, true); }

void PanelTodoList::on_hide_completed(wxCommandEvent&) { rebuild(true, true); }

void PanelTodoList::on_item_toggled(wxCommandEvent& event)
{
    const int index = event.GetInt();
    if (index < 0 || std::size_t(index) >= tasks.size())
        return;
    const bool done = list->IsChecked(unsigned(index));
    if (index != list->GetSelection()) {
        select_entry(index);
        tell_station(index);
    }
    // The task tells the plan, whose notice sets the mark or asks for a
    // rebuild at the next idle.
    SharedPtr<TodoItemBase> task = tasks[std::size_t(index)];
    task->set_done(done);
}

void PanelTodoList::on_item_selected(wxCommandEvent& event)
{
    const int index = event.GetInt();
    if (index < 0)
        return;
    show_description(index);
    tell_station(index);
}

void PanelTodoList::on_link_clicked(Tev::Gui::MyHtmlWindowLinkEvent& event)
{
    // Never followed by the window: the link is the task's.
    event.set_default_handling(false);
    const int index = list->GetSelection();
    if (index < 0 || std::size_t(index) >= tasks.size())
        return;
    const StrAsc target(event.get_link().GetHref().utf8_string().c_str());
    try {
        SharedPtr<TodoItemBase> task = tasks[std::size_t(index)];
        if (!task->execute(Tev::Uri(target)))
            Tev::trace(Tev::TraceCategory::gui, "to-do link \"%s\" not taken", target.c_str());
    } catch (const std::exception& e) {
        Tev::trace(Tev::TraceCategory::gui, "to-do link \"%s\" failed: %s", target.c_str(), e.what());
    }
}
