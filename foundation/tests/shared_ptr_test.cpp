/*
 * Checks two kinds of counting pointer, mostly with one set of typed tests that runs for both; the
 * unchecked cast, the exception's text and the use from many threads have tests of their own. A
 * global tally of destroyed objects shows whether something was deleted too early, twice or not at
 * all. Comparing count_identity tells whether two pointers share a count, and FailAllocation shows
 * how many allocations a step makes. Many expected numbers rest on one rule: an empty pointer has
 * a count of its own and reads 1, while a moved-from pointer has none and reads 0.
 */
#include "foundation/shared_ptr.h"

#include "testsupport/failing_new.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Atomic, because the thread tests delete objects on several threads. It outlives each test, so
// the fixture's SetUp sets it to zero, and tests without the fixture that use it do so themselves.
std::atomic<int> destroyed{0};

class Tracked {
public:
    explicit Tracked(int id = 0) : id(id) {}
    // Virtual, so that derived objects can be deleted through a Tracked pointer, and so that the
    // run-time type is there for conversions that check it. It also counts the base part of an
    // object whose derived constructor threw.
    virtual ~Tracked() { ++destroyed; }
    int id;
};

class Derived : public Tracked {
public:
    using Tracked::Tracked;
};

// A sibling of Derived: a Tracked pointer may hold one, but its conversion to Derived must fail.
class Other : public Tracked {
public:
    using Tracked::Tracked;
};

// Both pointer kinds share their rules.
template <typename P>
class PointerRules : public ::testing::Test {
protected:
    void SetUp() override { destroyed = 0; }
};

template <typename T>
using Shared = Tev::SharedPtr<T>;
template <typename T>
using Counted = Tev::CountedPtr<T>;

// A list of test types takes types, not templates, so each pointer template is wrapped in a
// struct, and the tests pick the pointed-to type through Ptr.
struct SharedKind {
    template <typename T>
    using Ptr = Shared<T>;
};
struct CountedKind {
    template <typename T>
    using Ptr = Counted<T>;
};
using Kinds = ::testing::Types<SharedKind, CountedKind>;
TYPED_TEST_SUITE(PointerRules, Kinds);

TYPED_TEST(PointerRules, CopiesShareOneObject)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    {
        P a(new Tracked(1));
        EXPECT_EQ(a.use_count(), 1);
        P b(a);
        P c;
        // c gives up the count it had as an empty pointer and joins that of a and b, which makes
        // 3.
        c = b;
        EXPECT_EQ(a.use_count(), 3);
        EXPECT_EQ(c->id, 1);
        EXPECT_EQ((*b).id, 1);
        c = a;   // the same object: nothing
        EXPECT_EQ(a.use_count(), 3);
        { P d(c); }
        EXPECT_EQ(a.use_count(), 3);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1) << "the last holder deletes the object once";
}

TYPED_TEST(PointerRules, BindOnSharedPointerDetaches)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    P a(new Tracked(1));
    P b(a);
    Tracked* q = new Tracked(2);
    // The object is shared, so a only steps out: the old count falls from 2 to 1 for b, and a
    // starts a new one for q.
    a.bind(q);
    EXPECT_EQ(destroyed, 0) << "the old object stays with b";
    EXPECT_EQ(a.get(), q);
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_NE(a.count_identity(), b.count_identity()) << "a gets a count of its own";
}

TYPED_TEST(PointerRules, BindOnLastHolderDeletes)
{
    // The last holder keeps its count block, unless make() built the object
    // in it: then it takes a new one.
    using P = typename TypeParam::template Ptr<Tracked>;
    struct Way {
        const char* name;
        P (*make)(int id);
        bool keeps_count;
    } ways[] = {
        {"new", [](int id) { return P(new Tracked(id)); }, true},
        {"make", [](int id) { return P::make(id); }, false},
    };
    for (const auto& way : ways) {
        destroyed = 0;
        P a = way.make(1);
        const void* block = a.count_identity();
        // Without a check for the same pointer, the last holder would delete the object and go on
        // pointing at it.
        a.bind(a.get());
        EXPECT_EQ(destroyed, 0) << way.name << ": binding the pointer already held does nothing";
        a.bind(new Tracked(2));
        EXPECT_EQ(destroyed, 1) << way.name;
        EXPECT_EQ(a->id, 2) << way.name;
        EXPECT_EQ(a.use_count(), 1) << way.name;
        // An object from make() lives in its count's block, so that block cannot simply be used
        // again for an object made elsewhere.
        EXPECT_EQ(a.count_identity() == block, way.keeps_count) << way.name;
    }
}

TYPED_TEST(PointerRules, Clear)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    P empty;
    // The block is noted to show that clearing an empty pointer keeps the very same count and does
    // not swap it for another that also reads 1.
    const void* block = empty.count_identity();
    empty.clear();
    EXPECT_TRUE(empty.is_null());
    EXPECT_EQ(empty.use_count(), 1);
    EXPECT_EQ(empty.count_identity(), block);

    P a(new Tracked(1));
    P b(a);
    // b still holds the object, so clearing a only lowers the count from 2 to 1 and deletes
    // nothing.
    a.clear();
    EXPECT_TRUE(a.is_null());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(b.use_count(), 1);
    b.clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b.use_count(), 1) << "the last holder keeps its count";
}

TYPED_TEST(PointerRules, EmptyPointersKeepTheirOwnCounts)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    P a;
    P b;
    // Assigning one empty pointer to another leaves both counts alone, while the copy construction
    // further down joins them.
    a = b;
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_NE(a.count_identity(), b.count_identity());
    P c(a);
    EXPECT_EQ(a.use_count(), 2) << "a copy of an empty pointer shares its count";
}

TYPED_TEST(PointerRules, ConvertingCopy)
{
    using Base = typename TypeParam::template Ptr<Tracked>;
    using Down = typename TypeParam::template Ptr<Derived>;
    Base empty;
    EXPECT_NO_THROW(Down{empty}) << "an empty pointer converts without a check";

    Base base(new Derived(7));
    // The conversion down to Derived is checked against the object's real type, and the new
    // pointer joins the same count.
    Down down(base);
    EXPECT_EQ(down->id, 7);
    EXPECT_EQ(base.use_count(), 2);
    Base up(down);
    EXPECT_EQ(base.use_count(), 3);

    Base other(new Other(8));
    // A constructor that throws gets no destructor call, so a reference taken before the check
    // would never be given back. The count of 1 shows that none was left behind.
    EXPECT_THROW(Down{other}, std::bad_cast);
    EXPECT_EQ(other.use_count(), 1) << "the source keeps its reference and count";
}

TYPED_TEST(PointerRules, OnlyAnExplicitRawPointerIsOwned)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    // If a raw pointer converted silently, passing one to a function that takes a P would delete
    // the object when the function returns.
    static_assert(!std::is_convertible_v<Tracked*, P>, "a raw pointer is owned only when the code says so");
    static_assert(std::is_convertible_v<std::nullptr_t, P>);
    P none = nullptr;
    EXPECT_TRUE(none.is_null());
    EXPECT_EQ(none.use_count(), 1) << "an empty pointer has a count of its own";
}

TYPED_TEST(PointerRules, MovesHandOverTheReference)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    using Down = typename TypeParam::template Ptr<Derived>;
    P a(new Tracked(1));
    P b(a);
    const void* block = a.count_identity();
    P moved(std::move(a));
    EXPECT_EQ(moved.use_count(), 2) << "no further holder";
    EXPECT_EQ(moved.count_identity(), block);
    EXPECT_TRUE(a.is_null());
    EXPECT_EQ(a.use_count(), 0) << "a moved-from pointer owns no count";
    P assigned;
    assigned = std::move(moved);
    // The holders are assigned and b: the move passed one reference along, and the count that
    // assigned had as an empty pointer is gone.
    EXPECT_EQ(assigned.use_count(), 2);
    EXPECT_EQ(assigned->id, 1);

    // A moved-from pointer may be used again.
    a = b;
    // a has no count to give up here and simply joins assigned and b.
    EXPECT_EQ(b.use_count(), 3);
    // bind has to make a count first, as the earlier move left this pointer without one.
    moved.bind(new Tracked(2));
    EXPECT_EQ(moved->id, 2);
    EXPECT_EQ(moved.use_count(), 1);
    // This takes over a's reference, so a is without a count again, and the copy made from it next
    // has none either.
    P copy_of_nothing(std::move(a));
    P still_nothing(a);
    EXPECT_EQ(still_nothing.use_count(), 0);
    // The first object is still held by b, assigned and copy_of_nothing, the second by moved.
    EXPECT_EQ(destroyed, 0);

    // A converting move checks as a converting copy does; a failed check
    // leaves the source as it was.
    P other(new Other(8));
    // The check has to come before the hand-over, or the object would be lost with the pointer
    // that was never finished.
    EXPECT_THROW(Down{std::move(other)}, std::bad_cast);
    EXPECT_EQ(other.use_count(), 1);
    P derived(new Derived(7));
    Down down(std::move(derived));
    EXPECT_EQ(down->id, 7);
    EXPECT_EQ(down.use_count(), 1);
    EXPECT_TRUE(derived.is_null());
}

TYPED_TEST(PointerRules, TheCountIsOneAllocation)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    // Created before the guard exists, so that its own allocation is not counted. The guard's
    // number is how many allocations succeed before one fails: 1 lets the count through and would
    // fail a second allocation, 0 fails the very first.
    auto* object = new Tracked(1);
    {
        Tev::Testing::FailAllocation second(1);
        P p(object);
        EXPECT_FALSE(second.happened()) << "one allocation for the count";
    }
    EXPECT_EQ(destroyed, 1);
    object = new Tracked(2);
    {
        Tev::Testing::FailAllocation first(0);
        // The caller has handed the object over by now, so the constructor itself must delete it
        // before bad_alloc goes on.
        EXPECT_THROW(P{object}, std::bad_alloc);
    }
    EXPECT_EQ(destroyed, 2) << "the object is deleted when its count cannot be made";
}

// A class whose constructor may throw, and one that holds memory of its own
// (a wrong destruction shows as a leak under the sanitizer).
class Fussy : public Tracked {
public:
    Fussy(int id, const char* text) : Tracked(id), text(text)
    {
        // The check stands in the body, after text has been built, so a throw has to undo a member
        // that may own memory as well as the base.
        if (id < 0)
            throw std::invalid_argument("negative");
    }
    std::string text;
};

TYPED_TEST(PointerRules, MakeBuildsObjectAndCountInOneAllocation)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    using Made = typename TypeParam::template Ptr<Fussy>;
    const char* long_text = "a text too long to stay inside the string object";
    {
        Tev::Testing::FailAllocation second(1);
        // A text this short normally stays inside the string object, so the single allocation seen
        // here is that of make().
        Made made = Made::make(1, "short");
        EXPECT_FALSE(second.happened()) << "one allocation for object and count";
        EXPECT_EQ(made->id, 1);
        EXPECT_EQ(made->text, "short");
        EXPECT_EQ(made.use_count(), 1);
    }
    EXPECT_EQ(destroyed, 1) << "the last holder destroys the object";

    {
        Tev::Testing::FailAllocation first(0);
        // The allocation fails before a Fussy is built, so destroyed stays at 1.
        EXPECT_THROW(Made::make(2, "x"), std::bad_alloc);
    }
    EXPECT_THROW(Made::make(-1, long_text), std::invalid_argument) << "what the constructor throws propagates";
    // The 1 from the block above and the base part of the object that threw make 2.
    EXPECT_EQ(destroyed, 2) << "the base of the failed object was destroyed by the exception, nothing more";

    // Copies, conversions and moves share the count; the last holder may be
    // a pointer to the base class.
    Made made = Made::make(3, long_text);
    const void* block = made.count_identity();
    P base(made);
    // The inner Made is a temporary copy that raises the count to 3; converting it by move hands
    // that reference on, so made, base and moved_base are the holders.
    P moved_base{Made(made)};
    EXPECT_EQ(made.use_count(), 3);
    EXPECT_EQ(base.count_identity(), block);
    EXPECT_EQ(moved_base.count_identity(), block);
    // A checked conversion back down from the base pointer adds the fourth holder.
    Made down(base);
    EXPECT_EQ(down.use_count(), 4);
    down.clear();
    made.clear();
    moved_base.clear();
    // Three of the four holders have let go, and base alone still keeps the object alive.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(base->id, 3);
    base.clear();
    EXPECT_EQ(destroyed, 3) << "destroyed through the base's virtual destructor";
}

// Keeps texts in the room behind it.
class Roomy : public Tracked {
public:
    // make_with_room puts the address and size of the room in front of the caller's own arguments:
    // make_with_room(100, 7) ends up here as room, 100 and 7.
    Roomy(void* room, std::size_t room_size, int id) : Tracked(id), room(static_cast<char*>(room)), room_size(room_size)
    {
        if (id < 0)
            throw std::invalid_argument("negative");
        // Writes to every byte of the room, so one shorter than promised would show under a memory
        // checker.
        std::memset(room, 'r', room_size);
    }
    char* room;
    std::size_t room_size;
};

TYPED_TEST(PointerRules, MakeWithRoomGivesTheObjectMemoryOfItsOwnInTheSameAllocation)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    using Made = typename TypeParam::template Ptr<Roomy>;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(100), std::size_t(5000)}) {
        {
            // Built before the guard, so that whatever an empty pointer allocates is not taken for
            // a second allocation of make_with_room.
            Made made;
            {
                Tev::Testing::FailAllocation second(1);
                made = Made::make_with_room(size, 7);
                EXPECT_FALSE(second.happened()) << "one allocation, room " << size;
            }
            EXPECT_EQ(made->room_size, size);
            // The room must suit any type of ordinary alignment, whatever the size of the object
            // in front of it.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made->room) % alignof(std::max_align_t), 0u);
            EXPECT_GE(made->room, reinterpret_cast<char*>(made.get()) + sizeof(Roomy)) << "the room lies behind the object";
            P base(made);
            made.clear();
            EXPECT_EQ(destroyed, 0);
        }
        EXPECT_EQ(destroyed, 1) << "destroyed through the base, room " << size;
        // The next size expects to count from zero again, and so does the failing case after the
        // loop.
        destroyed = 0;
    }
    EXPECT_THROW(Made::make_with_room(64, -1), std::invalid_argument);
    EXPECT_EQ(destroyed, 1) << "the base of the failed object, nothing more";
}

TYPED_TEST(PointerRules, BindOnASharedMadeObjectLeavesItToTheOthers)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    // It stays with its other holders and goes with the last.
    P a = P::make(3);
    P b(a);
    // The object and its count share one block here, so a must leave that block whole for b and
    // take a new count for its own object.
    a.bind(new Tracked(4));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(b->id, 3);
    EXPECT_EQ(b.use_count(), 1);
    b.clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(b.is_null());
    EXPECT_EQ(b.use_count(), 1) << "cleared, it holds a count of its own";
    P c = P::make(5);
    // c is the last holder of object 5, so assigning an empty pointer deletes it. Object 4 is
    // still held by a, which leaves the tally at 2.
    c = P();
    EXPECT_EQ(destroyed, 2);
}

TEST(CountedPtrStaticFrom, SharesTheCountWithoutACheck)
{
    destroyed = 0;
    {
        Counted<Tracked> base(new Derived(5));
        // static_from does not look at the real type, so the caller has to know it; here base does
        // hold a Derived.
        Counted<Derived> down = Counted<Derived>::static_from(base);
        EXPECT_EQ(down->id, 5);
        EXPECT_EQ(base.use_count(), 2);
        base.clear();
        EXPECT_EQ(down.use_count(), 1) << "the cast copy holds the object alone";
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    Counted<Tracked> empty;
    // An empty source gives an empty pointer.
    EXPECT_TRUE(Counted<Derived>::static_from(empty).is_null());
}

TYPED_TEST(PointerRules, AssigningFromInsideTheReleasedObject)
{
    // Each node holds the next one through a pointer of the kind under test, so the right side of
    // the assignments below is a member of the node that the assignment frees.
    struct Node {
        typename TypeParam::template Ptr<Node> next;
        int id = 0;
    };
    using P = typename TypeParam::template Ptr<Node>;
    P head(new Node);
    P second(new Node);
    second->id = 2;
    P third(new Node);
    third->id = 3;
    second->next = third;
    head->next = second;
    // Drops the two outside holders, which leaves the chain itself to keep the nodes alive.
    second.clear();
    third.clear();
    // head is the only holder of the first node, which holds the only
    // reference to the second: walking the list frees each node in turn.
    head = head->next;
    EXPECT_EQ(head->id, 2);
    // The assignment must take its new reference before it lets go of the old node. The other way
    // round, next would be destroyed with that node before it was read.
    head = head->next;
    EXPECT_EQ(head->id, 3);
    EXPECT_EQ(head.use_count(), 1);

    // The same walk by moving.
    P first(new Node);
    first->next = P(new Node);
    first->next->id = 2;
    first->next->next = P(new Node);
    first->next->next->id = 3;
    // The move must be done with its source, emptying it included, before the old node is
    // released, because the source lies in that node.
    first = std::move(first->next);
    EXPECT_EQ(first->id, 2);
    first = std::move(first->next);
    EXPECT_EQ(first->id, 3);
    EXPECT_EQ(first.use_count(), 1);
}

TYPED_TEST(PointerRules, NullDereferenceThrows)
{
    using P = typename TypeParam::template Ptr<Tracked>;
    P p;
    // Both kinds throw the same exception type, the one named after the shared pointer.
    EXPECT_THROW((void)p.operator->(), Tev::SharedPtrException<Tracked>);
    EXPECT_THROW((void)*p, Tev::SharedPtrException<Tracked>);
    EXPECT_TRUE(p.is_null()) << "the pointer is unchanged";
    EXPECT_EQ(p.get(), nullptr) << "raw access does not check";
}

// ---- exception text -----------------------------------------------------------------

struct PlainStruct {
    // Makes the exception's text say "struct"; a type without this member is called a class.
    static constexpr bool tev_is_struct = true;
};

namespace Deep::Names {
class Inner {};
} // namespace Deep::Names

// A class whose name alone is longer than the exception's buffer.
#define TEV_LONG_NAME AnExtraordinarilyLongClassNameThatKeepsGoingForAVeryLongTimeSoThatTheWholeTextOfTheExceptionCannotFitIntoItsFixedBufferOfTwoHundredAndFiftySixCharactersAndHasToBeCutAtTwoHundredAndFiftyFiveCharactersWithATerminatingZeroAfterTheLastOneThatWasCopied
// Two steps are needed because # does not expand its argument: TEV_STRINGIFY2(TEV_LONG_NAME) alone
// would give the text "TEV_LONG_NAME" and not the long name behind it.
#define TEV_STRINGIFY2(x) #x
#define TEV_STRINGIFY(x) TEV_STRINGIFY2(x)
class TEV_LONG_NAME {};

template <typename T>
std::string null_text()
{
    Tev::SharedPtr<T> p;
    try {
        (void)p.operator->();
    } catch (const Tev::SharedPtrException<T>& e) {
        // Copies carry the whole text.
        Tev::SharedPtrException<T> copy(e);
        EXPECT_STREQ(copy.what(), e.what());
        return e.what();
    }
    // Reached only when nothing was thrown; the empty text returned next then fails the caller's
    // comparison too.
    ADD_FAILURE() << "no exception";
    return {};
}

TEST(SharedPtrException, TextNamesKindAndQualifiedType)
{
    const std::string prefix = "attempt to reference null pointer of type ";
    EXPECT_EQ(prefix.size(), 42u);
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {null_text<Tracked>(), prefix + "class (anonymous namespace)::Tracked"},
        {null_text<PlainStruct>(), prefix + "struct (anonymous namespace)::PlainStruct"},
        {null_text<Deep::Names::Inner>(), prefix + "class (anonymous namespace)::Deep::Names::Inner"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);

    std::string cut = null_text<TEV_LONG_NAME>();
    std::string full = prefix + "class (anonymous namespace)::" + TEV_STRINGIFY(TEV_LONG_NAME);
    // Makes sure that the text really is too long; otherwise the comparison below would not show a
    // cut.
    ASSERT_GT(full.size(), 255u);
    // Of the 255 characters kept, 42 are the prefix and 29 the words "class (anonymous
    // namespace)::", so 184 of the long name remain. The terminating zero fills the last of the
    // buffer's 256 bytes.
    EXPECT_EQ(cut, full.substr(0, 255));
}

// ---- threads ---------------------------------------------------------------------------

TEST(SharedPtrThreads, CopiesMadeAndDroppedOnManyThreads)
{
    destroyed = 0;
    constexpr int thread_count = 8;
    constexpr int rounds = 20000;
    Tev::SharedPtr<Tracked> root(new Tracked(5));
    // The extra place is for the main thread, so that it drops its reference at the moment the
    // workers start.
    std::latch start(thread_count + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        // The capture copies root here, on the main thread, so each worker owns a reference before
        // it runs and the object cannot vanish while a thread is starting.
        threads.emplace_back([copy = root, &start, t] {
            start.arrive_and_wait();
            Tev::SharedPtr<Tracked> mine;
            std::vector<Tev::SharedPtr<Tracked>> held;
            for (int i = 0; i < rounds; ++i) {
                Tev::SharedPtr<Tracked> a(copy);
                mine = a;
                // Keeps about every seventh copy, at rounds that differ between most threads:
                // thread 3 keeps rounds 3, 10, 17 and so on. At 17 kept copies they are all
                // dropped in one burst, which mixes long and short holds.
                if (i % 7 == t % 7)
                    held.push_back(mine);
                if (held.size() > 16)
                    held.clear();
                if (a->id != 5)
                    ADD_FAILURE() << "wrong object";
            }
        });
    }
    // The workers still wait at the latch, so the number is exact: 8 captured copies and root make
    // 9.
    EXPECT_EQ(root.use_count(), thread_count + 1);
    // Drop the main reference while the threads run: the last thread to let
    // go deletes the object.
    start.arrive_and_wait();
    root.clear();
    for (auto& th : threads)
        th.join();
    // Read after the joins, when the threads' captured copies are gone as well.
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedPtrThreads, HoldersThatRebindWhileOthersLetGoDeleteEachObjectOnce)
{
    // A holder that rebinds a shared object detaches from it; when the other
    // holders let go at the same moment, one of them (or the rebinding one)
    // must still delete it, and only one.
    constexpr int thread_count = 8;
    constexpr int rounds = 200;
    destroyed = 0;
    std::atomic<int> created{0};
    for (int round = 0; round < rounds; ++round) {
        // Every other object lives in its count's memory.
        Tev::SharedPtr<Tracked> shared =
            round % 2 ? Tev::SharedPtr<Tracked>::make(round) : Tev::SharedPtr<Tracked>(new Tracked(round));
        ++created;
        // The main thread does not wait here, so its clear() may come before, during or after the
        // workers' turns.
        std::latch start(thread_count);
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            // mutable, because bind changes the captured copy, which is const in a plain lambda.
            threads.emplace_back([copy = shared, &start, &created, t]() mutable {
                start.arrive_and_wait();
                // Threads 0, 2, 4 and 6 rebind; the others only let go, when their captured copy
                // is destroyed with the lambda.
                if (t % 2 == 0) {
                    copy.bind(new Tracked(-1));
                    ++created;
                }
            });
        }
        shared.clear();
        for (auto& th : threads)
            th.join();
    }
    // Each round creates the shared object and four new ones, which makes 1000 over 200 rounds. A
    // lower tally would mean a leak, a higher one a double deletion.
    EXPECT_EQ(destroyed, created.load());
}

} // namespace
