// What the journeys through the properties dialog share: a bare frame over
// a plan of test devices, the dialog run modally over chosen owners with its
// steps going to a plain command processor, and the user's moves on it.
#pragma once

#include "apps/plotwise/pages/properties_dialog.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/tests/support/recording_client.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <memory>
#include <string>
#include <vector>

namespace Plotwise::Testing {

bool contains(const Tev::StrAsc& text, const std::string& part);

struct PropertiesJourney : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // A station of the test types, named, its devices named in order.
    Tev::SharedPtr<Tev::Rezevud::Station> station(const char* name, std::vector<uint4> types,
                                                  std::vector<const char*> device_names);

    // The dialog over the owners, its steps going to the processor.
    std::unique_ptr<DlgProperties> dialog(std::vector<Tev::Rezevud::PropertyOwnerBase*> owners,
                                          bool new_object = false);

    template <typename Control>
    static Control* control(DlgProperties& d, std::size_t page, int id)
    {
        return dynamic_cast<Control*>(d.get_notebook()->GetPage(page)->FindWindow(id));
    }

    // Replaces a text field's text as a user would: selects it all and types.
    void retype(wxTextCtrl* text, const std::string& value);
    void retype(Tev::Gui::MySpinCtrl* spin, const std::string& value) { retype(spin->get_text(), value); }

    // Chooses the item of a choice as GTK's own pop-up list reports it.
    static void choose(Tev::Gui::MyChoice* choice, int item);

    // Clicks the button and waits until the dialog has ended.
    static bool click_to_end(wxDialog& d, wxWindow* button);
    // Presses the key (with the modifiers) and waits until the dialog has ended.
    static bool press_to_end(wxDialog& d, int key, int modifiers = wxMOD_NONE);
    // Saves the dialog's screenshot under the name.
    static void screenshot(wxDialog& d, const std::string& name);

    // How many "properties applied" notices the plan's client heard.
    long applied() const;

    wxFrame* frame = nullptr;
    Tev::Rezevud::Model model;
    Tev::Rezevud::Testing::RecordingClient client;
    wxCommandProcessor processor;
    Tev::Testing::UserInput input;
};

// The ids of the page's controls the focus visits from its first one on as
// Tab is pressed, each once, until it comes back to one, as the page hears
// them; a choice, whose focus GTK keeps in a part the toolkit is not told
// of, as the harness finds it there.
std::vector<int> tab_order(Tev::Testing::UserInput& input, wxWindow* page, wxWindow* first);

} // namespace Plotwise::Testing
