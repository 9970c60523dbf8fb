// Feed rate of the terminal screen: 10 MB of device output in 80-character
// lines, handed over in 1 KB reads as a serial port delivers them, through
// TerminalControlBase::receive_bytes with its paint throttle, against
// appending the same reads to a plain multi-line wxTextCtrl, in one run and
// one window each. Both times include drawing the final screen.
#include "gui/terminal_control.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <locale>
#include <string>

int main(int argc, char** argv)
{
    std::size_t total = 10 * 1000 * 1000;
    std::size_t read_size = 1024;
    if (argc > 1)
        total = std::strtoul(argv[1], nullptr, 10);
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    {
        // The device's output: numbered lines of 79 characters and a line feed.
        std::string output;
        output.reserve(total + 80);
        for (int n = 0; output.size() < total; ++n) {
            std::string line = "line " + std::to_string(n) + " ";
            line.resize(79, char('a' + n % 26));
            output += line + "\n";
        }

        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
        auto* terminal = new Tev::Gui::TerminalControlBase(frame, wxID_ANY);
        auto* text = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(terminal, 1, wxEXPAND);
        row->Add(text, 1, wxEXPAND);
        frame->SetSizer(row);
        frame->Show();
        frame->Layout();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();

        double ours = Tev::Testing::time_shown(terminal, [&] {
            for (std::size_t at = 0; at < output.size(); at += read_size)
                terminal->receive_bytes(output.data() + at, std::min(read_size, output.size() - at));
        });
        double peer = Tev::Testing::time_shown(text, [&] {
            for (std::size_t at = 0; at < output.size(); at += read_size) {
                std::size_t count = std::min(read_size, output.size() - at);
                text->AppendText(wxString(output.data() + at, wxConvISO8859_1, count));
            }
        });

        double megabytes = output.size() / 1e6;
        std::cout.imbue(std::locale::classic());
        std::cout << std::fixed << std::setprecision(2) << "terminal feed (" << megabytes << " MB in "
                  << read_size << "-byte reads): " << megabytes / ours << " MB/s, plain wxTextCtrl "
                  << megabytes / peer << " MB/s, ratio " << peer / ours << " (renders "
                  << terminal->get_render_count() << ", load " << Tev::Testing::load_average() << ")\n";
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    return 0;
}
