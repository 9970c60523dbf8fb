#include "apps/plotwise/pages/properties_dialog.h"

#include "apps/plotwise/commands/set_properties.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "foundation/html.h"
#include "rezevud/model/model.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace Plotwise {

namespace {

using Tev::Gui::make_wx_string;
using Tev::Rezevud::PageError;
using Tev::Rezevud::PageHost;

wxString text_of(const char* section_name, uint4 id)
{
    return make_wx_string(section(section_name).get_string(id));
}

// An exception's text as the pane shows it: it may quote the plan.
Tev::StrAsc failure_text(const std::exception& error) { return Tev::Html::escape(error.what(), true); }

} // namespace

DlgProperties::DlgProperties(wxWindow* parent, const wxString& title,
                             std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners, bool new_object,
                             Tev::Rezevud::Model* model, Submit submit)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog")),
      new_object(new_object), model(model), submit(std::move(submit))
{
    notebook = new wxNotebook(this, properties_notebook_id, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    help_pane = new Tev::Gui::MyHtmlWindow(this, properties_help_pane_id, wxDefaultPosition, wxDefaultSize,
                                           wxSUNKEN_BORDER | wxHW_SCROLLBAR_AUTO, wxS("htmlwindow"));
    apply = new Tev::Gui::MyButton(this, wxID_OK, text_of("common", 7));
    cancel = new Tev::Gui::MyButton(this, wxID_CANCEL, text_of("common", 2));
    // Enter in a field presses it (GTK's default widget), only while enabled.
    apply->SetDefault();
    apply->Disable();

    try {
        pages = Tev::Rezevud::make_owner_pages(owners, notebook, this);
    } catch (const std::exception& error) {
        step_failure = failure_text(error);
    }
    bool grows = false;
    for (PageHost* page : pages) {
        notebook->AddPage(page->get_window(), make_wx_string(page->get_title()), false);
        grows = grows || page->wants_to_grow();
        try {
            Tev::Xml::Element element(Tev::StrUni(u"properties"));
            page->get_owner()->write_properties(element);
            page->load_properties(element);
        } catch (const std::exception& error) {
            load_failures[page] = failure_text(error);
        }
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    sizer->Add(notebook, grows ? 3 : 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    help_pane->SetMinSize(wxSize(400, 100));
    sizer->Add(help_pane, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(apply, 0, wxALL, 10);
    buttons->Add(cancel, 0, wxALL, 10);
    sizer->Add(buttons);
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, &DlgProperties::on_apply, this, wxID_OK);
    Bind(wxEVT_COMMAND_SET_FOCUS, &DlgProperties::on_button_focus, this, wxID_OK);
    Bind(wxEVT_COMMAND_SET_FOCUS, &DlgProperties::on_button_focus, this, wxID_CANCEL);
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &DlgProperties::on_page_selected, this);
    Bind(wxEVT_INIT_DIALOG, &DlgProperties::on_init, this);
    built = true;
    refresh();

    // Opens on the first page that has something to say.
    std::vector<PageError> errors;
    Tev::Rezevud::validate_pages(pages, errors);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        bool failed = load_failures.count(pages[i]) != 0;
        for (const PageError& error : errors)
            failed = failed || error.page == pages[i];
        if (failed) {
            notebook->ChangeSelection(i);
            opened_on_problem = true;
            break;
        }
    }
}

void DlgProperties::on_init(wxInitDialogEvent& event)
{
    event.Skip();
    // The first field of the page shown, rather than the notebook's tabs.
    const int shown = notebook->GetSelection();
    if (shown != wxNOT_FOUND)
        CallAfter([this, shown] {
            if (wxWindow* page = notebook->GetPage(std::size_t(shown)))
                page->SetFocus();
        });
}

void DlgProperties::open_on(const std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners)
{
    if (opened_on_problem)
        return;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (std::find(owners.begin(), owners.end(), pages[i]->get_owner()) != owners.end()) {
            notebook->ChangeSelection(i);
            return;
        }
}

bool DlgProperties::apply_directly()
{
    try {
        Tev::Rezevud::apply_directly(pages);
        // The views heard of the new object before its pages were stored.
        if (model != nullptr)
            model->notify_properties_applied();
        return true;
    } catch (const std::exception& error) {
        step_failure = failure_text(error);
        refresh();
        return false;
    }
}

void DlgProperties::on_page_changed()
{
    step_failure.clear();
    refresh();
}

void DlgProperties::set_help_text(const Tev::StrAsc& text)
{
    help_text = text;
    refresh();
}

bool DlgProperties::pelgram_address_used(uint2 address, const PageHost* asking) const
{
    return Tev::Rezevud::pages_assign_address(pages, address, asking);
}

void DlgProperties::refresh()
{
    if (!built)
        return;
    std::vector<PageError> errors;
    bool valid = true;
    for (PageHost* page : pages) {
        auto failed = load_failures.find(page);
        if (failed != load_failures.end()) {
            errors.push_back({page, failed->second});
            valid = false;
            continue;
        }
        std::vector<Tev::StrAsc> texts;
        if (!page->validate(texts))
            valid = false;
        for (Tev::StrAsc& text : texts)
            errors.push_back({page, std::move(text)});
    }
    if (!step_failure.empty()) {
        errors.push_back({nullptr, step_failure});
        valid = false;
    }
    apply->Enable(valid);
    pane_text = Tev::Rezevud::help_pane_text(errors, help_text);
    help_pane->SetPage(make_wx_string(pane_text));
}

bool DlgProperties::commit()
{
    Tev::Rezevud::PropertyChanges changes;
    try {
        changes = Tev::Rezevud::collect_changes(pages);
    } catch (const std::exception& error) {
        step_failure = failure_text(error);
        return false;
    }
    if (changes.empty())
        return true;
    auto* command = new Command::SetProperties(model);
    for (auto& change : changes)
        command->add_change(change.owner, change.snapshot);
    auto failure = std::make_shared<Tev::StrAsc>();
    command->set_failure(failure);
    bool done;
    if (submit) {
        done = submit(command);
    } else {
        std::unique_ptr<Command::SetProperties> alone(command);
        done = alone->Do();
    }
    if (!done)
        step_failure = Tev::Html::escape(failure->empty() ? Tev::StrAsc("Set Properties") : *failure, true);
    return done;
}

void DlgProperties::on_apply(wxCommandEvent&)
{
    // Enter reaches the default button only while it is enabled, but a
    // click queued before a change may arrive after it.
    if (!apply->IsEnabled())
        return;
    if (!new_object && !commit()) {
        refresh();
        return;
    }
    EndModal(wxID_OK);
}

void DlgProperties::on_button_focus(wxCommandEvent& event)
{
    help_text = section("Properties Dialogue").get_string(event.GetId() == wxID_OK ? 1 : 2);
    refresh();
}

void DlgProperties::on_page_selected(wxBookCtrlEvent& event)
{
    event.Skip();
    help_text.clear();
    refresh();
}

} // namespace Plotwise
