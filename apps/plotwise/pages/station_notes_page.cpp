// The station's notes page: one multi-line field for the station's notes.
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <wx/sizer.h>

namespace Plotwise {

namespace {

// Shows a station's notes in one text field, filling it from the text of a notes child element and
// writing that text back into a new child on save. Typing reaches on_changed, while loading sets
// the text without raising an edit event.
class NotesPropertySheet : public PropertySheetBase {
public:
    NotesPropertySheet(wxWindow* parent, Tev::Rezevud::PageDialog* dialog, Tev::Rezevud::Station* station,
                       const Tev::StrAsc& title)
        : PropertySheetBase(parent, dialog, station, title)
    {
        notes_text = new Tev::Gui::MyTextCtrl(this, PageIds::station_notes, wxString(), wxDefaultPosition,
                                              wxDefaultSize, wxTE_MULTILINE);
        notes_text->SetMinSize(wxSize(300, 150));
        auto* box = new wxBoxSizer(wxVERTICAL);
        // The proportion of 1 with wxEXPAND gives the field all the spare room, and the minimum
        // size above keeps it usable in a small dialog.
        box->Add(notes_text, 1, wxEXPAND | wxALL, 10);
        SetSizer(box);
        Bind(wxEVT_TEXT, &NotesPropertySheet::on_text, this, PageIds::station_notes);
        Bind(
            wxEVT_COMMAND_SET_FOCUS,
            [this](wxCommandEvent&) { show_help(Tev::Rezevud::text(Tev::Rezevud::section_station, 6)); },
            PageIds::station_notes);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        // The element handed in must hold a notes child, because its text is read directly.
        auto notes = element.find_elem(u"notes");
        Loading loading(*this);
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so loading does not look like typing.
        notes_text->ChangeValue(Tev::Gui::make_wx_string(notes->get_cdata()));
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        // The child is added, not looked up, so the element to save into should not have a notes
        // child yet.
        auto notes = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"notes")));
        notes->set_cdata(Tev::StrUni(Tev::Gui::make_str_asc(notes_text->GetValue()), true));
    }

private:
    void on_text(wxCommandEvent&) { on_changed(); }

    Tev::Gui::MyTextCtrl* notes_text = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_station_notes_page(const Tev::Rezevud::PageRequest& request)
{
    auto* station = dynamic_cast<Tev::Rezevud::Station*>(request.owner);
    if (station == nullptr)
        return nullptr;
    return new NotesPropertySheet(request.parent, request.dialog, station, request.title);
}

} // namespace Plotwise
