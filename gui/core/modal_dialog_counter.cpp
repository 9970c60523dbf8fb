#include "gui/core/modal_dialog_counter.h"

namespace {

int open_modal_dialogs = 0;
int dialogs_polls_wait_for = 0;

} // namespace

ModalDialogCounter::ModalDialogCounter(Polls polls_) : polls(polls_)
{
    ++open_modal_dialogs;
    if (polls == Polls::wait)
        ++dialogs_polls_wait_for;
}

ModalDialogCounter::~ModalDialogCounter()
{
    --open_modal_dialogs;
    if (polls == Polls::wait)
        --dialogs_polls_wait_for;
}

bool is_modal_dialog_open()
{
    return open_modal_dialogs > 0;
}

int open_modal_dialog_count()
{
    return open_modal_dialogs;
}

bool modal_dialog_holds_polls()
{
    return dialogs_polls_wait_for > 0;
}
