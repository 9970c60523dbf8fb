// The pages' HTML messages keep what the logger sends as text: a table name
// or a failure reason holding markup reads as sent.
#include "apps/tunevo/logger/core/logger_page_texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Tunevo;

TEST(LoggerPageTexts, NamesAndReasonsFromTheLoggerAreEscaped)
{
    // Each text is built as the table is initialised. The reset texts take a table name, and the
    // failed one also a reason, here each with markup of its own to escape.
    struct Case {
        const char* what;
        StrAsc text;
        // The expected string is a fragment, so the wording around it may change freely. It holds
        // the template's own tags unescaped and the inserted part escaped once: replacing the
        // ampersand after the angle brackets would give &amp;lt; and fail here.
        const char* expected;
    } cases[] = {
        {"reset question", monitor_reset_text(monitor_reset_question, u"<b>&T"), "reset table <tt>&lt;b&gt;&amp;T</tt> in"},
        {"resetting", monitor_reset_text(monitor_resetting, u"Hourly"), "reset table <tt>Hourly</tt>.  Please wait"},
        {"reset done", monitor_reset_text(monitor_reset_done, u"\"x\""), "<p>Table <tt>&quot;x&quot;</tt> was successfully"},
        {"reset failed", monitor_reset_text(monitor_reset_failed, u"T", "a<b"),
         "table <tt>T</tt> failed due to the following reason:</p>\n<p>a&lt;b</p>"},
        {"poll failed", monitor_poll_failed_text("lost & gone"), "<p>lost &amp; gone.</p>"},
        {"send failed", control_failure_text(control_send_failed, "line 3: <undefined>"),
         "<p>Program file send failed:</p>\n<p>line 3: &lt;undefined&gt;</p>\n"},
        {"retrieve failed", control_failure_text(control_retrieve_failed, "disk"),
         "<p>Program file retrieve failed:</p>\n<p>disk</p>\n"},
    };
    // The label and the full text are printed on failure, because a failed search alone would not
    // show which message differed.
    for (const Case& c : cases)
        EXPECT_NE(c.text.to_string().find(c.expected), std::string::npos) << c.what << ": " << c.text.to_string();
}
