// The pages of the summary dialogs, kept out of the windows: a summary's page
// with the file it came from, the "File Read Failure" page, the comparison of
// two summaries setting by setting, the file name proposed when a summary is
// saved, the summary files read with a size limit, and the browser's back and
// forward history.
//
// Device texts (setting names, values, model and serial numbers, paths and
// reading errors) are escaped wherever a page shows them; only the program's
// own markup is written raw.
#pragma once

#include "foundation/file_system.h"
#include "foundation/html.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <exception>
#include <set>
#include <vector>

namespace PanelSettingsEditor2 {

// Section "DlgConfigCompare" (id 7 is not used).
enum CompareText : uint4 {
    compare_title = 1,
    compare_not_valid = 2,
    compare_first_label = 3,
    compare_second_label = 4,
    compare_type_mismatch = 5,
    compare_results = 6,
    compare_only_in = 8,
    compare_no_differences = 9,
    compare_load_errors = 10,
    compare_values_differ = 11,
};
const Tev::LocalStringLoader& compare_strings();

// Section "Config Summary".
enum SummaryText : uint4 {
    summary_choose_save_name = 1,
    summary_save_failed = 2,
    summary_compare_unreadable = 3,
    summary_unreadable = 4,
    summary_damaged_at = 5,
    summary_damaged = 6,
    summary_not_opened = 7,
    summary_not_a_summary = 8,
    summary_too_large = 9,
    summary_unknown_model = 10,
    summary_unknown_version = 11,
    summary_other_model = 12,
    summary_model = 13,
    summary_device_type = 14,
    summary_left_out_title = 15,
    summary_left_out = 16,
};
const Tev::LocalStringLoader& summary_strings();

// Section "Configuration Browser".
enum BrowserText : uint4 {
    browser_generated_from = 1,
    browser_read_failure = 2,
};
const Tev::LocalStringLoader& browser_strings();

// Summary files are a few kilobytes; a file past this is refused before it
// is read, so a wrong pick never takes the program's memory.
constexpr uint8 summary_file_limit = 16u * 1024u * 1024u;

// Reads a summary file with the library. Every failure (a missing file, one
// past the limit, damaged XML, another root, a model the library does not
// know) throws std::runtime_error with summary_read_failure's sentence: the
// one text every program's Read File, browser and comparison show.
Tev::SharedPtr<Tev::Tunevo::ConfigSummary> read_summary_file(const StrAsc& path,
                                                             const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library);
// Why the summary file was not read, as a sentence that names the file and
// what is wrong with it, and where when the XML reader knows the line:
// 'The summary file "valley.xml" cannot be read: its XML is damaged at line
// 3 (invalid character).'
StrAsc summary_read_failure(const StrAsc& path, const std::exception& error);

// Why a summary of another model is not read into a device's settings, in
// one sentence that names the file and both models: 'The summary file
// "radio.xml" holds the settings of model JX263, but this device is model
// SE100: a summary is read only into a device of the model it was saved
// from.' A model without a number goes by its device type code.
StrAsc other_model_refusal(const StrAsc& path, const StrAsc& summary_model_no, uint2 summary_type,
                           const StrAsc& device_model_no, uint2 device_type);

// What a summary read holds that its settings cannot take, which reading
// left out (the read errors, one a line), in a text that names the file:
// 'The summary file "valley.xml" was read, but ...'; empty when it read whole.
StrAsc values_left_out(const StrAsc& path, const Tev::Tunevo::ConfigSummary& summary);

// model, "-" serial (when there is one), then the stamp as "-%Y%m%d.xml".
StrAsc proposed_summary_name(const Tev::Tunevo::ConfigSummary& summary);

// "Generated from: " and the path, a break, then the summary's own page.
void summary_page(Tev::Html::Document& document, const StrAsc& path, const Tev::Tunevo::ConfigSummary& summary);
// The title and heading "File Read Failure" with the error's text below, as
// a paragraph that wraps to the window.
void failure_page(Tev::Html::Document& document, const std::exception& error);

// The label of a summary in the comparison: its file name, else "the first
// summary" or "the second summary".
StrAsc label_of(const StrAsc& name, bool first);

// Reads the summaries not given, in one attempt: the first (when empty) from
// its name, then the second; a failure leaves the one being read empty and
// tries nothing further.
void read_compared(Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& first, Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& second,
                   const StrAsc& first_name, const StrAsc& second_name,
                   const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library);

// Fills the comparison page; returns the number of settings whose values
// differ. Summaries of different device types are not compared.
uint4 build_comparison(Tev::Html::Document& document, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& first,
                       const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& second, const StrAsc& first_name,
                       const StrAsc& second_name);

// The summaries the browser has shown, oldest first, and where Back and
// Forward stand. Position -1 is the newest entry.
class SummaryHistory {
public:
    // A summary shown by the user's choice: entries after the current one go.
    void shown(const Tev::Win32::FileSystemObject& file);
    // The position Back would go to, or -1 when there is none.
    int4 back_target() const;
    // The position Forward would go to, or -1 when there is none.
    int4 forward_target() const;
    // Moves to a position Back or Forward gave.
    void go(int4 target) { position = target; }
    bool can_back() const { return position < 0 ? entries.size() > 1 : position > 0; }
    bool can_forward() const { return position >= 0 && std::size_t(position) + 1 < entries.size(); }
    // The current entry's complete path; empty before anything was shown.
    StrAsc selected() const;
    const Tev::Win32::FileSystemObject& at(int4 index) const { return entries.at(std::size_t(index)); }
    std::size_t size() const { return entries.size(); }
    int4 get_position() const { return position; }

private:
    std::vector<Tev::Win32::FileSystemObject> entries;
    int4 position = -1;
};

// Whether two paths name the same file as the browser compares them: equal
// length, equal characters ignoring letter case.
bool same_path(const StrAsc& one, const StrAsc& other);

} // namespace PanelSettingsEditor2
