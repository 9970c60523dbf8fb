/*
 * Draws and assembles the pieces the logger wizards have in common. Each picture is painted
 * through a memory device context into a new bitmap and returned by value. For a run page,
 * add_wizard_run_controls builds the controls, draw_on ties the two progress models to the gauges
 * among them, and restart prepares the same models for another run. The page owns the controls, so
 * the pointers passed around hold only while it lives.
 */
#include "apps/tunevo/logger/wizard_parts.h"

#include "gui/progress_view.h"

#include <algorithm>
#include <utility>

#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

void enable_wizard_next(wxWizard* wizard, bool enable)
{
    if (wizard == nullptr)
        return;
    if (wxWindow* button = wizard->FindWindow(wxID_FORWARD))
        button->Enable(enable);
}

wxBitmap make_wizard_bitmap() { return wizard_side_picture(false); }

wxBitmap wizard_side_picture(bool leaving)
{
    wxBitmap picture(128, 128);
    wxMemoryDC dc(picture);
    dc.SetBackground(wxBrush(wxColour(236, 240, 244)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(60, 70, 90), 2));
    dc.SetBrush(wxBrush(wxColour(190, 200, 215)));
    dc.DrawRoundedRectangle(24, 52, 80, 56, 6);
    dc.SetBrush(wxBrush(wxColour(70, 150, 90)));
    for (int led = 0; led < 3; ++led)
        dc.DrawCircle(40 + 16 * led, 96, 4);
    dc.SetBrush(wxBrush(wxColour(240, 244, 248)));
    dc.DrawRectangle(34, 62, 60, 20);
    dc.SetPen(wxPen(wxColour(40, 110, 190), 5));
    // The arc runs counterclockwise from (92, 34) to (36, 34) around (64, 34): the upper half of a
    // circle of radius 28. The arrowhead below is centred on one of its two ends.
    dc.DrawArc(92, 34, 36, 34, 64, 34);
    dc.SetBrush(wxBrush(wxColour(40, 110, 190)));
    dc.SetPen(wxPen(wxColour(40, 110, 190), 1));
    if (leaving) {
        const wxPoint head[] = {{100, 24}, {84, 34}, {100, 44}};
        dc.DrawPolygon(3, head);
    } else {
        const wxPoint head[] = {{28, 24}, {44, 34}, {28, 44}};
        dc.DrawPolygon(3, head);
    }
    // A bitmap must be released from its device context before it is used elsewhere, so this comes
    // before the return.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

wxBitmap wizard_mark(bool selected, int size)
{
    wxBitmap picture(size, size);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 90, 90), 1));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size, size);
    if (selected) {
        dc.SetPen(wxPen(wxColour(30, 130, 60), size > 9 ? 2 : 1));
        // At size 16 the tick runs (4, 8), (7, 12), (12, 4); at size 9 it runs (2, 4), (3, 6), (6,
        // 2) with the thinner pen.
        const wxPoint tick[] = {{size / 4, size / 2}, {size / 2 - 1, size * 3 / 4}, {size * 3 / 4, size / 4}};
        dc.DrawLines(3, tick);
    }
    dc.SelectObject(wxNullBitmap);
    return picture;
}

WizardRunControls add_wizard_run_controls(wxWindow* page)
{
    WizardRunControls made;
    made.log = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxSize(500, 300),
                              wxTE_MULTILINE | wxTE_READONLY);
    made.upper_label = new wxStaticText(page, wxID_ANY, wxString());
    made.upper_gauge = new wxGauge(page, wxID_ANY, 1);
    made.lower_label = new wxStaticText(page, wxID_ANY, wxString());
    made.lower_gauge = new wxGauge(page, wxID_ANY, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(made.log, 1, wxEXPAND | wxALL, 10);
    for (auto [label, gauge] : {std::pair{made.upper_label, made.upper_gauge}, std::pair{made.lower_label, made.lower_gauge}}) {
        column->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        column->AddSpacer(2);
        column->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    // The page takes over the sizer here, as it did the controls when they were created with it as
    // parent; the caller deletes neither.
    page->SetSizer(column);
    return made;
}

void WizardRunProgress::draw_on(const WizardRunControls& controls)
{
    // The listeners below capture these pointers by value, because they are kept after this call
    // and must not refer back to the controls argument.
    wxGauge* upper = controls.upper_gauge;
    wxGauge* lower = controls.lower_gauge;
    // The gauges start empty, one step long, until a run says more.
    whole.set_done(0, 1);
    part.set_done(0, 1);
    whole.set_listener([upper](const Tev::Gui::ProgressModel& model) { Tev::Gui::draw_progress_gauge(upper, model); });
    part.set_listener([lower](const Tev::Gui::ProgressModel& model) { Tev::Gui::draw_progress_gauge(lower, model); });
}

void WizardRunProgress::restart()
{
    whole.restart();
    part.restart();
}
