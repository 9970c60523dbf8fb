#include "apps/setwell/core/edit_questions.h"

namespace Setwell {

namespace {

bool has_edits(const EditsState& state) { return state.manager_has_changes || state.lost_edits; }

} // namespace

EditsQuestion close_question(const EditsState& state)
{
    if (state.closing)
        return EditsQuestion::wait;
    if (state.manager_has_changes && state.can_save)
        return EditsQuestion::save_discard_or_keep;
    return has_edits(state) ? EditsQuestion::lose_or_keep : EditsQuestion::none;
}

EditsQuestion retry_question(const EditsState& state)
{
    // A new session reads the station afresh: the editor's edits go,
    // whether or not the old session could still have saved them.
    if (state.closing)
        return EditsQuestion::wait;
    return has_edits(state) ? EditsQuestion::lose_or_keep : EditsQuestion::none;
}

bool offers_stop_waiting(bool session_live, bool editor_busy, bool failed, bool closing)
{
    return session_live && editor_busy && !failed && !closing;
}

} // namespace Setwell
