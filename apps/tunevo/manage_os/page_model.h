// The manage-operating-system page without its windows: the states of the
// logger's systems, the queue of steps with its two gauges, the run's log,
// which buttons may be pressed, and when the report, the tab mark and the
// summary are shown. The page mirrors it through PageView; the steps come
// from an OperationFactory, so the rules run here with any steps.
#pragma once

#include "apps/tunevo/manage_os/operation.h"
#include "apps/tunevo/manage_os/update_plan.h"

#include <deque>

namespace DevKvu::ManageOsHelpers {

class OperationFactory {
public:
    virtual ~OperationFactory() = default;
    virtual Tev::SharedPtr<OperationBase> make_check(OperationHost& host, const OsRecord& record) = 0;
    virtual Tev::SharedPtr<OperationBase> make_change_log(OperationHost& host, const Tev::SharedPtr<OsState>& state,
                                                          const Tev::SharedPtr<Tev::Json::Object>& version) = 0;
    virtual Tev::SharedPtr<OperationBase> make_step(OperationHost& host, const UpdateStep& step) = 0;
};

struct Gauges {
    int overall_value = 0;
    int overall_range = 100;
    int operation_value = 0;
    int operation_range = 100;
};

class PageView {
public:
    virtual ~PageView() = default;
    virtual void show_page(const Tev::StrAsc& html) = 0;
    // The text appended, and its first line for the step's label.
    virtual void append_log(const Tev::StrAsc& text, const Tev::StrAsc& first_line) = 0;
    virtual void clear_log() = 0;
    virtual void show_gauges(const Gauges& gauges) = 0;
    virtual void enable_buttons(bool check, bool update) = 0;
    virtual void show_progress_area() = 0;
    // Names the tab for whether an update with a change log is offered;
    // true when that brought the page to the front (it then stays named).
    virtual bool mark_tab(bool update_offered) = 0;
    virtual void remove_other_pages() = 0;
    // The run has ended: the summary is shown, then the connection ends.
    virtual void show_summary(const Tev::SharedPtr<Tev::Html::Document>& summary) = 0;
};

class PageModel : public OperationHost {
public:
    PageModel(PageView& view, OperationFactory& factory);
    ~PageModel() override;

    // Check: states from the device's records, a check queued for each
    // record without a note. Both starts do nothing while steps run or
    // after an update.
    void start_check(const std::vector<OsRecord>& records);
    // Update: the plan's steps queued; nothing when no system has a newer
    // version.
    void start_update(const MustStopProgram& must_stop_program_for_os);
    void set_show_all(bool show_all);

    void log(const Tev::StrAsc& text) override;
    void set_page(const Tev::StrAsc& html) override;
    void set_operation_gauge(int value) override;
    void add_operation(const Tev::SharedPtr<OperationBase>& operation) override;
    void on_operation_complete(OperationBase* operation, bool succeeded) override;
    void on_versions_received(const OsRecord& record, const Tev::SharedPtr<Tev::Json::Array>& versions) override;
    void render_report() override;
    void set_program(const ProgramSummary& value) override { program = value; }
    const ProgramSummary& get_program() const override { return program; }

    const OsStates& get_states() const { return states; }
    const Gauges& get_gauges() const { return gauges; }
    const Tev::StrAsc& get_log() const { return log_text; }
    bool get_updating() const { return updating; }
    bool get_check_enabled() const { return check_enabled; }
    bool get_update_enabled() const { return update_enabled; }
    bool is_busy() const { return bool(current) || !queue.empty(); }
    std::size_t waiting() const { return queue.size(); }

private:
    // Appends without starting; run_next_operation starts the front.
    void enqueue(const Tev::SharedPtr<OperationBase>& operation);
    void run_next_operation();
    void set_buttons(bool check, bool update);
    bool any_newer_version() const;

    PageView& view;
    OperationFactory& factory;
    std::deque<Tev::SharedPtr<OperationBase>> queue;
    Tev::SharedPtr<OperationBase> current;
    // The step that ended last: kept until the next one ends, so a step is
    // never destroyed inside its own call to report its end.
    Tev::SharedPtr<OperationBase> ended;
    OsStates states;
    Gauges gauges;
    Tev::StrAsc log_text;
    ProgramSummary program;
    bool show_all = false;
    bool updating = false;
    bool tab_marked = false;
    bool check_enabled = true;
    bool update_enabled = true;
};

} // namespace DevKvu::ManageOsHelpers
