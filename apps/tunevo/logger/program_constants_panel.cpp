/*
 * Lets the user edit the constants of a logger's programs and sends the changed programs back. The
 * program files are read one after another, each finished read starting the next, and only after
 * the last one are the editors built and grouped into notebook tabs. check_all() decides whether
 * Apply is available. Apply sends the files in list order, one at a time, and then has the first
 * file start the compile, whose result is shown before the connection is ended. Boxes raised from
 * the files' callbacks are deferred with CallAfter, so that the callback has returned first.
 */
#include "apps/tunevo/logger/program_constants_panel.h"

#include "apps/tunevo/logger/constants_core/constant_texts.h"
#include "apps/tunevo/server/server.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/filesys.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <memory>

using namespace PanelProgramConstantsHelpers;
using Tev::Gui::make_wx_string;

namespace {

// The main frame's page-step commands (Ctrl+Tab and Ctrl+Shift+Tab), which
// it hands to the selected page first.
constexpr int frame_previous_page = 10399;
// Has to directly follow frame_previous_page: the handler is bound to the whole range between the
// two, and on_page_step() treats any id other than this one as a step back.
constexpr int frame_next_page = 10400;

wxString constants_common_text(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

} // namespace

PanelProgramConstants::PanelProgramConstants(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                                             const StrUni& device_name,
                                             const Tev::SharedPtr<Tev::Xml::Element>& constants,
                                             const ProgramTextSeed& seed)
    : wxPanel(parent, wxID_ANY), context(context), device_name(device_name), constants(constants)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, id_notebook);
    html = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 80),
                                            wxHW_DEFAULT_STYLE | wxSUNKEN_BORDER);
    apply = new Tev::Gui::MyButton(this, id_apply, constants_common_text(Tev::Gui::common_apply));
    cancel = new Tev::Gui::MyButton(this, id_cancel, constants_common_text(Tev::Gui::common_cancel));
    apply->Disable();
    cancel->Disable();
    top->Add(notebook, 3, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(html, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(apply);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);

    Bind(wxEVT_BUTTON, &PanelProgramConstants::on_apply, this, id_apply);
    Bind(wxEVT_BUTTON, &PanelProgramConstants::on_cancel, this, id_cancel);
    Bind(wxEVT_MENU, &PanelProgramConstants::on_page_step, this, frame_previous_page, frame_next_page);

    // A null element gives no files. build_pages() then runs at once, and its loop that
    // dereferences constants is not entered.
    if (constants) {
        for (const auto& child : *constants) {
            if (child->get_name() != StrUni(u"program"))
                continue;
            StrAsc name;
            StrAsc alternate;
            if (child->has_attr(u"name"))
                child->get_attr_str(name, u"name");
            if (child->has_attr(u"alternate"))
                child->get_attr_str(alternate, u"alternate");
            // The order of this list is the order of reading and of sending, and its first entry
            // is the file that starts the compile. A missing attribute leaves its string empty.
            files.emplace_back(new ProgramFile(*this, device_name, name, alternate, seed));
        }
    }
    if (files.empty())
        build_pages();
    else
        start_receive(0);
}

// The order of the steps matters, since controls, editors and files refer to one another; the base
// class would destroy the children only after the members were gone.
PanelProgramConstants::~PanelProgramConstants()
{
    for (const auto& editor : editors)
        editor->forget_control();
    // build_pages() pushed each editor as an event handler, and a wxWindow must not be destroyed
    // with pushed handlers left. False keeps wx from deleting them, because the editors vector
    // shares their ownership.
    while (GetEventHandler() != this)
        PopEventHandler(false);
    // Done by hand while the editors still exist; after that the editors go before the files they
    // were made with.
    DestroyChildren();
    editors.clear();
    files.clear();
}

// Replaces the whole text area, so description and messages are back only after the next render().
void PanelProgramConstants::show_progress(const StrAsc& text)
{
    shown = text;
    html->SetPage(make_wx_string(text));
}

// A throw counts as a finished read, which keeps the chain going. With three files and no server,
// file 0 throws, on_program_read() starts file 1, that throws too, then file 2, and build_pages()
// runs with at least three notices collected.
void PanelProgramConstants::start_receive(std::size_t index)
{
    try {
        files[index]->start_receive();
    } catch (const std::exception& e) {
        // No server: this file yields nothing, the others are still tried.
        notices.push_back(e.what());
        on_program_read(files[index].get());
    }
}

void PanelProgramConstants::on_program_read(ProgramFile* file)
{
    std::size_t index = 0;
    while (index < files.size() && files[index].get() != file)
        ++index;
    // A file that is not in the list is ignored, so it can neither advance the chain nor build the
    // pages.
    if (index == files.size())
        return;
    if (file->get_problem().length() != 0)
        notices.push_back(file->get_problem());
    // With three files, indexes 0 and 1 start the next read; index 2 fails the test (3 < 3) and
    // falls through to build_pages().
    if (index + 1 < files.size()) {
        start_receive(index + 1);
        return;
    }
    build_pages();
}

// Matches each constant found in the programs with its description in the XML. It must run only
// once, after the last read, because it adds to the notebook, the editors and the binder without
// clearing them.
void PanelProgramConstants::build_pages()
{
    reading = false;
    for (const auto& file : files) {
        for (const auto& constant : file->get_constants()) {
            Tev::SharedPtr<Tev::Xml::Element> described;
            // The first description whose id equals the constant's name wins. A constant with no
            // description gets no editor and is not added to the binder.
            for (const auto& child : *constants) {
                if (child->get_name() != StrUni(u"constant") || !child->has_attr(u"id"))
                    continue;
                StrAsc id;
                if (child->get_attr_str(id, u"id") == constant->name) {
                    described = child;
                    break;
                }
            }
            if (!described)
                continue;
            StrAsc tab_name;
            if (described->has_attr(u"tab-name"))
                described->get_attr_str(tab_name, u"tab-name");
            const wxString title = make_wx_string(tab_name);
            wxScrolledWindow* page = nullptr;
            // Constants with the same tab name share a page: the first one named "Limits" creates
            // it, the second finds it by its title. The cast holds because this function adds
            // nothing but wxScrolledWindow pages.
            for (std::size_t i = 0; i < notebook->GetPageCount() && page == nullptr; ++i)
                if (notebook->GetPageText(i) == title)
                    page = static_cast<wxScrolledWindow*>(notebook->GetPage(i));
            if (page == nullptr) {
                page = new wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER);
                page->SetScrollRate(5, 5);
                page->SetSizer(new wxBoxSizer(wxVERTICAL));
                // The count is taken before the page is added, so only the first page is selected.
                notebook->AddPage(page, title, notebook->GetPageCount() == 0);
            }
            Tev::SharedPtr<EditorBase> editor = make_editor(*this, described, file, constant);
            // The panel's events now reach the editor before the panel's own handlers, the editor
            // pushed last being asked first. wx stores just a raw pointer, so the editors vector
            // must keep the object alive until it is popped.
            PushEventHandler(editor.get());
            editors.push_back(editor);
            binder.add(constant, editor->get_description().type);
            page->GetSizer()->AddSpacer(10);
            editor->create_controls(page, page->GetSizer());
        }
    }
    // Only now does each page hold all its controls, so the scrollable size can be computed once
    // and correctly.
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
        notebook->GetPage(i)->Layout();
        notebook->GetPage(i)->FitInside();
    }
    Layout();
    if (!editors.empty()) {
        editors.front()->set_focus();
        editors.front()->show_description();
    } else if (!notices.empty()) {
        render();
    }
    // Waits until all described constants are in the binder, so that a name looked up through
    // bind_variable() can also be that of a constant whose editor was made later.
    for (const auto& editor : editors)
        editor->update_enabled();
}

void PanelProgramConstants::check_all()
{
    std::vector<CheckedEditor*> checked;
    for (const auto& editor : editors)
        checked.push_back(editor.get());
    const bool all_good = check_editors(checked, messages);
    render();
    // Apply follows the result of this check, so one bad editor blocks sending for all files;
    // Cancel is available after any check, good or bad.
    apply->Enable(all_good);
    cancel->Enable();
    context.host.post_delete_pages(this);
    context.host.enable_connect_button(false);
}

void PanelProgramConstants::set_description(const StrAsc& text, bool is_url)
{
    // Remembered, not just shown, so that a later check_all() can render the same description with
    // new messages.
    description = text;
    description_is_url = is_url;
    render();
}

void PanelProgramConstants::render()
{
    // Notices from reading come first and stay for the life of the page; the messages after them
    // are those of the latest check.
    std::vector<StrAsc> report = notices;
    report.insert(report.end(), messages.begin(), messages.end());
    ShownPage page = shown_page(description, description_is_url, report,
                                [this](const StrAsc& location, StrBin& bytes) { return read_location(location, bytes); });
    // Holds what was handed to the HTML window: a location if load_location is set, otherwise the
    // page's markup.
    shown = page.text;
    if (page.load_location)
        html->LoadPage(make_wx_string(page.text));
    else
        html->SetPage(make_wx_string(page.text));
}

bool PanelProgramConstants::bind_variable(Tev::Expression::Variable& variable, const StrAsc& name) const
{
    return binder.bind_variable(variable, name);
}

// Throws when the server or its mapper is missing, so a returned pointer needs no null test. The
// mapper is still owned by the server, so the pointer should not be kept.
Veyra::ClientBase* PanelProgramConstants::server_client()
{
    if (!context.server)
        throw Tev::SharedPtrException<Server>();
    auto& mapper = context.server->get_network_mapper();
    if (!mapper)
        throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
    return mapper.get_rep();
}

// False means that the location could not be opened, and bytes is then left as it was. An empty
// stream gives true with empty bytes.
bool PanelProgramConstants::read_location(const StrAsc& location, StrBin& bytes)
{
    wxFileSystem system;
    std::unique_ptr<wxFSFile> file(system.OpenFile(make_wx_string(location)));
    if (!file || file->GetStream() == nullptr)
        return false;
    wxInputStream* in = file->GetStream();
    bytes = StrBin();
    char piece[1024];
    while (in->IsOk() && !in->Eof()) {
        in->Read(piece, sizeof piece);
        const std::size_t got = in->LastRead();
        // A read that yields nothing ends the loop even if the stream still reports neither an
        // error nor its end; otherwise the loop could spin forever.
        if (got == 0)
            break;
        bytes.append(piece, uint4(got));
    }
    return true;
}

// Starts at most one transfer: it stops at the first file whose send() returns true and passes
// over those that return false. If file 0 returns false and file 1 true, the search goes on at
// file 2 once on_program_sent() arrives for file 1.
bool PanelProgramConstants::send_from(std::size_t index)
{
    for (; index < files.size(); ++index)
        if (files[index]->send())
            return true;
    return false;
}

void PanelProgramConstants::report_failure(const std::exception& error)
{
    Enable();
    show_box(error.what(), wxICON_ERROR);
}

void PanelProgramConstants::on_apply(wxCommandEvent&)
{
    try {
        // The page is locked only if a transfer has started, because it is the callbacks that
        // unlock it. If no file has anything to send, the page stays usable and no compile is
        // started.
        if (send_from(0))
            Disable();
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

void PanelProgramConstants::on_program_sent(ProgramFile* file)
{
    std::size_t index = 0;
    while (index < files.size() && files[index].get() != file)
        ++index;
    try {
        // False means that no later file is left to send, so all transfers are over and the
        // compile can begin.
        if (!send_from(index + 1))
            files.front()->start_compile();
    } catch (const std::exception& e) {
        // The text is copied into the lambda because the exception is gone by the time the
        // deferred call runs.
        CallAfter([this, text = StrAsc(e.what())] {
            Enable();
            show_box(text, wxICON_ERROR);
        });
    }
}

void PanelProgramConstants::on_program_send_failed(ProgramFile*, const StrAsc& message)
{
    // Shown once the sender's callback is over; the changes stay for another Apply.
    CallAfter([this, message] {
        Enable();
        show_box(message, wxICON_ERROR);
    });
}

void PanelProgramConstants::on_program_result(ProgramFile*, const StrAsc& message)
{
    CallAfter([this, message] {
        // The modal box runs its own event loop, in which this page may be deleted. The weak
        // reference turns null in that case, and context, a member of the page, is not touched.
        wxWeakRef<PanelProgramConstants> alive(this);
        show_box(message, wxICON_INFORMATION);
        if (alive)
            context.host.show_comm_error(StrAsc(), {}, false);
    });
}

void PanelProgramConstants::show_box(const StrAsc& message, long style)
{
    // The host's window is preferred as the owner; the panel itself stands in when the host has
    // none.
    wxWindow* owner = context.host.get_window() != nullptr ? context.host.get_window() : this;
    wxGenericMessageDialog box(owner, make_wx_string(message), wxString(), wxOK | wxCENTRE | style);
    Tev::Gui::show_modal(box);
}

void PanelProgramConstants::on_cancel(wxCommandEvent&)
{
    const auto& texts = program_constants_strings();
    wxWindow* owner = context.host.get_window() != nullptr ? context.host.get_window() : this;
    wxGenericMessageDialog box(owner, make_wx_string(texts.get_string(constants_confirm_cancel)),
                               make_wx_string(texts.get_string(constants_confirm_cancel_caption)),
                               wxYES_NO | wxICON_QUESTION | wxCENTRE);
    int answer;
    {
        answer = Tev::Gui::show_modal(box);
    }
    // The frame deletes this page while it ends the connection: not from
    // inside the page's own handler.
    if (answer == wxID_YES)
        CallAfter([this] { context.host.show_comm_error(StrAsc(), {}, false); });
}

void PanelProgramConstants::on_page_step(wxCommandEvent& event)
{
    const int count = int(notebook->GetPageCount());
    // The selection is -1 while the notebook has no pages; a negative result of the step leaves
    // the selection alone.
    const PageStep step = step_page(notebook->GetSelection(), count, event.GetId() == frame_next_page);
    if (step.selection >= 0 && step.selection != notebook->GetSelection())
        notebook->SetSelection(std::size_t(step.selection));
    // Skipping marks the command as not handled here, so the frame can act on it itself.
    if (step.pass_on)
        event.Skip();
}
