/*
 * Checks that a watch taken from a LifeToken turns false once the token's owner is destroyed or
 * end() is called. Feeder is the sample owner: it takes a watch before calling its listener and
 * tests it afterwards, which lets the listener delete it in mid-loop. The other tests cover
 * copies, assignment and an explicit end.
 */
#include "foundation/life_token.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using Tev::LifeToken;

namespace {

// Calls its listener for each item; the listener may delete the caller.
struct Feeder {
    std::function<void(int)> listener;
    std::vector<int> handled;
    LifeToken life;

    void feed(const std::vector<int>& items)
    {
        for (int item : items) {
            // Held on the stack, because no member may be touched after the listener has deleted
            // this object.
            auto alive = life.watch();
            listener(item);
            if (!alive)
                return;
            handled.push_back(item);
        }
    }
};

} // namespace

TEST(LifeToken, WorkAfterACallbackThatDeletedTheCallerStops)
{
    std::vector<int> heard;
    auto* feeder = new Feeder;
    feeder->listener = [&](int item) {
        heard.push_back(item);
        if (item == 2)
            delete feeder;
    };
    feeder->feed({1, 2, 3});
    EXPECT_EQ(heard, (std::vector<int>{1, 2})) << "nothing after the deleting call";
}

TEST(LifeToken, AWatchFollowsItsOwnObjectOnly)
{
    auto original = std::make_unique<Feeder>();
    auto copy = std::make_unique<Feeder>(*original);
    Feeder assigned;
    // Copies the listener and the handled items, but the watch on assigned must not follow
    // original's token.
    assigned = *original;
    auto of_original = original->life.watch();
    auto of_copy = copy->life.watch();
    auto of_assigned = assigned.life.watch();

    original.reset();
    EXPECT_FALSE(of_original);
    EXPECT_TRUE(of_copy) << "a copy has a token of its own";
    EXPECT_TRUE(of_assigned) << "assignment keeps the token";
    copy.reset();
    EXPECT_FALSE(of_copy);
    EXPECT_TRUE(of_assigned);
}

TEST(LifeToken, EndDeclaresTheObjectGoneBeforeItsMembersGo)
{
    LifeToken life;
    auto before = life.watch();
    // life is still in scope, so the false result comes from end() and not from destruction.
    life.end();
    EXPECT_FALSE(before);
    EXPECT_FALSE(life.watch()) << "a watch taken after the end";
    EXPECT_FALSE(LifeToken::Watch()) << "a watch of nothing";
}
