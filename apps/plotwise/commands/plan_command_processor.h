// The frame's undo history: a command processor with an unlimited history
// that keeps the text of the last refused step (the processor deletes a
// command whose Do fails, so its text is taken first) and writes it to the
// trace, and that lets the creator of the newest step take it back again.
// The plan's changed state is the plan's own: the history never marks it
// saved.
#pragma once

#include "foundation/strings.h"

#include <wx/cmdproc.h>

namespace Command {

class PlanCommandProcessor : public wxCommandProcessor {
public:
    PlanCommandProcessor() : wxCommandProcessor(-1) {}

    // Submits with the store flag; false when Do refused, the reason then in
    // get_refusal (which a successful submission empties).
    bool submit_checked(wxCommand* command);
    // What the last failed Do, Undo or Redo said (empty for a step that is
    // no PlanCommand or failed without a text).
    const Tev::StrAsc& get_refusal() const { return refusal; }

    // Undoes the newest entry and, when that worked, removes it from the
    // history and deletes it, so the history and the Edit menu's labels are
    // as before it was submitted. False (nothing removed) when there is no
    // entry at the current position or its Undo fails; an undone entry
    // (one that Redo would run) is not withdrawn.
    bool withdraw_last();

protected:
    bool DoCommand(wxCommand& command) override;
    bool UndoCommand(wxCommand& command) override;

private:
    bool check(wxCommand& command, bool done);

    Tev::StrAsc refusal;
};

} // namespace Command
