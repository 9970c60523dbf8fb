#include "apps/tunevo/manage_os/page_model.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"

#include <algorithm>
#include <exception>

namespace DevKvu::ManageOsHelpers {

using Tev::SharedPtr;
using Tev::StrAsc;
namespace Json = Tev::Json;
namespace Text = ManageOsText;

PageModel::PageModel(PageView& view, OperationFactory& factory) : view(view), factory(factory) {}

PageModel::~PageModel()
{
    // Steps still waiting or running are dropped with the page; none may
    // report into a half-destroyed model.
    queue.clear();
    current.clear();
    ended.clear();
}

void PageModel::start_check(const std::vector<OsRecord>& records)
{
    // The buttons are off then; this keeps an automatic check out too.
    if (is_busy() || updating)
        return;
    gauges.overall_value = 0;
    gauges.overall_range = 0;
    view.show_gauges(gauges);
    set_page(manage_os_strings().get_string(Text::checking_page));
    log_text = StrAsc();
    view.clear_log();
    states.clear();
    for (const OsRecord& record : records) {
        if (!record.note.empty())
            states.emplace_back(new OsState(record, SharedPtr<Json::Array>(new Json::Array)));
        else
            enqueue(factory.make_check(*this, record));
    }
    run_next_operation();
}

void PageModel::start_update(const MustStopProgram& must_stop_program_for_os)
{
    if (is_busy() || updating)
        return;
    std::vector<UpdateStep> run;
    try {
        run = build_update_run(states, must_stop_program_for_os);
    } catch (const MalformedReply& failure) {
        // The change-log step refuses such logs, so only a reply that
        // slipped past it gets here; nothing is queued.
        set_page(manage_os_text(Text::check_failed_page, {Tev::Html::escape(failure.what(), false).c_str()}));
        return;
    }
    if (run.empty())
        return;
    view.show_progress_area();
    gauges.overall_value = 0;
    gauges.overall_range = 0;
    log_text = StrAsc();
    view.clear_log();
    for (const UpdateStep& step : run)
        enqueue(factory.make_step(*this, step));
    // Set before the first step starts, so that a run whose steps all end
    // at once still ends in the summary.
    updating = true;
    view.remove_other_pages();
    run_next_operation();
}

void PageModel::set_show_all(bool value)
{
    show_all = value;
    if (!states.empty())
        render_report();
}

void PageModel::log(const StrAsc& text)
{
    log_text.append(text);
    std::string_view whole = text.view();
    std::size_t newline = whole.find('\n');
    view.append_log(text, newline == std::string_view::npos ? text : StrAsc(std::string(whole.substr(0, newline)).c_str()));
}

void PageModel::set_page(const StrAsc& html) { view.show_page(html); }

void PageModel::set_operation_gauge(int value)
{
    gauges.operation_value = std::clamp(value, 0, gauges.operation_range);
    view.show_gauges(gauges);
}

void PageModel::add_operation(const SharedPtr<OperationBase>& operation)
{
    enqueue(operation);
    run_next_operation();
}

void PageModel::enqueue(const SharedPtr<OperationBase>& operation)
{
    if (!operation)
        throw Tev::SharedPtrException<OperationBase>();
    ++gauges.overall_range;
    queue.push_back(operation);
    view.show_gauges(gauges);
    set_buttons(false, false);
}

void PageModel::run_next_operation()
{
    if (current || queue.empty()) {
        gauges.operation_value = gauges.operation_range;
        view.show_gauges(gauges);
        return;
    }
    current = queue.front();
    queue.pop_front();
    gauges.operation_value = 0;
    view.show_gauges(gauges);
    SharedPtr<OperationBase> running = current;
    try {
        running->start();
    } catch (const std::exception& failure) {
        log(StrAsc(failure.what()) + "\n");
        on_operation_complete(running.get(), false);
    }
}

void PageModel::on_operation_complete(OperationBase* operation, bool succeeded)
{
    if (current && current.get() == operation) {
        ended = current;
        current.clear();
        if (succeeded) {
            ++gauges.overall_value;
            view.show_gauges(gauges);
            const bool more = !queue.empty();
            run_next_operation();
            // The next step now owns the end of the run, also when it has
            // already ended inside that call.
            if (more)
                return;
        } else {
            queue.clear();
        }
    } else {
        auto found = std::find_if(queue.begin(), queue.end(),
                                  [operation](const SharedPtr<OperationBase>& waiting) { return waiting.get() == operation; });
        // A step that reports a second time, or after it was dropped, changes nothing.
        if (found == queue.end())
            return;
        queue.erase(found);
    }
    if (is_busy())
        return;
    set_buttons(!updating, !updating && any_newer_version());
    if (updating)
        view.show_summary(build_update_summary(states, succeeded, log_text, program));
}

void PageModel::on_versions_received(const OsRecord& record, const SharedPtr<Json::Array>& versions)
{
    SharedPtr<OsState> state(new OsState(record, versions));
    states.push_back(state);
    const Json::Array& kept = *state->get_versions();
    for (const Json::ValueHandle& version : kept)
        add_operation(factory.make_change_log(*this, state, SharedPtr<Json::Object>(version)));
    render_report();
}

void PageModel::render_report()
{
    Report report = build_report(states, show_all);
    view.show_page(html_text(*report.document));
    if (!tab_marked && view.mark_tab(report.shows_change_log))
        tab_marked = true;
}

void PageModel::set_buttons(bool check, bool update)
{
    check_enabled = check;
    update_enabled = update;
    view.enable_buttons(check, update);
}

bool PageModel::any_newer_version() const
{
    return std::any_of(states.begin(), states.end(),
                       [](const SharedPtr<OsState>& state) { return !state->get_versions()->empty(); });
}

} // namespace DevKvu::ManageOsHelpers
