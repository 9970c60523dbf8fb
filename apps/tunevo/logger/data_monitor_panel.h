// PanelDataMonitor: the "Data Monitor" page of a connected logger. It lists
// the tables the server knows for the logger and shows the newest record of
// the chosen one, polled once a second: record number, time stamp and one
// row a value. Writable values are edited in place (F2) and sent to the
// logger; a table other than public and status can be reset. A poll that
// fails for any but the tolerated reasons ends the connection.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "transport/scheduler.h"
#include "veyra/device/collect_area_poller.h"
#include "veyra/device/collect_areas.h"
#include "veyra/device/table_refresh.h"
#include "veyra/device/variables.h"
#include "veyra/harvex/broker_browser.h"
#include "veyra/harvex/table_data_manager.h"

#include <wx/panel.h>

class wxButton;
class wxGridEvent;
class wxListBox;
namespace Tev::Gui {
class MyGrid;
class MyLinkedHtmlWindow;
}

class PanelDataMonitor : public wxPanel,
                         public SchedulerClient,
                         public Veyra::Harvex::BrokerBrowser2Client,
                         public Veyra::Device::CollectArea::SettingsSetterClient,
                         public Veyra::Harvex::DataManagerAdviseClient,
                         public Veyra::Device::TableDefsRefresherClient,
                         public Veyra::Device::CollectAreaPollerClient,
                         public Veyra::Device::VariableSetterClient,
                         public Veyra::Device::TableResetterClient {
public:
    enum { id_tables = 6000, id_grid = 6001, id_hint = 6002, id_reset = 6003 };

    // Starts the broker browser on the server's network mapper; a missing
    // server or mapper is its SharedPtrException.
    PanelDataMonitor(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                     const StrUni& device_name, bool show_reset);
    ~PanelDataMonitor() override;

    void on_schedule_expired(uint4 schedule_id) override;

    // The brokers known at the start, and those that come later: the
    // logger's broker has its tables watched.
    void on_started(Veyra::Harvex::BrokerBrowser2* browser) override;
    void on_failure(Veyra::Harvex::BrokerBrowser2* browser, uint4 failure) override { (void)browser, (void)failure; }
    void on_brokers_changed() override;
    void on_broker_changed(const StrUni& broker) override;
    void on_table_described(const StrUni& broker, const StrUni& table) override { (void)broker, (void)table; }

    void on_complete(Veyra::Device::CollectArea::SettingsSetter* setter, uint4 outcome) override;
    void on_advise_ready(Veyra::Harvex::TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                         const Veyra::Harvex::RecordHandle& record) override;
    void on_advise_record(Veyra::Harvex::TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                          const Veyra::Harvex::records_type& records) override;
    void on_advise_failure(Veyra::Harvex::TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                           uint4 failure) override
    {
        (void)advisor, (void)broker, (void)table, (void)failure;
    }
    void on_complete(Veyra::Device::TableDefsRefresher* refresher, uint4 outcome) override;
    void on_complete(Veyra::Device::CollectAreaPoller* poller, uint4 outcome) override;
    void on_complete(Veyra::Device::VariableSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::TableResetter* resetter, uint4 outcome) override;

    // For tests.
    wxListBox* get_table_list() const { return tables; }
    Tev::Gui::MyGrid* get_grid() const { return grid; }
    Tev::Gui::MyLinkedHtmlWindow* get_hint() const { return hint; }
    wxButton* get_reset_button() const { return reset; }
    const StrUni& get_active_table() const { return active_table; }
    const StrUni& get_poll_area() const { return poll_area; }
    bool is_monitoring() const { return schedule_id != 0; }
    bool is_writing() const { return variable_setter.get() != nullptr; }
    // The one-second polls started so far.
    uint4 get_poll_count() const { return poll_count; }

private:
    void show_hint(const StrAsc& html);
    void choose_table(const StrUni& table);
    void on_table_selected(wxCommandEvent& event);
    void on_tables_focus(wxFocusEvent& event);
    void on_select_cell(wxGridEvent& event);
    void on_cell_changed(wxGridEvent& event);
    void on_editor_shown(wxGridEvent& event);
    void on_editor_hidden(wxGridEvent& event);
    void on_reset(wxCommandEvent& event);
    Veyra::ClientBase* mapper() const;

    DevPelgramLoggerHelpers::PageContext context;
    StrUni device_name;
    StrUni active_table;
    StrUni poll_area;
    Tev::SharedPtr<Veyra::Harvex::BrokerBrowser2> browser;
    Veyra::Harvex::BrokerInfoHandle watched_broker;
    Tev::SharedPtr<Veyra::Device::CollectArea::SettingsSetter> area_setter;
    Tev::SharedPtr<Veyra::Harvex::DataManager> data_manager;
    Tev::SharedPtr<Veyra::Device::TableDefsRefresher> refresher;
    Tev::SharedPtr<Veyra::Device::CollectAreaPoller> poller;
    Tev::SharedPtr<Veyra::Device::VariableSetter> variable_setter;
    Tev::SharedPtr<Veyra::Device::TableResetter> resetter;
    Tev::SharedPtr<Scheduler> scheduler;
    uint4 schedule_id = 0;
    uint4 poll_count = 0;
    bool editing = false;
    // The table definitions were asked for once; a list still empty then is empty.
    bool tables_refreshed = false;

    wxListBox* tables = nullptr;
    Tev::Gui::MyGrid* grid = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* hint = nullptr;
    wxButton* reset = nullptr;
};
