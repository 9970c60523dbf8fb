// One step of the manage-operating-system page's work (a check, a change
// log, a part of an update) and what such a step may ask of the page that
// runs it. Steps run one at a time; each reports its end exactly once, as
// its last action.
#pragma once

#include "apps/tunevo/manage_os/os_report.h"
#include "apps/tunevo/manage_os/os_state.h"

namespace DevKvu::ManageOsHelpers {

class OperationHost;

class OperationBase {
public:
    explicit OperationBase(OperationHost* host) : host(host) {}
    virtual ~OperationBase() { host = nullptr; }
    OperationBase(const OperationBase&) = delete;
    OperationBase& operator=(const OperationBase&) = delete;

    // Begins the step. It may end before it returns; an exception out of it
    // ends the step with failure and the exception's text in the log.
    virtual void start() = 0;

protected:
    // Reports the end to the host; the host may drop the step in that call,
    // so nothing may follow it.
    void complete(bool succeeded);

    OperationHost* host;
};

class OperationHost {
public:
    virtual ~OperationHost() = default;

    // Appends to the run's log.
    virtual void log(const Tev::StrAsc& text) = 0;
    // Replaces the page's HTML.
    virtual void set_page(const Tev::StrAsc& html) = 0;
    // The current step's progress, 0 to 100.
    virtual void set_operation_gauge(int value) = 0;
    virtual void add_operation(const Tev::SharedPtr<OperationBase>& operation) = 0;
    virtual void on_operation_complete(OperationBase* operation, bool succeeded) = 0;

    // A check's answer: the state is built (MalformedReply when it cannot
    // be, with nothing changed), the change logs of its newer versions are
    // queued and the report is shown again.
    virtual void on_versions_received(const OsRecord& record,
                                      const Tev::SharedPtr<Tev::Json::Array>& versions) = 0;
    virtual void render_report() = 0;

    // The logger's program as the last program query found it.
    virtual void set_program(const ProgramSummary& program) = 0;
    virtual const ProgramSummary& get_program() const = 0;
};

inline void OperationBase::complete(bool succeeded)
{
    if (host)
        host->on_operation_complete(this, succeeded);
}

} // namespace DevKvu::ManageOsHelpers
