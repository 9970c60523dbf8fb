// The log window's rules without the toolkit: the time text of a line, the
// cap on the rows shown and on the lines held while paused, when the rows
// need sizing again, and the saved log file.
#pragma once

#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Strandview {

struct LogLine {
    StrAsc time_text;
    StrUni message;
    // "YYYY-MM-DD", for the saved log: the window shows the time only.
    StrAsc date_text;
};

// "HH:MM:SS.mmm".
StrAsc log_time_text(const Tev::ZirDate& time);
// "YYYY-MM-DD".
StrAsc log_date_text(const Tev::ZirDate& time);

// What the log window shows and holds back. The window adds a row for each
// line that add answers with show, after clearing its rows when clear_first
// says so, and sizes its rows and column again when resize says so.
class LogKeeper {
public:
    // More rows than this empty the window before the next line; more
    // waiting lines than this drop the oldest.
    static constexpr std::size_t row_limit = 5000;
    static constexpr std::size_t pause_limit = 5000;

    struct Placement {
        bool show = false;          // false: held back (paused)
        bool clear_first = false;   // the rows go before this one is added
        bool resize = false;        // a line feed, or wider than every line before
    };

    // A new line while the window holds rows lines.
    Placement add(const LogLine& line, std::size_t rows);
    // The window was emptied.
    void clear();

    void pause() { paused = true; }
    bool is_paused() const { return paused; }
    // Ends the pause: the held lines, oldest first, for the window to append
    // (no row limit applies to them); the widest length takes them in.
    std::vector<LogLine> resume();
    const std::deque<LogLine>& waiting() const { return pending_log; }
    std::size_t widest() const { return widest_log_message; }

private:
    bool note_width(const StrUni& message);

    std::deque<LogLine> pending_log;
    std::size_t widest_log_message = 0;
    bool paused = false;
};

// The lines a message (UTF-8) takes in the log's column of `width` pixels,
// broken as the grid's wrapping renderer breaks it: whole when its width
// (`whole_width`) is no more than the column's, else word by word, each word
// with the space after it measured on its own (`word_width`) and added to
// the line while the line stays narrower than the column. The whole message
// is measured only when its words' widths leave in doubt whether it fits
// (each measure may round by a pixel). Without a value where only the
// renderer can tell: an empty message, a tab or a line end, spaces side by
// side or at an end, or a word as wide as the column.
std::optional<std::size_t> wrapped_line_count(std::string_view message, int width,
                                              const std::function<int()>& whole_width,
                                              const std::function<int(std::string_view)>& word_width);

// One line of a saved log (UTF-8): "date time","message" and a line feed
// (a log may run over midnight and is read days later), with a quote inside
// either text doubled so the file stays comma-separated text. Without a date
// the time stands alone.
std::string log_file_line(const StrAsc& date_text, const StrAsc& time_text, const StrUni& message);

} // namespace Strandview
