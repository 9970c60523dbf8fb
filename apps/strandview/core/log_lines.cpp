/*
 * Prepares log lines for the screen and for the log file. LogKeeper::add decides for each line
 * whether it is shown now or held while the log is paused, and resume hands the held lines back;
 * both feed the same record of the longest message, which tells when the view must be resized.
 * wrapped_line_count works out a message's height from widths the caller measures, and
 * log_file_line writes one record of two quoted fields.
 */
#include "apps/strandview/core/log_lines.h"

namespace Strandview {

StrAsc log_time_text(const Tev::ZirDate& time)
{
    StrAsc text;
    time.format(text, "%H:%M:%S.%3");
    return text;
}

StrAsc log_date_text(const Tev::ZirDate& time)
{
    StrAsc text;
    time.format(text, "%Y-%m-%d");
    return text;
}

// Gives the number of lines the message takes at this width, or nothing when adding up words
// cannot tell. The width of the whole text is asked for only where the sum of the words leaves
// doubt.
std::optional<std::size_t> wrapped_line_count(std::string_view message, int width,
                                              const std::function<int()>& whole_width,
                                              const std::function<int(std::string_view)>& word_width)
{
    if (message.empty() || message.find_first_of("\t\r\n") != std::string_view::npos)
        return std::nullopt;
    auto whole_or_none = [&]() -> std::optional<std::size_t> {
        if (whole_width() <= width)
            return 1;
        return std::nullopt;
    };
    if (message.front() == ' ' || message.back() == ' ' || message.find("  ") != std::string_view::npos)
        return whole_or_none();
    std::vector<int> words;
    int sum = 0;
    for (std::size_t start = 0; start < message.size();) {
        std::size_t end = message.find(' ', start);
        end = end == std::string_view::npos ? message.size() : end + 1;
        words.push_back(word_width(message.substr(start, end - start)));
        // A word that fills the width by itself may be broken inside, which the count below does
        // not follow.
        if (words.back() >= width)
            return whole_or_none();
        sum += words.back();
        start = end;
    }
    // Words measured one by one need not add up to the width of the whole text, so each is allowed
    // 2 pixels and the sum 4 more. With a width of 100 and words of 40, 40 and 30, the sum is 110
    // and the doubt 10, so the whole text is measured; if it does not fit, the loop gives 2 lines.
    const int doubt = 2 * int(words.size()) + 4;
    if (sum + doubt <= width || (sum - doubt <= width && whole_width() <= width))
        return 1;
    std::size_t lines = 0;
    int line_width = 0;
    for (int word : words) {
        if (line_width > 0 && line_width + word < width) {
            line_width += word;
        } else {
            ++lines;
            line_width = word;
        }
    }
    return lines;
}

// Counts characters, not pixels, and answers true only for a message longer than every one noted
// since the last clear.
bool LogKeeper::note_width(const StrUni& message)
{
    if (message.length() <= widest_log_message)
        return false;
    widest_log_message = message.length();
    return true;
}

LogKeeper::Placement LogKeeper::add(const LogLine& line, std::size_t rows)
{
    Placement placement;
    if (paused) {
        pending_log.push_back(line);
        // Drops the oldest lines first, so a long pause keeps the latest ones.
        while (pending_log.size() > pause_limit)
            pending_log.pop_front();
        return placement;
    }
    placement.show = true;
    if (rows > row_limit) {
        placement.clear_first = true;
        // Must come before note_width: it resets the longest length, so the first line after
        // clearing is measured afresh.
        clear();
    }
    bool line_feed = line.message.find(u"\n") < line.message.length();
    // Called on its own line because inside the "or" below it would be skipped for a message with
    // a line feed, and its length would go unrecorded.
    bool wider = note_width(line.message);
    placement.resize = line_feed || wider;
    return placement;
}

void LogKeeper::clear()
{
    pending_log.clear();
    widest_log_message = 0;
}

// Returns the held lines oldest first and forgets them, so the caller has to show them. Their
// lengths are noted here because add returned before doing so.
std::vector<LogLine> LogKeeper::resume()
{
    paused = false;
    std::vector<LogLine> lines(pending_log.begin(), pending_log.end());
    pending_log.clear();
    for (const LogLine& line : lines)
        note_width(line.message);
    return lines;
}

namespace {

// Doubles each quote inside the text, as CSV does: say "hi" becomes "say ""hi""". Commas and line
// feeds stay as they are within the quotes.
void append_quoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string log_file_line(const StrAsc& date_text, const StrAsc& time_text, const StrUni& message)
{
    std::string line;
    std::string when(date_text.c_str(), date_text.length());
    if (!when.empty())
        when += ' ';
    when.append(time_text.c_str(), time_text.length());
    append_quoted(line, when);
    line += ',';
    StrAsc utf8 = message.to_utf8();
    append_quoted(line, std::string(utf8.c_str(), utf8.length()));
    line += '\n';
    return line;
}

} // namespace Strandview
