// Page 4 of the data recovery wizard: lists the logger's tables (leaving
// out Public and Status), asks for each table's definition, then collects
// every record of each table, one after another, into a TOA5 file per table
// in the chosen folder. Next stays off until the last table has ended; a
// failed definition or table is shown on its row and the others go on.
//
// A table is written to a private file beside its data file, which takes
// the data file's name only once the table is whole: a table that fails,
// stalls (no record for collection_stall_timeout, on the host's timer
// service) or is stopped leaves an earlier file of that name as it was, and
// what it collected goes to "<name>-incomplete.dat", which its row then
// names.
#pragma once

#include "foundation/one_shot.h"
#include "veyra/broker/table_clients.h"
#include "veyra/device/logger_query.h"
#include "veyra/device/program_stats.h"

#include <wx/wizard.h>

#include <deque>
#include <map>

class DataRecoveryWizard;
class wxButton;
class wxGridEvent;
class wxStaticText;
namespace Tev::Gui {
class MyGrid;
}

namespace DataRecoveryWizardHelpers {

class data_collection_page : public wxWizardPage,
                             public Veyra::Device::CollectAreasEnumeratorClient,
                             public Veyra::Device::LoggerQueryFileClient,
                             public Veyra::Broker::TableDefsGetterClient,
                             public OneShotClient {
public:
    enum { id_grid = 9210, id_view = 9211, id_folder = 9212 };
    enum { column_table = 0, column_progress = 1, column_file = 2 };

    explicit data_collection_page(DataRecoveryWizard* wizard);
    ~data_collection_page() override;
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    void on_area_added(Veyra::Device::CollectAreasEnumerator* enumerator, const StrUni& name, uint4 value1,
                       uint4 value2) override;
    void on_started(Veyra::Device::CollectAreasEnumerator* enumerator) override;
    void on_failure(Veyra::Device::CollectAreasEnumerator* enumerator, uint4 outcome) override;
    void on_complete(Veyra::Broker::TableDefsGetter* getter, uint4 outcome,
                     Veyra::Broker::TableDescHandle table) override;
    void on_status(Veyra::Device::LoggerQueryFile* query, uint4 status, uint4 record_count, uint4 value1,
                   uint4 value2) override;
    void on_complete(Veyra::Device::LoggerQueryFile* query, uint4 outcome) override;
    // The stall time-out of the table being collected.
    void on_one_shot_fired(uint4 id) override;

    Tev::Gui::MyGrid* get_grid() const { return grid; }
    wxButton* get_view_button() const { return view; }
    wxButton* get_folder_button() const { return folder; }
    wxStaticText* get_status() const { return status; }
    // Whether tables are being listed, defined or collected.
    bool is_working() const;
    // Stops the listing and the collection (the wizard's Cancel).
    void stop();

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_cell_selected(wxGridEvent& event);
    void on_view(wxCommandEvent& event);
    void on_folder(wxCommandEvent& event);
    void start_collection();
    // The row of a query, or -1.
    int row_of(const Veyra::Device::LoggerQueryFile* query) const;
    void start_query(std::size_t row);
    void stop_all();
    // A table that did not end: the row says why, what it collected is kept
    // under the incomplete name (none: its private file goes).
    void end_incomplete(std::size_t row, const StrAsc& reason);
    void arm_stall();
    void disarm_stall();
    void show_status(const wxString& text);
    double size_of(const StrUni& table) const;

    DataRecoveryWizard* wizard;
    Tev::Gui::MyGrid* grid = nullptr;
    wxButton* view = nullptr;
    wxButton* folder = nullptr;
    wxStaticText* status = nullptr;
    Tev::SharedPtr<Veyra::Device::CollectAreasEnumerator> enumerator;
    std::deque<Tev::SharedPtr<Veyra::Device::LoggerQueryFile>> queries;
    // Each row's private file while its table is collected; empty once named.
    std::deque<StrAsc> parts;
    Tev::SharedPtr<OneShot> timer;
    uint4 stall_timer = 0;
    uint4 records_seen = 0;   // of the table being collected, at the last report
    struct Definition {
        Tev::SharedPtr<Veyra::Broker::TableDefsGetter> getter;
        StrUni table;
    };
    std::deque<Definition> definitions;
    struct NoCase {
        bool operator()(const StrUni& a, const StrUni& b) const { return a.compare(b, false) < 0; }
    };
    std::map<StrUni, double, NoCase> table_sizes;
    bool listing = false;
    bool collecting = false;
    int selected_row = 0;
};

} // namespace DataRecoveryWizardHelpers
