// The vibrating-wire diagnostic files a datalogger keeps ("*.vw"): which of
// a listing's files the page offers, in what order, which one is current
// and when it must be fetched again; the repetitions a fetched file holds;
// and the names the page proposes for saving and exporting it.
#pragma once

#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "foundation/int_types.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tev::VibratingWire {

struct ListedFile {
    std::string name;
    std::optional<std::string> stamp; // the listing's last-change text, when it gives one
};

// What the page does with the file choice after a listing.
struct ListingChange {
    std::vector<std::string> removed;   // items to delete (their text)
    std::vector<std::string> appended;  // items to append, in order
    std::optional<std::string> select;  // the item to select
    bool fetch = false;                 // fetch the current file
    bool enable = false;                // the choice has items
};

class DiagnosticListing {
public:
    // A successful listing merged in; files that are not "*.vw" are left out.
    ListingChange merge(const std::vector<ListedFile>& listed);
    // The user chose a file: true when it must be fetched now.
    bool choose(const std::string& name);
    // The set-up dialog wrote this text: the file it makes becomes current
    // and is fetched once a listing shows it with a stamp.
    void expect(const std::string& written);

    const std::vector<ListedFile>& files() const { return kept; }
    const std::string& current() const { return current_name; }
    const std::string& fetched_stamp() const { return stamp; }

private:
    const ListedFile* find(const std::string& name) const;

    std::vector<ListedFile> kept;
    std::string current_name;
    std::string stamp;
};

// Case-insensitive equality of two names.
bool same_name(const std::string& a, const std::string& b);

// One repetition of a diagnostic file.
struct Repetition {
    std::shared_ptr<time_series_type> series;
    std::shared_ptr<spectrum_type> spectrum;
};

// The repetitions of a file: one per whole record of diagnostic_record_size
// bytes, each read from its own record (a count beyond the record's room is
// taken as the most the record holds), a trailing part ignored.
std::vector<Repetition> read_repetitions(std::span<const uint1> bytes);

// The repetition spin control after a load of n repetitions.
struct RepetitionSpin {
    bool enabled;
    int value;
    int max;
};
RepetitionSpin repetition_spin(int old_value, int old_max, int repetitions);

// The name Save proposes: what follows the first ":" (empty without one).
std::string save_name(const std::string& current);
// The name Export proposes: the save name, or for a local file its base
// name, with its last extension replaced by ".txt".
std::string export_name(const std::string& current, bool local_file);

} // namespace Tev::VibratingWire
