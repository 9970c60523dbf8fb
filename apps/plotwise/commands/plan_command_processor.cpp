/*
 * Runs steps through the base class and passes each result to check, which copies a refusal's text
 * before Submit can delete the failed command.
 */
#include "apps/plotwise/commands/plan_command_processor.h"

#include "apps/plotwise/commands/plan_command.h"
#include "foundation/trace.h"

namespace Command {

bool PlanCommandProcessor::submit_checked(wxCommand* command)
{
    refusal.clear();
    // Submit owns the command from here and deletes it when Do refuses, so the caller must not
    // touch it after false.
    return Submit(command, true);
}

bool PlanCommandProcessor::DoCommand(wxCommand& command) { return check(command, wxCommandProcessor::DoCommand(command)); }

bool PlanCommandProcessor::UndoCommand(wxCommand& command)
{
    return check(command, wxCommandProcessor::UndoCommand(command));
}

bool PlanCommandProcessor::check(wxCommand& command, bool done)
{
    if (done)
        return true;
    auto* step = dynamic_cast<PlanCommand*>(&command);
    refusal = step != nullptr ? step->get_failure() : Tev::StrAsc();
    TEV_TRACE(gui, "plan step \"%s\" refused: %s", static_cast<const char*>(command.GetName().utf8_str()),
              refusal.c_str());
    return false;
}

bool PlanCommandProcessor::withdraw_last()
{
    auto newest = m_commands.GetLast();
    if (!newest || m_currentCommand != newest)
        return false;
    if (!Undo())
        return false;
    // Undo has already moved the current position back; the saved mark would otherwise still point
    // at the erased node.
    if (m_lastSavedCommand == newest)
        m_lastSavedCommand = wxList::compatibility_iterator();
    delete static_cast<wxCommand*>(newest->GetData());
    m_commands.Erase(newest);
    // Undo set the labels while the entry could still be redone, so they are set again without it.
    SetMenuStrings();
    return true;
}

} // namespace Command
