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
        while (pending_log.size() > pause_limit)
            pending_log.pop_front();
        return placement;
    }
    placement.show = true;
    if (rows > row_limit) {
        placement.clear_first = true;
        clear();
    }
    bool line_feed = line.message.find(u"\n") < line.message.length();
    bool wider = note_width(line.message);
    placement.resize = line_feed || wider;
    return placement;
}

void LogKeeper::clear()
{
    pending_log.clear();
    widest_log_message = 0;
}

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
