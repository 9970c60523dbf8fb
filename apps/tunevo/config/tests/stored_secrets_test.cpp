// Which texts of the configuration file count as protected secrets, and what
// is written back for a secret.
#include "apps/tunevo/config/stored_secrets.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredSecrets, OnlyTheProtectedShapeIsTakenAsProtected)
{
    struct Row {
        const char* text;
        bool is_protected;
    } rows[] = {
        {"", false},
        {"0123456789abcdef", true},
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789abcde", false},                 // 15 digits
        {"0123456789abcdef0", false},               // 17 digits
        {"0123456789ABCDEF", false},                // upper case: typed by hand
        {"0123456789abcdeg", false},
        {"01234567 9abcdef0", false},
        {"hunter2", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StoredSecrets::has_protected_shape(row.text), row.is_protected);
    }
}

} // namespace
