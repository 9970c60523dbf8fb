// What the session dialog asks before it lets go of the user's edits: on
// closing (the close box, Escape, Close, the launcher's close) and on Try
// Again, which starts a new session and so empties the editor. One rule for
// both: edits are never dropped without a question, whether the manager
// still holds them or a failed commit or a lost link took them from it.
#pragma once

namespace Setwell {

// Where the session stands, as the dialog sees it.
struct EditsState {
    // The settings manager holds changes the station has not taken.
    bool manager_has_changes = false;
    // The user's edits that the manager no longer holds (a failed commit, a
    // lost link or a wait the user ended) and that never reached the station.
    bool lost_edits = false;
    // The session can still save: the manager is ready for a commit.
    bool can_save = false;
    // The user answered the close question already; the dialog waits for
    // the session to end.
    bool closing = false;
};

enum class EditsQuestion {
    // Nothing would be lost: go on.
    none,
    // "Save (yes), cancel the changes (no), or continue editing (cancel)?"
    save_discard_or_keep,
    // The session cannot save them: "Lose them?" (yes goes on, no keeps them).
    lose_or_keep,
    // Closing is under way: nothing is asked and nothing done.
    wait,
};

EditsQuestion close_question(const EditsState& state);
EditsQuestion retry_question(const EditsState& state);

// Whether the dialog offers to stop waiting (its Stop Waiting button, and
// Escape): while a live session keeps the editor busy (saving, cancelling,
// reading) and the server has not answered yet. Not once the session
// failed, nor while the dialog waits, hidden, to close.
bool offers_stop_waiting(bool session_live, bool editor_busy, bool failed, bool closing);

} // namespace Setwell
