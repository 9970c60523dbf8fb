#include "apps/tunevo/shell/customisation.h"

#include "apps/tunevo/shell/core/start_rules.h"
#include "foundation/inflate_budget.h"
#include "foundation/xml.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <sstream>

namespace {

void ensure_memory_file_system()
{
    if (!wxFileSystem::HasHandlerForPath("memory:probe"))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
}

enum class EntryRead { whole, too_large, too_much_in_all, cut_short };

// Reads the current entry a chunk at a time, so a declared size is never
// trusted for a buffer and a short entry shows as a read error.
EntryRead read_entry(wxZipInputStream& zip, std::string& data, Tev::InflateBudget& budget)
{
    char buffer[64 * 1024];
    for (;;) {
        zip.Read(buffer, sizeof buffer);
        std::size_t got = zip.LastRead();
        switch (budget.take(got)) {
        case Tev::InflateBudget::Verdict::entry_over:
            return EntryRead::too_large;
        case Tev::InflateBudget::Verdict::total_over:
            return EntryRead::too_much_in_all;
        case Tev::InflateBudget::Verdict::fits:
            break;
        }
        data.append(buffer, got);
        if (zip.Eof())
            return EntryRead::whole;
        if (!zip.IsOk())
            return EntryRead::cut_short;
        if (got == 0)
            return EntryRead::cut_short;
    }
}

} // namespace

CustomisationReport apply_customisation(const wxString& file, AppConfig& config, std::size_t entry_cap,
                                        std::size_t total_cap)
{
    Tev::InflateBudget budget(entry_cap, total_cap);
    CustomisationReport report;
    const std::string shown = file.utf8_string();
    // The toolkit's own log would pop up a box for each complaint; the
    // report says what could not be used instead.
    wxLogNull quiet;
    wxFFileInputStream in(file);
    if (!in.IsOk()) {
        report.problems.push_back("The customisation file \"" + shown + "\" could not be opened.");
        return report;
    }
    ensure_memory_file_system();
    wxZipInputStream zip(in);
    bool any_entry = false;
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry) {
            if (!any_entry || zip.GetLastError() == wxSTREAM_READ_ERROR)
                report.problems.push_back("The customisation file \"" + shown +
                                          "\" is not a complete zip archive; the rest of it was not used.");
            break;
        }
        any_entry = true;
        const std::string name = entry->GetName().utf8_string();
        std::string data;
        // An entry that says it is too large is not inflated at all.
        EntryRead read = EntryRead::whole;
        switch (budget.begin_entry(entry->GetSize())) {
        case Tev::InflateBudget::Verdict::entry_over:
            read = EntryRead::too_large;
            break;
        case Tev::InflateBudget::Verdict::total_over:
            read = EntryRead::too_much_in_all;
            break;
        case Tev::InflateBudget::Verdict::fits:
            read = read_entry(zip, data, budget);
            break;
        }
        if (read == EntryRead::too_much_in_all) {
            report.problems.push_back("The customisation file \"" + shown + "\" holds more than " +
                                      std::to_string(total_cap >> 20) + " MiB in all; the entry \"" + name +
                                      "\" and the entries after it were not used.");
            break;
        }
        if (read == EntryRead::too_large) {
            report.problems.push_back("The entry \"" + name + "\" of the customisation file is larger than " +
                                      std::to_string(entry_cap >> 20) + " MiB and was not used.");
            continue;
        }
        if (read == EntryRead::cut_short) {
            report.problems.push_back("The entry \"" + name +
                                      "\" of the customisation file is cut short; it and the entries after it "
                                      "were not used.");
            break;
        }
        if (name == "control.xml") {
            try {
                Tev::SharedPtr<Tev::Xml::Element> control(new Tev::Xml::Element(u"control"));
                std::istringstream xml(data);
                control->input(xml);
                config.set_customisation(control);
                report.applied_control = true;
            } catch (const std::exception& e) {
                report.problems.push_back(std::string("The customisation's control.xml could not be read (") +
                                          e.what() + "); the entries after it were not used.");
                break;
            }
            continue;
        }
        wxString memory_name = entry->GetName();
        wxMemoryFSHandler::RemoveFile(memory_name);
        wxMemoryFSHandler::AddFileWithMimeType(memory_name, data.data(), data.size(),
                                               Tev::Tunevo::customisation_mime_type(name));
        report.entries.push_back(name);
    }
    return report;
}
