// The arithmetic of the typed-number controls (gui/spin_ctrl.h,
// gui/time_ctrls.h, gui/interval_ctrls.h), kept apart from their windows:
// reading typed numbers, the spin control's correction and steps, the
// interval units, the clock face of the time fields and the fields of the
// satellite-transmitter interval.
#pragma once

#include "foundation/int_types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::Gui {

// ---- Numbers as typed ---------------------------------------------------------

// The whole text as a base-10 integer: an optional sign and at least one
// digit, nothing else (no space). nullopt for any other text and for a
// number beyond the signed 64-bit range.
std::optional<int8> parse_decimal(std::string_view text);

// ---- Spin control -------------------------------------------------------------

// What the spin control's text becomes when it loses the focus: a number
// below the minimum the minimum, one above the maximum the maximum, and any
// other text (not a number, none at all) the current value: an emptied field
// asks for no value, and its owner has kept the one it had. rewrite is true
// when the text must be written again (and a beep sounds): the text differs
// from the value's decimal form.
struct SpinCorrection {
    int8 value;
    bool rewrite;
};
SpinCorrection correct_spin_text(std::string_view text, int8 current, int8 minimum, int8 maximum);

// Up or Down from value: the next value, or nullopt at the limit (a beep).
std::optional<int8> spin_step(int8 value, int8 minimum, int8 maximum, bool up);

// The toolkit's spin button counts in int. It gets the range clamped to int
// and, as position, the value clamped to int but kept one step inside the
// button's range while the value is inside its own, so that the arrow
// towards the limit works until the value reaches it. Within the int range
// these are the control's own range and value.
struct SpinButtonState {
    int minimum;
    int maximum;
    int position;
};
SpinButtonState spin_button_state(int8 value, int8 minimum, int8 maximum);

// How many characters the spin's text is made wide for: the longer of the
// minimum and maximum in decimal, plus 2.
int spin_text_chars(int8 minimum, int8 maximum);

// ---- Interval units -----------------------------------------------------------

struct IntervalUnit {
    int8 length;     // milliseconds
    uint4 text_id;   // its name in the "common" string section
};

// Milliseconds, seconds, minutes, hours, days, weeks.
const std::array<IntervalUnit, 6>& interval_units();

// Whether a unit of that length is offered between the minimum and the
// maximum interval.
bool unit_offered(int8 length, int8 minimum, int8 maximum);

// The units offered, shortest first.
std::vector<IntervalUnit> offered_units(int8 minimum, int8 maximum);

// An interval written as a count of one unit.
struct WholeUnits {
    int8 count;
    IntervalUnit unit;
};

// The interval in the longest offered unit from weeks down to seconds that
// divides it exactly (an interval of 0 therefore in the longest offered
// unit), else in milliseconds when they are offered; nullopt when no unit
// fits.
std::optional<WholeUnits> whole_units(int8 interval, int8 minimum, int8 maximum);

// The range of the interval control's number part.
struct NumberRange {
    int8 minimum;
    int8 maximum;
};
NumberRange interval_number_range(bool allow_negative, bool allow_zero);

// What the interval control shows for an interval: a number and the unit
// to select (none: leave the selection). nullopt: change nothing.
struct IntervalShown {
    int8 number;
    std::optional<IntervalUnit> unit;
};
std::optional<IntervalShown> show_interval(int8 interval, int8 minimum, int8 maximum, NumberRange number);

// ---- Clock face -----------------------------------------------------------------

// The 24-hour clock unless the request (1 or 2) leaves it to the user's
// time format, which then decides.
bool use_24_hour_clock(int hour_mode_request, bool user_prefers_24_hour);

// The hour field and the AM/PM choice (0 AM, 12 PM) showing an hour of the
// day on the 12-hour clock: 00:05 shows "12" and AM.
struct TwelveHour {
    int field;
    int half;
};
TwelveHour twelve_hour_face(int hour);
// The hour of the day read back from the face; a field of 12 counts as 0.
int hour_of_face(int field, int half);

// A field's number: its text in decimal, 0 when that is not a number, and
// clamped to the int range.
int read_time_field(std::string_view text);
// A value written into a field: clamped to 0 .. maximum, two digits.
std::string time_field_text(int value, int maximum);

// ---- Satellite-transmitter interval ---------------------------------------------

// The values to give to the fields for a text: its pieces between ":" from
// the right to the fields from the right, each read as strtol reads it; a
// field without a piece gets nullopt (keeps its value). field_count fields.
std::vector<std::optional<int4>> goes_field_values(std::string_view text, std::size_t field_count);
// "01:02:03": each value in two digits at least, joined by ":".
std::string goes_text(const std::vector<int8>& values);
// The values weighted from the right by 1, 60, 3600 and 86400, as a signed
// 32-bit count.
int4 goes_seconds(const std::vector<int8>& values);

// ---- The program's keys -------------------------------------------------------

// Whether a key press ends the program (gui/quit_key.h): Q, in either case
// (Caps Lock), with Control and no other modifier; Ctrl+Shift+Q and
// Ctrl+Alt+Q are other keys.
bool is_quit_key(int key_code, bool control, bool shift, bool alt);

} // namespace Tev::Gui
