// PanelDataCollect: the "Data Collection" page of a connected logger. It
// lists the logger's tables (the server's collect areas of kind 2), lets the
// user choose tables, a destination folder, a file format and how much data
// to collect, collects each chosen table into its own data file
// (TableStatus) and shows each one's progress in a grid row; View and
// View Destination Directory hand the file or the folder to the desktop.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/core/table_status.h"
#include "veyra/device/program_stats.h"

#include <wx/panel.h>

#include <deque>
#include <memory>

class wxGrid;
class wxTextCtrl;
class wxButton;
namespace Tev::Gui {
class DateTimeInputControl;
class MyChoice;
class MySpinCtrl;
class MyIntervalCtrl;
}

class PanelDataCollect : public wxPanel, public Veyra::Device::CollectAreasEnumeratorClient {
public:
    enum {
        id_destination = 12500,
        id_browse,
        id_mode,
        id_format,
        id_begin,
        id_end,
        id_interval,
        id_count,
        id_grid,
        id_start,
        id_view,
        id_view_destination,
    };

    PanelDataCollect(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                     const StrUni& device_name);
    ~PanelDataCollect() override;

    void on_area_added(Veyra::Device::CollectAreasEnumerator* enumerator, const StrUni& name, uint4 type,
                       uint4 value) override;
    void on_area_deleted(Veyra::Device::CollectAreasEnumerator* enumerator, const StrUni& name) override;
    void on_failure(Veyra::Device::CollectAreasEnumerator* enumerator, uint4 outcome) override;

    // A table stopped or failed (none: after a cancel).
    void on_collection_ended(std::size_t row);

    // For tests: the grid, the start button and the texts of a row.
    wxGrid* get_grid() const { return grid; }
    wxButton* get_start_button() const { return start_button; }
    std::size_t get_table_count() const { return tables.size(); }
    bool is_collecting() const;
    // The program that opens files and folders (the desktop's opener).
    static void set_opener(const std::string& program);
    static const std::string& get_opener();

private:
    class Row;

    PanelDataCollectHelpers::CollectParameters read_parameters() const;
    void show_mode_rows();
    void update_start();
    void set_controls_enabled(bool enabled);
    void save_settings();
    StrUni station_name() const;
    void open_with_desktop(const StrAsc& path);

    void on_start(wxCommandEvent& event);
    void on_browse(wxCommandEvent& event);
    void on_view(wxCommandEvent& event);
    void on_view_destination(wxCommandEvent& event);
    void on_cell_click(class wxGridEvent& event);

    DevPelgramLoggerHelpers::PageContext context;
    StrUni device_name;
    Tev::SharedPtr<Veyra::Device::CollectAreasEnumerator> enumerator;
    std::deque<std::unique_ptr<Row>> tables;

    wxTextCtrl* destination = nullptr;
    wxButton* browse = nullptr;
    Tev::Gui::MyChoice* format = nullptr;
    Tev::Gui::MyChoice* mode = nullptr;
    Tev::Gui::DateTimeInputControl* begin = nullptr;
    Tev::Gui::DateTimeInputControl* end = nullptr;
    Tev::Gui::MyIntervalCtrl* interval = nullptr;
    Tev::Gui::MySpinCtrl* count = nullptr;
    wxWindow* mode_rows[4][2] = {};
    wxGrid* grid = nullptr;
    wxButton* start_button = nullptr;
    wxButton* view_button = nullptr;
    wxButton* view_destination = nullptr;
};
