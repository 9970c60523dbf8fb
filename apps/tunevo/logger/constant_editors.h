// The editors of the program constants page, one per described constant:
// each builds its row (label, status, control) on the notebook page it is
// given, shows the constant's value, turns an accepted entry into value
// text (constant_values.h), marks the constant changed and has its host
// check all constants. Editors sit on the host's event-handler chain and
// answer only the events of their own control; they know the page only as
// an EditorHost.
#pragma once

#include "apps/tunevo/logger/constants_core/constant_expressions.h"
#include "apps/tunevo/logger/constants_core/constant_values.h"
#include "apps/tunevo/logger/constants_core/constants_page_rules.h"
#include "apps/tunevo/logger/constants_core/program_file.h"

#include <wx/event.h>

class wxSizer;
class wxStaticText;
class wxWindow;

namespace PanelProgramConstantsHelpers {

// What an editor needs of the page it sits on.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // Every editor updates and validates; called after an accepted change
    // or a refusal.
    virtual void check_all() = 0;
    // Shows the focused constant's description (a text, or a location).
    virtual void set_description(const StrAsc& text, bool is_url) = 0;
    // The constants the page shows, for the enable and validation rules.
    virtual const ConstantBinder& get_binder() const = 0;
};

class EditorBase : public wxEvtHandler, public CheckedEditor {
public:
    using constant_handle = Tev::SharedPtr<Tev::Tavscript::Constant>;

    EditorBase(EditorHost& host, const Tev::SharedPtr<Tev::Xml::Element>& element,
               const Tev::SharedPtr<ProgramFile>& file, const constant_handle& constant);
    ~EditorBase() override;

    // Builds the row on the page once (nothing when the control exists).
    virtual void create_controls(wxWindow* page, wxSizer* sizer) = 0;
    virtual void set_focus() = 0;
    virtual void enable_control(bool enable) = 0;
    // The control is gone with its page.
    virtual void forget_control() = 0;
    virtual wxWindow* get_control() const = 0;

    // The outcome of an entry: accepted (stored, marked changed), refused
    // (the reason in red) or ignored.
    void take(const Entry& entry);
    // Shows the message (or "*" for a changed constant) in the status
    // label, red when invalid; checks all constants after an accepted change.
    void mark(const StrAsc& message, bool invalid);
    void show_description();

    bool is_invalid() const override { return invalid; }
    void update_enabled() override;
    bool validate(std::vector<StrAsc>& messages) override;

    const ConstantDescription& get_description() const { return description; }
    const constant_handle& get_constant() const { return constant; }
    const Tev::SharedPtr<ProgramFile>& get_program_file() const { return file; }
    wxStaticText* get_status_label() const { return status_label; }

protected:
    void create_label_row(wxWindow* page, wxSizer* sizer);
    // Whether the event comes from this editor's control; skipped otherwise.
    bool is_mine(wxEvent& event) const;

    EditorHost& host;
    Tev::SharedPtr<Tev::Xml::Element> element;
    Tev::SharedPtr<ProgramFile> file;
    constant_handle constant;
    ConstantDescription description;
    ConstantExpressions expressions;
    bool invalid = false;
    wxStaticText* name_label = nullptr;
    wxStaticText* status_label = nullptr;

private:
    void on_focus(wxCommandEvent& event);
};

// The editor of the description's type.
Tev::SharedPtr<EditorBase> make_editor(EditorHost& host, const Tev::SharedPtr<Tev::Xml::Element>& element,
                                       const Tev::SharedPtr<ProgramFile>& file,
                                       const EditorBase::constant_handle& constant);

} // namespace PanelProgramConstantsHelpers
