// The "Manage OS" page of the current-series loggers: the report of the
// logger's operating systems and the versions on offer, and the run of an
// update with its gauges and log. The rules are the page's model
// (apps/tunevo/manage_os/page_model.h); this window only shows them and
// hands the model its steps.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/manage_os/operations/logger_operations.h"
#include "apps/tunevo/manage_os/operations/service_operations.h"
#include "apps/tunevo/manage_os/os_device.h"
#include "apps/tunevo/manage_os/page_model.h"
#include "apps/tunevo/server/server.h"
#include "gui/core/progress_model.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <wx/panel.h>

#include <memory>

class wxGauge;
class wxNotebook;
class wxStaticText;
class wxBoxSizer;

namespace Tev::Gui {
class MyButton;
class MyCheckBox;
class MyHtmlWindow;
class MyTextCtrl;
} // namespace Tev::Gui

namespace DevKvu {

struct ManageOsContext {
    ManageOsHelpers::ManageOsDevice& device;
    wxNotebook* notebook;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;   // the in-process server; the update's logger steps use it
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
};

class PanelManageOs : public wxPanel,
                      public Tev::Tunevo::SettingsManagerClient,
                      public ManageOsHelpers::PageView,
                      public ManageOsHelpers::OperationFactory {
public:
    // An empty settings manager throws Tev::SharedPtrException.
    PanelManageOs(wxWindow* parent, const ManageOsContext& context);
    ~PanelManageOs() override;

    void start_check();
    void start_update();

    // The settings are read: the check starts by itself when the option
    // "auto-os-updates" is on.
    void on_started(Tev::Tunevo::SettingsManager* manager) override;

    // PageView
    void show_page(const Tev::StrAsc& html) override;
    void append_log(const Tev::StrAsc& text, const Tev::StrAsc& first_line) override;
    void clear_log() override;
    void show_gauges(const ManageOsHelpers::Gauges& gauges) override;
    void enable_buttons(bool check, bool update) override;
    void show_progress_area() override;
    bool mark_tab(bool update_offered) override;
    void remove_other_pages() override;
    void show_summary(const Tev::SharedPtr<Tev::Html::Document>& summary) override;

    // OperationFactory
    Tev::SharedPtr<ManageOsHelpers::OperationBase> make_check(ManageOsHelpers::OperationHost& host,
                                                              const ManageOsHelpers::OsRecord& record) override;
    Tev::SharedPtr<ManageOsHelpers::OperationBase> make_change_log(
        ManageOsHelpers::OperationHost& host, const Tev::SharedPtr<ManageOsHelpers::OsState>& state,
        const Tev::SharedPtr<Tev::Json::Object>& version) override;
    Tev::SharedPtr<ManageOsHelpers::OperationBase> make_step(ManageOsHelpers::OperationHost& host,
                                                             const ManageOsHelpers::UpdateStep& step) override;

    ManageOsHelpers::PageModel& get_model() { return *model; }
    // The operations report to the page's model, which runs them; these are
    // the panel's entries to the same steps.
    void on_operation_complete(ManageOsHelpers::OperationBase* operation, bool succeeded)
    {
        model->on_operation_complete(operation, succeeded);
    }
    void render_report() { model->render_report(); }
    Tev::Gui::MyHtmlWindow* get_html() const { return html; }
    Tev::Gui::MyButton* get_update() const { return update; }
    Tev::Gui::MyButton* get_check() const { return check; }
    Tev::Gui::MyCheckBox* get_auto_check() const { return auto_check; }
    Tev::Gui::MyCheckBox* get_show_all() const { return show_all; }
    Tev::Gui::MyTextCtrl* get_log() const { return log; }
    wxGauge* get_overall() const { return overall; }
    wxGauge* get_operation() const { return operation; }
    wxStaticText* get_operation_label() const { return operation_label; }
    bool progress_shown() const;
    // The text of the page the window shows now (tests).
    const Tev::StrAsc& get_page_source() const { return page_source; }

    // The update steps' access, made when an update starts; tests shorten
    // its waits.
    ManageOsHelpers::LoggerAccess logger_access();
    ManageOsHelpers::ServiceAccess service_access();
    uint4 daughter_timeout_ms = 30 * 60 * 1000;

private:
    ManageOsContext context;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    std::unique_ptr<ManageOsHelpers::PageModel> model;
    Tev::Gui::MyHtmlWindow* html = nullptr;
    wxBoxSizer* progress_row = nullptr;
    wxGauge* overall = nullptr;
    wxGauge* operation = nullptr;
    // What the gauges draw: the run's steps and the step under way.
    Tev::Gui::ProgressModel overall_progress{false};
    Tev::Gui::ProgressModel operation_progress{false};
    wxStaticText* operation_label = nullptr;
    Tev::Gui::MyTextCtrl* log = nullptr;
    Tev::Gui::MyButton* update = nullptr;
    Tev::Gui::MyButton* check = nullptr;
    Tev::Gui::MyCheckBox* auto_check = nullptr;
    Tev::Gui::MyCheckBox* show_all = nullptr;
    Tev::StrAsc page_source;
};

} // namespace DevKvu
