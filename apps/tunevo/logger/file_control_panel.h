// PanelFileControl: the "File Control" page of a connected logger. It lists
// the logger's drives and the files of the chosen drive (FileLister) with
// the program statistics (ProgramStatsGetter), sorts the files by the column
// clicked (the order kept per model), keeps the rows in the order the user
// selected them, and turns each command (Send, Format, Refresh, Retrieve,
// Run Options, Delete, Stop, and View from the pop-up menu) into a list of
// operations that DlgFileControl runs. The rules live in the core's
// file_control_rules.h and file_commands.h.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/core/file_operations.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_stats.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxTextCtrl;
class wxFileDialog;
class wxDirDialog;
class TevTabChangeEvent;

class PanelFileControl : public wxPanel,
                         public Veyra::Device::FileListerClient,
                         public Veyra::Device::ProgramStatsGetterClient {
public:
    enum {
        id_drives = 11660,
        id_files = 11661,
        id_stats = 11662,
        id_send = 11663,
        id_format = 11664,
        id_refresh = 11665,
        id_retrieve = 11666,
        id_run_options = 11667,
        id_delete = 11668,
        id_stop = 11669,
        id_view = 11670,
    };

    PanelFileControl(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context, const StrUni& device_name);
    ~PanelFileControl() override;

    // The listing's and the statistics' results, each client's completion
    // handed to the panel's handler for it.
    void on_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                     const Veyra::Device::FileListerHelpers::files_type& files) override
    {
        on_files_listed(lister, outcome, files);
    }
    void on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override
    {
        on_stats_received(getter, outcome, stats);
    }
    void on_files_listed(Veyra::Device::FileLister* lister, uint4 outcome,
                         const Veyra::Device::FileListerHelpers::files_type& files);
    void on_stats_received(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                           const Veyra::Device::program_stats_type& stats);

    // A new listing and statistics request unless one is pending.
    void refresh();

    // For tests.
    wxListCtrl* get_drive_list() const { return drive_list; }
    wxListCtrl* get_file_list() const { return file_list; }
    wxTextCtrl* get_stats_text() const { return stats_text; }
    wxButton* get_button(int id) const;
    wxMenu* get_menu() const { return menu; }
    const PanelFileControlHelpers::files_type& get_selected_files() const { return selected_files; }
    const PanelFileControlHelpers::files_type& get_shown_files() const { return shown_files; }
    bool is_busy() const { return lister || stats_getter; }
    int4 get_drive_index() const { return drive_index; }
    // The program that opens fetched files (the desktop's opener).
    static void set_opener(const std::string& program);
    // How the files chosen in Send's dialog are read (its paths by default).
    static void set_send_paths_reader(std::function<wxArrayString(wxFileDialog&)> reader);
    // How the folder chosen in Retrieve's dialog is read (its path by default).
    static void set_destination_reader(std::function<wxString(wxDirDialog&)> reader);

private:
    void start_requests();
    int4 sort_order() const;
    void set_sort_order(int4 order);
    void fill_file_list();
    void write_headers();
    void update_buttons();
    PanelFileControlHelpers::OperationServices services() const;
    void run_operations(const PanelFileControlHelpers::operations_type& operations);

    void on_tab_change(TevTabChangeEvent& event);
    void on_drive_selected(wxListEvent& event);
    void on_drive_deselected(wxListEvent& event);
    void on_file_selected(wxListEvent& event);
    void on_file_deselected(wxListEvent& event);
    void on_column_click(wxListEvent& event);
    void on_file_right_click(wxListEvent& event);
    void on_refresh(wxCommandEvent& event);
    void on_send(wxCommandEvent& event);
    void on_format(wxCommandEvent& event);
    void on_retrieve(wxCommandEvent& event);
    void on_run_options(wxCommandEvent& event);
    void on_delete(wxCommandEvent& event);
    void on_stop(wxCommandEvent& event);
    void on_view(wxCommandEvent& event);

    DevPelgramLoggerHelpers::PageContext context;
    StrUni device_name;
    Tev::SharedPtr<Veyra::Device::FileLister> lister;
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> stats_getter;
    PanelFileControlHelpers::Listing listing;
    PanelFileControlHelpers::files_type shown_files;
    PanelFileControlHelpers::files_type selected_files;
    int4 drive_index = -1;

    wxListCtrl* drive_list = nullptr;
    wxListCtrl* file_list = nullptr;
    wxTextCtrl* stats_text = nullptr;
    wxButton* buttons[7] = {};
    wxMenu* menu = nullptr;
};
