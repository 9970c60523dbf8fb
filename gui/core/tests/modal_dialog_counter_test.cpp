/*
 * Checks that a dialog counts as open for exactly as long as its ModalDialogCounter object lives.
 * The tests nest counters in braces and read free functions between the scopes, so construction
 * and destruction are what move the count. Since those functions take no object, both tests check
 * the idle state before and after.
 */
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ModalDialogCounter, CountsNestedDialogsAndUnwinds)
{
    EXPECT_FALSE(is_modal_dialog_open());
    {
        ModalDialogCounter outer;
        EXPECT_TRUE(is_modal_dialog_open());
        {
            ModalDialogCounter inner;
            EXPECT_TRUE(is_modal_dialog_open());
            EXPECT_EQ(open_modal_dialog_count(), 2);
        }
        EXPECT_TRUE(is_modal_dialog_open()) << "the outer dialog is still up";
        // The throw destroys failing on its way to the handler, so the count goes 1, 2, 1 with no
        // explicit call.
        try {
            ModalDialogCounter failing;
            throw std::runtime_error("the dialog failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(open_modal_dialog_count(), 1) << "the failed dialog's count went with it";
    }
    EXPECT_FALSE(is_modal_dialog_open());
    EXPECT_EQ(open_modal_dialog_count(), 0);
}

// A dialog shown beside the polls refuses a close but holds no poll; one
// that polls wait for, opened from it, holds them until it ends.
TEST(ModalDialogCounter, ADialogBesideThePollsHoldsOnlyTheClose)
{
    EXPECT_FALSE(modal_dialog_holds_polls());
    {
        ModalDialogCounter picker(ModalDialogCounter::Polls::go_on);
        EXPECT_TRUE(is_modal_dialog_open());
        EXPECT_FALSE(modal_dialog_holds_polls());
        {
            // A counter built without an argument holds the polls, unlike the picker's go_on.
            ModalDialogCounter box;
            EXPECT_TRUE(modal_dialog_holds_polls());
        }
        EXPECT_FALSE(modal_dialog_holds_polls()) << "the box ended";
        EXPECT_TRUE(is_modal_dialog_open()) << "the picker is still up";
    }
    EXPECT_FALSE(is_modal_dialog_open());
    EXPECT_FALSE(modal_dialog_holds_polls());
}
