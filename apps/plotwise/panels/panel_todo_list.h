// PanelTodoList: the to-do list's pane: one check-list entry per set-up
// task of the plan's devices (core/todo_rules.h says which and in which
// order), ticked when done, the selected task's description below, and
// "Hide Completed" above. Ticking marks the task done (now) or due; a task
// chosen here selects its station everywhere (the select hook), and a
// station chosen elsewhere selects its first device's top task. Rebuilds
// the notices ask for come once, at the next idle, never inside the list's
// own event, and replace only the rows that changed (an edit's few tasks),
// the rest of the list standing as it is. The description's links go to the selected task alone; the
// window never follows them.
#pragma once

#include "apps/plotwise/core/todo_rules.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxCheckBox;
class wxCheckListBox;
namespace Tev::Gui {
class MyHtmlWindow;
class MyHtmlWindowLinkEvent;
} // namespace Tev::Gui

class PanelTodoList : public wxPanel, public Tev::Rezevud::ModelClient {
public:
    using SelectHook = std::function<void(Tev::Rezevud::Station* station)>;

    explicit PanelTodoList(wxWindow* parent);
    ~PanelTodoList() override;

    // Lists the plan's tasks (std::invalid_argument for an empty plan).
    void set_model(const Tev::SharedPtr<Tev::Rezevud::Model>& model);
    void set_select_hook(SelectHook hook) { select_hook = std::move(hook); }
    // Selects the top task of the station's first device (the hook is not
    // called); nothing when it has none.
    void select_station_item(const Tev::Rezevud::Station& station);
    // Rebuilds the list now: sorted again, and with recollect the tasks
    // gathered from the plan again; the rows that stay stand.
    void rebuild(bool resort, bool recollect);
    // Runs a rebuild that waits for the next idle now.
    void flush();

    const Plotwise::TaskList& get_tasks() const { return tasks; }
    // Appends the task to the list's tasks as the rules decide (Plotwise::collect_task).
    bool collect_task(const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& task, bool show_completed)
    {
        return Plotwise::collect_task(tasks, task, show_completed);
    }
    wxCheckBox* get_hide_completed() const { return hide_completed; }
    wxCheckListBox* get_list() const { return list; }
    Tev::Gui::MyHtmlWindow* get_description() const { return description; }
    // The description's text as last shown (empty when cleared).
    const std::string& get_description_page() const { return description_page; }
    uint4 get_rebuilds() const { return rebuilds; }

    void on_station_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_station_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                            const StrAsc& old_name) override;
    void on_station_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_device_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_device_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device, const StrAsc& old_name) override;
    void on_device_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_todo_item_changed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& item) override;
    void on_todo_item_relevance_changed(Tev::Rezevud::Model& model,
                                        const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& item) override;
    // Links, activities and the rest do not change the list.
    void on_link_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                       const Tev::SharedPtr<Tev::Rezevud::Station>&,
                       const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    void on_link_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                         const Tev::SharedPtr<Tev::Rezevud::Station>&,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    void on_station_link_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                               const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    void on_station_link_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                                 const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    void on_model_changed(Tev::Rezevud::Model&) override {}
    // A device's properties may change its tasks.
    void on_properties_applied(Tev::Rezevud::Model& model) override;

private:
    // What a row shows of its task.
    struct Row {
        // Told apart by address alone.
        const Tev::Rezevud::TodoItemBase* task = nullptr;
        StrAsc title;
        bool done = false;
    };

    void schedule_rebuild(bool resort, bool recollect);
    void show_description(int index);
    void clear_description();
    void select_entry(int index);
    void tell_station(int index);
    void on_hide_completed(wxCommandEvent& event);
    void on_item_toggled(wxCommandEvent& event);
    void on_item_selected(wxCommandEvent& event);
    void on_link_clicked(Tev::Gui::MyHtmlWindowLinkEvent& event);

    Tev::SharedPtr<Tev::Rezevud::Model> model;
    wxCheckBox* hide_completed = nullptr;
    wxCheckListBox* list = nullptr;
    Tev::Gui::MyHtmlWindow* description = nullptr;
    Plotwise::TaskList tasks;
    std::vector<Row> rows;
    SelectHook select_hook;
    std::string description_page;
    uint4 rebuilds = 0;
    bool pending = false;
    bool pending_resort = false;
    bool pending_recollect = false;
};
