#include "gui/core/modal_dialog_counter.h"

namespace {

int open_modal_dialogs = 0;

} // namespace

ModalDialogCounter::ModalDialogCounter()
{
    ++open_modal_dialogs;
}

ModalDialogCounter::~ModalDialogCounter()
{
    --open_modal_dialogs;
}

bool is_modal_dialog_open()
{
    return open_modal_dialogs > 0;
}
