// The base of every row of the settings editor: one component of a device
// setting (or a whole setting) shown as a caption, a status text and the
// controls of its kind. The editor writes the component's value into its
// controls, hands the user's input back to the component and turns the
// component's refusals into a red message beside the caption; it never
// checks a value itself.
//
// The owner (the editor panel, or a dialog over one level of a repeating
// setting) creates the editors, places them on a page and is told of focus
// and changes through SettingsEditorBase.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/settings_editor/core/enable_expression.h"
#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/settings/setting.h"

#include <wx/event.h>

#include <exception>
#include <initializer_list>

class wxDialog;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace PanelSettingsEditor2 {

class CompEditorBase;

// What an editor reports to, and asks of, its owner.
class SettingsEditorBase {
public:
    virtual ~SettingsEditorBase() = default;

    // The help text for the focused row: an HTML page, or a file's path.
    virtual void show_description(const StrAsc& text, bool is_file) = 0;
    virtual void on_editor_focus(CompEditorBase* editor) { (void)editor; }
    virtual void on_value_changed(CompEditorBase* editor) = 0;
    virtual bool can_apply() = 0;
    virtual Tev::SharedPtr<CompEditorBase> make_editor(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                                                       const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                                       int4 position) = 0;
    virtual void revalidate() = 0;
    virtual Tev::SharedPtr<Tev::Tunevo::SettingsManager> get_manager()
    {
        return Tev::SharedPtr<Tev::Tunevo::SettingsManager>();
    }
    // Returns the previous value.
    virtual bool set_polling_enabled(bool enabled) { (void)enabled; return false; }
    virtual bool get_polling_enabled() { return false; }
    // Where a row's file dialog starts (the folder used last, else the
    // program's working folder; empty: the toolkit's choice), and the
    // folder of a file chosen there.
    virtual StrAsc get_file_folder() { return StrAsc(); }
    virtual void keep_file_folder(const StrAsc& folder) { (void)folder; }
};

class CompEditorBase : public wxEvtHandler, public EnableSource {
public:
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;
    using component_handle = Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>;

    CompEditorBase(SettingsEditorBase* owner, const setting_handle& setting, const component_handle& component,
                   int4 position);
    ~CompEditorBase() override;

    virtual void forget_controls() = 0;
    virtual void create_controls(wxWindow* parent, wxSizer* sizer) = 0;
    virtual void show_value() = 0;
    virtual void set_focus() = 0;
    virtual bool has_focus() = 0;
    virtual void create_label(wxWindow* parent, wxSizer* sizer);
    // Whether the row takes input: its enable expression (the component's,
    // or the setting's for a whole setting) over the values being edited.
    virtual bool is_enabled();
    virtual void enable(bool enabled) = 0;

    // Shows text in the status (red for an error; "*" for an empty text
    // while the setting has unsaved changes), switches automatic refresh
    // off when the change is the user's, and tells the owner of a change.
    void set_status(const StrAsc& text, bool error, bool changed);
    bool has_error() const { return error; }

    // The row's name: the component's, or the setting's for a whole setting.
    StrAsc get_name() const;
    const setting_handle& get_setting() const { return setting; }
    const component_handle& get_component() const { return component; }
    int4 get_position() const { return position; }
    // EnableSource
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> enable_manager() override { return owner->get_manager(); }
    int4 enable_position() override { return position; }

    // The owner re-points a kept editor after a refresh.
    void set_objects(const setting_handle& new_setting, const component_handle& new_component);
    // The status text as shown (for the owner's tests and help).
    wxStaticText* get_status_control() const { return status; }
    wxStaticText* get_label_control() const { return label; }

protected:
    // The component's (or first component's) help through the owner.
    void show_own_description();
    // The row's refusal of the user's input, from the exception in flight;
    // a value out of range names the limits (the component's, unless given).
    void report_input_error(const std::exception_ptr& failure, bool range_errors = false,
                            const StrAsc& limits = StrAsc());
    // The component's limits ("1 to 4094"); empty when its description sets none.
    StrAsc component_limits() const;
    // Runs a modal dialog the way every editor does: automatic refresh
    // suspended, the modal count raised, centred on its parent. Returns the
    // dialog's result.
    int show_modal(wxDialog& dialog);
    // A field the user cannot change looks so: not editable, and the
    // page's grey behind its text (the toolkit draws a read-only entry as
    // white as one that takes typing). Its text can still be selected and
    // copied.
    static void look_read_only(wxTextCtrl& field);
    // Whether the keyboard focus is on one of the controls or inside one.
    static bool focus_within(std::initializer_list<const wxWindow*> controls);
    // Whether the event comes from one of the controls.
    static bool comes_from(const wxEvent& event, std::initializer_list<const wxWindow*> controls);
    // The focus came to one of the row's controls: its help, and the owner told.
    void on_focus(wxCommandEvent& event);
    // A change event of the row's fields (`own`; anything else goes on).
    // Text the row fills in itself is not the user's; the user's goes to the
    // component through `take`, which returns the row's own complaint (empty:
    // none) or throws the component's refusal.
    template <typename Take>
    void take_user_input(wxCommandEvent& event, bool own, Take take, bool range_errors = false)
    {
        if (!own) {
            event.Skip();
            return;
        }
        if (filling)
            return;
        try {
            const StrAsc complaint = take();
            set_status(complaint, complaint.length() != 0, true);
        } catch (const std::exception&) {
            report_input_error(std::current_exception(), range_errors);
        }
    }

    SettingsEditorBase* owner;
    setting_handle setting;
    component_handle component;
    int4 position;
    wxStaticText* label = nullptr;
    wxStaticText* status = nullptr;
    bool error = false;
    EnableExpression enable_expression{this};
    // Set while the row writes its controls itself (not the user's input).
    bool filling = false;
};

} // namespace PanelSettingsEditor2
