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
        }
        EXPECT_TRUE(is_modal_dialog_open()) << "the outer dialog is still up";
        try {
            ModalDialogCounter failing;
            throw std::runtime_error("the dialog failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(is_modal_dialog_open());
    }
    EXPECT_FALSE(is_modal_dialog_open());
}
