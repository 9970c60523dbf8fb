// The node settings dialog's rules without the toolkit: its title, the
// security code read from the server's setting 6, which buttons are on as
// the session goes, where Enter acts, and where the dialog is placed.
#pragma once

#include "apps/strandview/core/graph_model.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <limits>
#include <string>

namespace Strandview {

enum SettingsDialogText : uint4 {
    settings_apply_close = 1,
    settings_cancel = 2,
    settings_apply = 3,
    settings_factory_defaults = 4,
    settings_title = 5,
    settings_security_caption = 6,
    settings_commit_failed = 7,
    settings_commit_succeeded = 8,
    settings_read_file = 9,
    settings_summary = 10,
    settings_modified_question = 11,
    settings_program_caption = 12,
    settings_stopped_commit = 13,
    settings_stopped_other = 14,
    settings_closing_after_commit = 15,
};

// The section "SettingsDialog" (registered by its first call or register_strings).
const Tev::LocalStringLoader& settings_dialog_strings();

// The buttons, ids from 5100: Apply && Close, Cancel, Apply, Factory
// Defaults, Read File, Summary.
enum SettingsButton : int {
    button_apply_close = 5100,
    button_cancel = 5101,
    button_apply = 5102,
    button_defaults = 5103,
    button_read_file = 5104,
    button_summary = 5105,
};

// "Settings For [12] Tower3 " ("Settings For [12] " without a device record).
std::string settings_dialog_title(const NodeRecord& record);

// Setting 6's text read as an unsigned decimal number kept in 16 bits; a
// text that is not a number gives 0.
uint2 node_security_code(const std::string& text);

// Enter passes on only with the focus on Apply && Close, Cancel or Apply;
// anywhere else (a settings field) it is swallowed.
bool settings_enter_passes(int focused_id);

// Which buttons are on as the session goes.
struct SettingsButtons {
    bool apply_close = false;
    bool apply = false;
    bool defaults = false;
    // The session holds the node's settings: Read File and Summary have
    // something to work on.
    bool settings_read = false;
    // A request of the session runs unanswered (saving, reading,
    // reverting, cancelling): every button is off until it ends, and the
    // dialog offers Stop Waiting instead.
    bool waiting = false;

    // An entry changed: Apply and Apply && Close follow whether the editor
    // can apply; Factory Defaults comes on.
    void on_setting_changed(bool can_apply);
    // The settings were read: Factory Defaults as the device supports them.
    void on_started(bool supports_defaults);
    // The session ended (saved, cancelled, failed, given up): nothing is
    // left to apply, revert, read into or sum up until the next one.
    void on_session_ended();
    // A commit reported, either way.
    void on_commit_reported();
    // Whether the button is on now. Cancel is on whenever the dialog does
    // not wait: without a session to cancel it closes the dialog.
    bool is_on(SettingsButton id) const;
};

// The remembered placement of a node's dialog; "not set" positions are the
// smallest int32, unknown sizes and sash -1.
struct SettingsPlacement {
    static constexpr int4 not_set = std::numeric_limits<int4>::min();
    int4 x = not_set;
    int4 y = not_set;
    int4 width = -1;
    int4 height = -1;
    int4 sash = -1;
};

// Where the dialog goes: centred on the canvas with its size as the sizer
// made it (no position remembered), centred with the remembered size (a
// position on no display), or at the remembered position and size, the sash
// with it when above 0. A size of -1 is the dialog's best.
struct SettingsPlacing {
    bool centre = true;
    bool use_size = false;
    int4 x = 0;
    int4 y = 0;
    int4 width = -1;
    int4 height = -1;
    int4 sash = -1;   // -1: leave the editor's own
};
SettingsPlacing place_settings_dialog(const SettingsPlacement& remembered, bool point_on_display);

} // namespace Strandview
