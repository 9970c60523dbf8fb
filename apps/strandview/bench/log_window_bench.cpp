// Rate of Strandview's log window: 5000 lines of growing length (a wider line
// every 25, a line of two lines every 100) written live, then the same
// written while paused and shown by the resume, against appending the same
// rows to a plain wxGrid without any sizing, in one run and one window.
// Every time includes drawing the final window.
#include "apps/strandview/limits.h"
#include "apps/strandview/main_frame.h"
#include "platform/registry.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/temp_dir.h"

#include <wx/app.h>
#include <wx/grid.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <iostream>
#include <locale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const int count = 5000;
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    {
        Tev::Testing::TempDir dir;
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        std::vector<wxString> lines;
        for (int n = 0; n < count; ++n) {
            std::string line = "router 4094: node " + std::to_string(n) + " answered " + std::string(n / 25, '.');
            if (n % 100 == 99)
                line += "\nsecond line";
            lines.push_back(wxString::FromUTF8(line));
        }

        Strandview::Limits limits;
        Strandview::MyFrame::Services services;
        services.logins.bind(new Tev::LoginManager("Harvex", "4.7"));
        services.config.bind(new Strandview::AppConfig((dir / "sv").string().c_str(), services.logins));
        services.limits = &limits;
        auto* frame = new Strandview::MyFrame(services, "bench", wxPoint(0, 0), wxSize(880, 560));
        frame->Show();
        auto* peer_frame = new wxFrame(nullptr, wxID_ANY, "plain grid", wxPoint(0, 0), wxSize(300, 560));
        auto* grid = new wxGrid(peer_frame, wxID_ANY);
        grid->CreateGrid(0, 1);
        peer_frame->Show();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();

        double live = Tev::Testing::time_shown(frame, [&] {
            for (const wxString& line : lines)
                frame->log(line);
        });
        frame->clear_log();
        wxCommandEvent pause(wxEVT_CHECKBOX, Strandview::MyFrame::id_pause);
        double resumed = Tev::Testing::time_shown(frame, [&] {
            pause.SetInt(1);
            frame->FindWindow(Strandview::MyFrame::id_pause)->GetEventHandler()->ProcessEvent(pause);
            for (const wxString& line : lines)
                frame->log(line);
            pause.SetInt(0);
            frame->FindWindow(Strandview::MyFrame::id_pause)->GetEventHandler()->ProcessEvent(pause);
        });
        double peer = Tev::Testing::time_shown(peer_frame, [&] {
            for (const wxString& line : lines) {
                grid->BeginBatch();
                grid->AppendRows(1);
                grid->SetCellValue(grid->GetNumberRows() - 1, 0, line);
                grid->MakeCellVisible(grid->GetNumberRows() - 1, 0);
                grid->EndBatch();
            }
        });

        std::cout.imbue(std::locale::classic());
        std::cout << std::fixed << std::setprecision(0) << "log window (" << count << " lines): live "
                  << count / live << " lines/s, paused and resumed " << count / resumed
                  << " lines/s, plain wxGrid " << count / peer << " lines/s; ratio live " << std::setprecision(2)
                  << peer / live << ", resumed " << peer / resumed << " (load " << Tev::Testing::load_average()
                  << ")\n";
        frame->Destroy();
        peer_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        Tev::Platform::Testing::set_registry_folder("");
    }
    return 0;
}
