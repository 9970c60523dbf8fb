#include "foundation/shared_ptr.h"

#include <gtest/gtest.h>

namespace {

struct Thing {
    virtual ~Thing() = default;
};

TEST(SharedPtr, EmptyDereferenceNamesTheType)
{
    Tev::SharedPtr<Thing> p;
    EXPECT_EQ(p.use_count(), 1);
    try {
        (void)p.operator->();
        FAIL();
    } catch (const Tev::SharedPtrException<Thing>& e) {
        EXPECT_STREQ(e.what(), "attempt to reference null pointer of type class (anonymous namespace)::Thing");
    }
}

} // namespace
