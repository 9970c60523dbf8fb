// The Datalogger page's confirmation check and its section's spelling.
#include "apps/tunevo/devices/kvu/core/datalogger_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DevKvu;

// The comparison is exact, so a change of letter case or a trailing blank in the confirmation
// counts as a mismatch. The result lists text ids, 12 for the key and 15 for the password, with
// the key's first; an empty list means that both pairs are accepted.
TEST(KvuDatalogger, ConfirmationsMustMatch)
{
    // Each pair reads value, confirmation, then whether the setting exists. A false flag drops its
    // pair from the check: "a" against "b" gives nothing without a key setting, but 12 with one.
    struct Case {
        const char* what;
        DataloggerConfirmations fields;
        std::vector<uint4> texts;
    } cases[] = {
        {"both match", {"key", "key", true, "pw", "pw", true}, {}},
        {"all empty", {"", "", true, "", "", true}, {}},
        {"key differs", {"key", "kez", true, "pw", "pw", true}, {12}},
        {"key differs in letter case", {"Key", "key", true, "pw", "pw", true}, {12}},
        {"confirmation typed alone", {"", "key", true, "pw", "pw", true}, {12}},
        {"confirmation longer", {"key", "key ", true, "pw", "pw", true}, {12}},
        {"password differs", {"key", "key", true, "pw", "PW", true}, {15}},
        {"both differ, key first", {"a", "b", true, "c", "d", true}, {12, 15}},
        {"no key setting", {"a", "b", false, "pw", "pw", true}, {}},
        {"no password setting", {"key", "key", true, "c", "d", false}, {}},
        {"UTF-8 beyond ASCII", {"cl\xc3\xa9", "cle", true, "", "", true}, {12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(confirmation_mismatches(c.fields), c.texts) << c.what;
    // Translations are filed under the section's registered spelling.
    EXPECT_EQ(datalogger_strings().get_section().to_string(), "DevKvu::DatalogegrSubPanel");
}
