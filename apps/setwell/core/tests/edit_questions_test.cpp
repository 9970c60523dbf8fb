#include "apps/setwell/core/edit_questions.h"

#include <gtest/gtest.h>

namespace Setwell {
namespace {

using Q = EditsQuestion;

const char* question_name(Q question)
{
    switch (question) {
    case Q::none: return "none";
    case Q::save_discard_or_keep: return "save, discard or keep";
    case Q::lose_or_keep: return "lose or keep";
    case Q::wait: return "wait";
    }
    return "?";
}

// Closing and Try Again ask by one rule: edits, held by the manager or
// lost from it, are never dropped without a question; only a session that
// can still save offers to save them, and only on closing (Try Again starts
// a new session whatever the old one could do).
TEST(SetwellEditQuestions, CloseAndTryAgainAskBeforeEditsGo)
{
    const struct {
        const char* state;
        EditsState given;
        Q close;
        Q retry;
    } rows[] = {
        {"no edits", {false, false, true, false}, Q::none, Q::none},
        {"no edits, failed session", {false, false, false, false}, Q::none, Q::none},
        {"edits, session ready", {true, false, true, false}, Q::save_discard_or_keep, Q::lose_or_keep},
        // The server went away: the manager still holds the edits (Try Again
        // once emptied the editor here without a word).
        {"edits, session failed", {true, false, false, false}, Q::lose_or_keep, Q::lose_or_keep},
        {"edits lost by a failed commit", {false, true, false, false}, Q::lose_or_keep, Q::lose_or_keep},
        {"edits lost, a new session ready", {false, true, true, false}, Q::lose_or_keep, Q::lose_or_keep},
        {"closing after the user chose", {true, false, false, true}, Q::wait, Q::wait},
        {"closing, nothing held", {false, false, false, true}, Q::wait, Q::wait},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_STREQ(question_name(close_question(row.given)), question_name(row.close));
        EXPECT_STREQ(question_name(retry_question(row.given)), question_name(row.retry));
    }
}

// Stop Waiting is offered while a live session keeps the editor busy, and
// only then.
TEST(SetwellEditQuestions, StopWaitingIsOfferedWhileALiveSessionKeepsTheEditorBusy)
{
    const struct {
        const char* state;
        bool live, busy, failed, closing;
        bool offered;
    } rows[] = {
        {"saving, no answer yet", true, true, false, false, true},
        {"editing", true, false, false, false, false},
        {"failed with the editor still off", true, true, true, false, false},
        {"no session (before the log-on, after Try Again)", false, true, false, false, false},
        {"hidden, waiting to close", true, true, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(offers_stop_waiting(row.live, row.busy, row.failed, row.closing), row.offered);
    }
}

} // namespace
} // namespace Setwell
