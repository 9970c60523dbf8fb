// The JX620 radio layer on its own: one base a network, the breadth-first
// base search through remotes and around cycles, and the medium's limits.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/models/analogradio/jx620_stack_member.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Tev::Rezevud;

using Role = int4;
constexpr Role base = Jx620StackMember::base_role;
constexpr Role remote = Jx620StackMember::remote_role;

// A link as the model makes it: each side told of the other.
void link(Jx620StackMember& a, Jx620StackMember& b)
{
    // Each side is told by its own on_join call, so a search can cross the link from either end.
    // One call serves only the member it is made on: further down, a member told of its hub finds
    // the base without the hub being told.
    a.on_join(&b);
    b.on_join(&a);
}

// Element i has the i-th role of the list, and no two elements are linked until a test links them.
// Links are plain pointers to these objects; holding each one by unique_ptr keeps its address
// fixed while the vector grows.
std::vector<std::unique_ptr<Jx620StackMember>> layers(std::initializer_list<Role> roles)
{
    std::vector<std::unique_ptr<Jx620StackMember>> out;
    for (Role role : roles)
        out.push_back(std::make_unique<Jx620StackMember>(nullptr, role));
    return out;
}

TEST(Jx620Layer, TheBaseIsFoundBreadthFirstAndCyclesEndWithNone)
{
    // A lone remote: no base, and it takes any radio layer.
    auto lone = layers({remote, base, remote});
    EXPECT_EQ(lone[0]->find_base(), nullptr);
    EXPECT_TRUE(lone[0]->is_compatible(*lone[1]));
    EXPECT_TRUE(lone[0]->is_compatible(*lone[2]));
    // A base counts as its own network's base, so the search starts with the member it is called
    // on.
    EXPECT_EQ(lone[1]->find_base(), lone[1].get());

    // Remote A - remote B - base C: A finds C through B.
    auto chain = layers({remote, remote, base});
    link(*chain[0], *chain[1]);
    link(*chain[1], *chain[2]);
    EXPECT_EQ(chain[0]->find_base(), chain[2].get());

    // Three remotes in a ring.
    auto ring = layers({remote, remote, remote});
    // No member here is a base, so a search that did not remember where it had been would go round
    // for ever. Two starting points are tried.
    link(*ring[0], *ring[1]);
    link(*ring[1], *ring[2]);
    link(*ring[2], *ring[0]);
    EXPECT_EQ(ring[0]->find_base(), nullptr);
    EXPECT_EQ(ring[2]->find_base(), nullptr);
}

TEST(Jx620Layer, ANetworkKeepsOneBase)
{
    // Network one: remote r1 under base b1; network two: remote r2 under b2.
    auto n = layers({base, remote, base, remote, remote, base});
    // Indexes 4 and 5 stay unlinked and serve as the free remote and the free base.
    link(*n[0], *n[1]);
    link(*n[2], *n[3]);
    Jx620StackMember& b1 = *n[0];
    Jx620StackMember& r1 = *n[1];
    Jx620StackMember& b2 = *n[2];
    Jx620StackMember& r2 = *n[3];
    Jx620StackMember& free_remote = *n[4];
    Jx620StackMember& free_base = *n[5];
    struct Case {
        const char* what;
        Jx620StackMember* from;
        Jx620StackMember* to;
        bool accepted;
    };
    // The rule behind the answers is that the two networks joined may hold one base at most. r1
    // and r2 would bring b1 and b2 together and are refused, while r1 and the free remote bring b1
    // alone and are accepted.
    const Case cases[] = {
        {"a base to a remote of a network with a base", &free_base, &r1, false},
        {"a base to a base", &free_base, &b1, false},
        {"a base to a free remote", &free_base, &free_remote, true},
        {"a remote with a base to one of another network", &r1, &r2, false},
        {"a remote with a base to a free remote", &r1, &free_remote, true},
        {"a free remote to a base", &free_remote, &b2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->is_compatible(*c.to), c.accepted) << c.what;
}

TEST(Jx620Layer, OtherMediaAreForeignAndAHopJoinsABaseAndARemote)
{
    auto n = layers({base, remote, remote, base});
    PelgramStackMember pelgram(nullptr);
    QrioStackMember qrio(nullptr, 1, 9600, 1200, 9600, false);
    // The casts give both list elements one pointer type, which the braced list needs for its type
    // to be deduced.
    for (const ProtocolStackMember* other : {static_cast<const ProtocolStackMember*>(&pelgram),
                                             static_cast<const ProtocolStackMember*>(&qrio)}) {
        EXPECT_TRUE(n[1]->is_foreign_to(*other));
        EXPECT_FALSE(n[1]->can_reach(*other));
        EXPECT_FALSE(n[0]->is_compatible(*other));
    }
    EXPECT_FALSE(n[1]->is_foreign_to(*n[0]));
    EXPECT_TRUE(n[1]->can_reach(*n[0]));
    EXPECT_TRUE(n[0]->can_reach(*n[1]));
    // Nothing is linked in this test, so the answers come from the roles alone: base and remote
    // reach each other both ways, two remotes or two bases do not.
    EXPECT_FALSE(n[1]->can_reach(*n[2]));
    EXPECT_FALSE(n[0]->can_reach(*n[3]));
    EXPECT_TRUE(n[0]->is_multipoint());
    EXPECT_EQ(n[0]->get_response_time(), 300u);
    EXPECT_EQ(n[0]->get_max_packet_size(), 240u);
}

TEST(Jx620Layer, LinksFillAt250AndAnUnlinkRemovesOneEntry)
{
    auto n = layers({base, remote});
    Jx620StackMember& hub = *n[0];
    std::vector<std::unique_ptr<Jx620StackMember>> remotes;
    // Only the hub is told, since its own count is what is measured; the remotes must outlive the
    // loop because the hub keeps being used.
    for (int i = 0; i < 250; ++i) {
        remotes.push_back(std::make_unique<Jx620StackMember>(nullptr, remote));
        hub.on_join(remotes.back().get());
    }
    EXPECT_EQ(hub.get_join_count(), hub.get_max_joins());
    EXPECT_EQ(hub.get_max_joins(), 250u);

    Jx620StackMember& twice = *n[1];
    // Joins are counted as entries, not as distinct neighbours: the hub given twice makes two, and
    // the null pointer adds none.
    twice.on_join(&hub);
    twice.on_join(&hub);
    twice.on_join(nullptr);
    EXPECT_EQ(twice.get_join_count(), 2u);
    twice.on_unjoin(&hub);
    EXPECT_EQ(twice.get_join_count(), 1u);
    // One of the two entries is left, so the hub is still found.
    EXPECT_EQ(twice.find_base(), &hub);
    // This remote was never joined to the member, so removing it changes nothing.
    twice.on_unjoin(remotes.front().get());
    EXPECT_EQ(twice.get_join_count(), 1u);
}

} // namespace
