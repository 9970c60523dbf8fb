// PanelProgramConstants: the page on which the user sets the constants of
// the program the connected datalogger runs. It reads the program files the
// customisation's "constants" element names (ProgramFile, one after the
// other), shows one editor per described constant on pages of its own
// notebook, runs the constants' enable expressions and validation rules
// after every accepted change, and on Apply sends the changed programs,
// has the logger compile the first and ends the connection.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/constant_editors.h"
#include "apps/tunevo/logger/constants_core/constant_expressions.h"
#include "apps/tunevo/logger/constants_core/program_file.h"

#include <wx/panel.h>

#include <vector>

class wxNotebook;
namespace Tev::Gui {
class MyButton;
class MyLinkedHtmlWindow;
}

class PanelProgramConstants : public wxPanel,
                              public PanelProgramConstantsHelpers::ProgramFileOwner,
                              public PanelProgramConstantsHelpers::EditorHost {
public:
    enum { id_apply = 14599, id_cancel = 14600, id_notebook = 14601 };

    // Starts reading the first program file at once. The seed is the
    // deployment's program-text seed (ProgramTextSeed::load()).
    PanelProgramConstants(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                          const StrUni& device_name, const Tev::SharedPtr<Tev::Xml::Element>& constants,
                          const PanelProgramConstantsHelpers::ProgramTextSeed& seed);
    ~PanelProgramConstants() override;

    // ProgramFileOwner
    void show_progress(const StrAsc& html) override;
    void on_program_read(PanelProgramConstantsHelpers::ProgramFile* file) override;
    void on_program_sent(PanelProgramConstantsHelpers::ProgramFile* file) override;
    void on_program_send_failed(PanelProgramConstantsHelpers::ProgramFile* file, const StrAsc& message) override;
    void on_program_result(PanelProgramConstantsHelpers::ProgramFile* file, const StrAsc& message) override;
    Veyra::ClientBase* server_client() override;
    bool read_location(const StrAsc& location, StrBin& bytes) override;

    // EditorHost. After an accepted change: every editor updates and
    // validates, the report shows, Apply follows the verdict, the frame
    // keeps this page alone and its Connect is disabled.
    void check_all() override;
    void set_description(const StrAsc& text, bool is_url) override;
    const PanelProgramConstantsHelpers::ConstantBinder& get_binder() const override { return binder; }

    void render();
    // Gives the variable the value of the shown constant of that name.
    bool bind_variable(Tev::Expression::Variable& variable, const StrAsc& name) const;

    // For tests.
    wxNotebook* get_notebook() const { return notebook; }
    Tev::Gui::MyLinkedHtmlWindow* get_html() const { return html; }
    Tev::Gui::MyButton* get_apply() const { return apply; }
    Tev::Gui::MyButton* get_cancel() const { return cancel; }
    const std::vector<Tev::SharedPtr<PanelProgramConstantsHelpers::EditorBase>>& get_editors() const
    {
        return editors;
    }
    const std::vector<StrAsc>& get_messages() const { return messages; }
    // What the HTML window was last given: a page text, or a location.
    const StrAsc& get_shown() const { return shown; }
    bool is_reading() const { return reading; }

private:
    void build_pages();
    void start_receive(std::size_t index);
    // Sends the program files from index on; false when none had anything.
    bool send_from(std::size_t index);
    void show_box(const StrAsc& message, long style);
    void report_failure(const std::exception& error);
    void on_apply(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_page_step(wxCommandEvent& event);
    void on_char_hook(wxKeyEvent& event);

    DevPelgramLoggerHelpers::PageContext context;
    StrUni device_name;
    Tev::SharedPtr<Tev::Xml::Element> constants;
    wxNotebook* notebook = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
    Tev::Gui::MyButton* apply = nullptr;
    Tev::Gui::MyButton* cancel = nullptr;
    std::vector<Tev::SharedPtr<PanelProgramConstantsHelpers::ProgramFile>> files;
    std::vector<Tev::SharedPtr<PanelProgramConstantsHelpers::EditorBase>> editors;
    PanelProgramConstantsHelpers::ConstantBinder binder;
    StrAsc description;
    bool description_is_url = false;
    std::vector<StrAsc> messages;
    std::vector<StrAsc> notices;   // program files that could not be used
    StrAsc shown;
    bool reading = true;
};
