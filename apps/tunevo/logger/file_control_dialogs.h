// The dialogs of the file control page: the progress dialog that runs a
// list of file operations (DlgFileControl, a window over the core's queue),
// the question before fetched files overwrite local ones, and the options of
// Run Options and Stop.
#pragma once

#include "apps/tunevo/logger/core/file_operations.h"
#include "gui/core/progress_model.h"

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxGauge;
class wxRadioBox;
class wxTextCtrl;

class DlgFileControl : public wxDialog, public PanelFileControlHelpers::QueueView {
public:
    enum { id_log = 11671, id_gauge = 11672 };

    DlgFileControl(wxWindow* parent, const StrUni& device_name, const PanelFileControlHelpers::operation_list& operations);
    // Runs the list in the dialog until the user closes it; wxID_CANCEL at
    // once, without a window, for an empty list. Closing it while an
    // operation runs abandons the rest.
    static int run(wxWindow* parent, const StrUni& device_name, const PanelFileControlHelpers::operation_list& operations);

    // QueueView: the operations report to the queue, which runs the list and
    // shows it here.
    void show_queue(const StrAsc& log, uint4 range, uint4 value, bool ended) override;

    const PanelFileControlHelpers::FileOperationQueue& get_queue() const { return queue; }
    const Tev::Gui::ProgressModel& get_progress() const { return progress; }
    wxTextCtrl* get_log() const { return log; }
    wxGauge* get_gauge() const { return gauge; }
    wxButton* get_button() const { return button; }

private:
    void on_button(wxCommandEvent& event);

    Tev::Gui::ProgressModel progress;
    PanelFileControlHelpers::FileOperationQueue queue;
    wxTextCtrl* log;
    wxGauge* gauge;
    wxButton* button;
};

// Lists the files already in the destination, each checked: an unchecked
// one is left alone.
class DlgConfirmOverwrite : public wxDialog {
public:
    enum { id_list = 11679 };
    DlgConfirmOverwrite(wxWindow* parent, const PanelFileControlHelpers::files_type& existing, const StrAsc& destination);
    const std::vector<bool>& get_flags() const { return flags; }
    wxCheckListBox* get_list() const { return list; }

private:
    void on_toggle(wxCommandEvent& event);

    std::vector<bool> flags;
    wxCheckListBox* list;
};

class DlgRunOptions : public wxDialog {
public:
    enum { id_run_now = 11676, id_power_up = 11677, id_tables = 11678 };
    DlgRunOptions(wxWindow* parent, const PanelFileControlHelpers::file_type& file);
    // The decision table's operations for the file and the boxes.
    void make_operations(PanelFileControlHelpers::operations_type& operations) const;

    wxCheckBox* get_run_now() const { return run_now; }
    wxCheckBox* get_power_up() const { return power_up; }
    wxRadioBox* get_tables() const { return tables; }

private:
    PanelFileControlHelpers::file_type file;
    wxCheckBox* run_now;
    wxRadioBox* tables;
    wxCheckBox* power_up;
};

class DlgStopProgramOptions : public wxDialog {
public:
    enum { id_data = 11674, id_clear_power_up = 11675 };
    explicit DlgStopProgramOptions(wxWindow* parent);
    PanelFileControlHelpers::operations_type make_operations() const;

    bool delete_data = false;
    bool clear_run_on_power_up = true;
    wxRadioBox* get_data() const { return data; }
    wxCheckBox* get_clear_power_up() const { return clear_power_up; }

private:
    void on_data_choice(wxCommandEvent& event);
    void on_clear_power_up(wxCommandEvent& event);

    wxRadioBox* data;
    wxCheckBox* clear_power_up;
};
