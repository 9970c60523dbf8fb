// A window's widgets as text, a line each, for start-up benchmarks: what a
// program's first window is made of (written by the first_window_widgets
// preload) and what the toolkit alone is given to make again
// (widget_replica), so that a start can be set beside the toolkit making the
// same widgets with no program behind them. A line:
//   <depth> <kind> <x> <y> <width> <height> <shown> <style> <a> <b> "<text>"...
// depth 0 is the window itself, each child one deeper than its parent; style
// is the toolkit's window style; a and b hold what the kind needs (a check
// box's state, a list's item count); the texts are labels and items, escaped
// with \" \\ and \n.
#pragma once

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Tev::Testing {

struct WidgetLine {
    int depth = 0;
    std::string kind;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool shown = true;
    long style = 0;
    int a = 0;
    int b = 0;
    std::vector<std::string> texts;
};

inline void write_widget_line(std::ostream& out, const WidgetLine& line)
{
    out << line.depth << ' ' << line.kind << ' ' << line.x << ' ' << line.y << ' ' << line.width << ' '
        << line.height << ' ' << (line.shown ? 1 : 0) << ' ' << line.style << ' ' << line.a << ' ' << line.b;
    for (const std::string& text : line.texts) {
        out << " \"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                out << '\\' << c;
            else if (c == '\n')
                out << "\\n";
            else
                out << c;
        }
        out << '"';
    }
    out << '\n';
}

// The lines of a description, one window's; false, with the number of the first line that
// does not read, when one does not.
inline bool read_widget_lines(std::istream& in, std::vector<WidgetLine>& lines, int& bad_line)
{
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty())
            continue;
        std::istringstream fields(text);
        WidgetLine line;
        int shown = 0;
        if (!(fields >> line.depth >> line.kind >> line.x >> line.y >> line.width >> line.height >> shown >> line.style
                     >> line.a >> line.b)
            || line.depth < 0) {
            bad_line = number;
            return false;
        }
        line.shown = shown != 0;
        fields >> std::ws;
        while (fields.peek() == '"') {
            fields.get();
            std::string value;
            bool closed = false;
            for (int c = fields.get(); c != EOF; c = fields.get()) {
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    const int next = fields.get();
                    if (next == EOF)
                        break;
                    value += next == 'n' ? '\n' : char(next);
                } else {
                    value += char(c);
                }
            }
            if (!closed) {
                bad_line = number;
                return false;
            }
            line.texts.push_back(value);
            fields >> std::ws;
        }
        if (!fields.eof() || (lines.empty() ? line.depth != 0 : line.depth == 0 || line.depth > lines.back().depth + 1)) {
            bad_line = number;
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

} // namespace Tev::Testing
