// A note's page: its size on the canvas, its font and colour (through the
// font dialog) and its text, shown in that font and colour.
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/dev_notes.h"
#include "rezevud/framework/notes_layout.h"
#include "rezevud/framework/device_texts.h"

#include <wx/fontdata.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <climits>
#include <utility>

namespace Plotwise {

namespace {

const Tev::LocalStringLoader& note_texts() { return *Tev::Rezevud::find_device_text_section("Notes"); }

std::function<bool(wxWindow*, wxFontData&)>& font_chooser()
{
    static std::function<bool(wxWindow*, wxFontData&)> chooser;
    return chooser;
}

bool show_font_dialog(wxWindow* parent, wxFontData& data)
{
    if (font_chooser())
        return font_chooser()(parent, data);
    wxFontDialog dialog(parent, data);
    dialog.Centre();
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return false;
    data = dialog.GetFontData();
    return true;
}

class NotesDevicePage : public PropertySheetBase {
public:
    explicit NotesDevicePage(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        width = new Tev::Gui::MySpinCtrl(this, PageIds::notes_width, Tev::Rezevud::notes_min_size, INT_MAX,
                                         Tev::Rezevud::DevNotes::default_width, wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS);
        height = new Tev::Gui::MySpinCtrl(this, PageIds::notes_height, Tev::Rezevud::notes_min_size, INT_MAX,
                                          Tev::Rezevud::DevNotes::default_height, wxDefaultPosition, wxDefaultSize,
                                          wxSP_ARROW_KEYS);
        add_row(grid, 2, width);
        add_row(grid, 4, height);
        box->Add(grid, 0, wxALL, 10);
        auto* font_button = new Tev::Gui::MyButton(this, PageIds::notes_font, ui_text(9));
        box->Add(font_button, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        box->Add(new wxStaticText(this, wxID_ANY, ui_text(7)), 0, wxLEFT | wxRIGHT, 10);
        box->AddSpacer(3);
        text = new Tev::Gui::MyTextCtrl(this, PageIds::notes_text, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_MULTILINE | wxTE_PROCESS_ENTER);
        text->SetMinSize(wxSize(300, 150));
        box->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
        box->AddSpacer(10);
        SetSizer(box);
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, PageIds::notes_width, PageIds::notes_height);
        Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, PageIds::notes_text);
        Bind(wxEVT_COMMAND_SET_FOCUS, &NotesDevicePage::on_focus, this, PageIds::notes_width, PageIds::notes_text);
        Bind(wxEVT_BUTTON, &NotesDevicePage::on_font, this, PageIds::notes_font);
    }

    bool wants_to_grow() const override { return true; }

    void load_properties(Tev::Xml::Element& element) override
    {
        auto notes = element.find_elem(u"notes");
        const int4 width_value = element.get_attr_int4(u"width");
        const int4 height_value = element.get_attr_int4(u"height");
        Tev::StrAsc font_text;
        Tev::StrAsc colour_text;
        if (element.has_attr(u"font"))
            element.get_attr_str(font_text, u"font");
        if (element.has_attr(u"colour"))
            element.get_attr_str(colour_text, u"colour");
        Loading loading(*this);
        width->set_value(width_value);
        height->set_value(height_value);
        wxFont font = GetFont();
        if (Tev::Rezevud::is_notes_font(font_text)) {
            wxFont parsed;
            if (parsed.SetNativeFontInfo(Tev::Gui::make_wx_string(font_text)) && parsed.IsOk())
                font = parsed;
        }
        wxColour colour(*wxBLACK);
        if (Tev::Rezevud::is_notes_colour(colour_text))
            colour.Set(Tev::Gui::make_wx_string(colour_text));
        text->ChangeValue(Tev::Gui::make_wx_string(notes->get_cdata()));
        show_style(font, colour);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        auto notes = element.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"notes")));
        element.set_attr_int4(int4(width->get_value()), u"width");
        element.set_attr_int4(int4(height->get_value()), u"height");
        element.set_attr_str(Tev::Gui::make_str_asc(text->GetFont().GetNativeFontInfoDesc()), u"font");
        element.set_attr_str(Tev::Gui::make_str_asc(text->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX)),
                             u"colour");
        notes->set_cdata(Tev::StrUni(Tev::Gui::make_str_asc(text->GetValue()), true));
    }

private:
    static wxString ui_text(uint4 id) { return wxString::FromUTF8(note_texts().get_string(id).c_str()); }

    void add_row(wxFlexGridSizer* grid, uint4 label, wxWindow* control)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, ui_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    }

    // The control keeps the font and colour (what the page saves) and shows
    // its text in them: GTK's multi-line control paints its text with the
    // style of the text itself.
    void show_style(const wxFont& font, const wxColour& colour)
    {
        text->SetFont(font);
        text->SetForegroundColour(colour);
        const wxTextAttr style(colour, wxNullColour, font);
        text->SetDefaultStyle(style);
        text->SetStyle(0, text->GetLastPosition(), style);
    }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::notes_width:
            show_help(note_texts().get_string(3));
            break;
        case PageIds::notes_height:
            show_help(note_texts().get_string(5));
            break;
        case PageIds::notes_font:
            show_help(note_texts().get_string(10));
            break;
        case PageIds::notes_text:
            show_help(note_texts().get_string(8));
            break;
        default:
            break;
        }
    }

    void on_font(wxCommandEvent&)
    {
        wxFontData data;
        data.SetInitialFont(text->GetFont());
        data.SetColour(text->GetForegroundColour());
        data.EnableEffects(true);
        data.SetShowHelp(false);
        if (!show_font_dialog(this, data))
            return;
        show_style(data.GetChosenFont().IsOk() ? data.GetChosenFont() : text->GetFont(),
                   data.GetColour().IsOk() ? data.GetColour() : text->GetForegroundColour());
        text->Refresh();
        on_changed();
    }

    Tev::Gui::MySpinCtrl* width = nullptr;
    Tev::Gui::MySpinCtrl* height = nullptr;
    Tev::Gui::MyTextCtrl* text = nullptr;
};

} // namespace

void set_notes_font_chooser(std::function<bool(wxWindow*, wxFontData&)> chooser)
{
    font_chooser() = std::move(chooser);
}

Tev::Rezevud::PageHost* make_notes_page(const Tev::Rezevud::PageRequest& request)
{
    if (dynamic_cast<Tev::Rezevud::DevNotes*>(request.owner) == nullptr)
        return nullptr;
    return new NotesDevicePage(request);
}

} // namespace Plotwise
