// The plan file's rules without the toolkit: the names of its entries and
// the limits a read keeps, the view state stored in the plan, the model
// entry read into a plan (the zip archive and the picture are
// apps/plotwise/files/plan_archive.h), and the sentences a failed read or
// save shows.
//
// A plan file (".plw") is a zip archive holding the plan as XML in the
// entry "model.xml" and, when the view has one, its background picture as
// JPEG in "back-image.jpg" ("back-image.png" is read too). The view's
// origin and scale travel inside the plan, in the element "canvas-view" of
// its "app-info".
#pragma once

#include "foundation/strings.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Plotwise {

inline constexpr const char* model_entry = "model.xml";
inline constexpr const char* jpeg_entry = "back-image.jpg";
inline constexpr const char* png_entry = "back-image.png";

// What a plan file's entries may inflate to in all: the model and its
// background picture. A plan of a thousand stations with three thousand
// devices holds 2.5 MB of XML, a photograph some megabytes more; a file
// beyond this is refused before more is inflated.
inline constexpr std::size_t max_plan_bytes = std::size_t(64) << 20;
// The pictures a plan may hold decoded, in millions of pixels, unless the
// configuration says otherwise ("max-background-megapixels" of
// Plotwise.xml): a site's photograph or scanned map stays far below; a
// picture over it is left unshown.
inline constexpr std::uint32_t default_max_background_megapixels = 100;
// What the model's tree takes in memory for an element and for an
// attribute, besides their texts (measured on a 64-bit build).
inline constexpr std::size_t element_memory_bytes = 336;
inline constexpr std::size_t attribute_memory_bytes = 160;
// Plans' trees take 10 to 14 times their text; a model whose counted
// elements and attributes would take more than this many times its text
// (beyond model_free_tree_bytes) is refused before its tree is built. A
// model of empty elements alone would take 84 times.
inline constexpr std::size_t max_model_tree_factor = 20;
inline constexpr std::size_t model_free_tree_bytes = std::size_t(1) << 20;

// The geographic view's position (plan coordinates of its top-left corner)
// and scale.
struct ViewState {
    double x = 0;
    double y = 0;
    double scale = 1.0;
};

// Puts the view into "canvas-view" of the plan's "app-info" (made when
// missing): "xpos", "ypos", "scale" with 15 significant digits, whatever the
// process locale, and "zoom_index" "2".
void store_view_state(Tev::Rezevud::Model& model, const ViewState& view);
// The view stored in the plan: origin (absent coordinates read as 0) and,
// when present, the scale; nothing without "canvas-view".
struct StoredView {
    double x = 0;
    double y = 0;
    std::optional<double> scale;
};
std::optional<StoredView> read_view_state(const Tev::Rezevud::Model& model);

// The model entry's bytes read into a new plan, and what the program says
// of it (the model reads it as it stands, as stored plans rely on): the ids
// of the stations that have no name there (their attribute "name" missing
// or empty); the names that stations share, letter case aside, each group
// in plan order as written; and each activity held more than once between
// the same two devices, as "source: title (n times)". A model of more
// elements and attributes than its size allows
// is refused before its tree is built (Tev::MsgExcept saying so); text that
// is not XML is refused with a sentence naming its line and column; the
// model's own errors pass as they are.
struct ModelEntryRead {
    Tev::Rezevud::PlanRead plan;
    std::vector<std::uint32_t> nameless_stations;
    std::vector<std::vector<StrAsc>> same_named_stations;
    std::vector<StrAsc> repeated_activities;
};
ModelEntryRead read_model_entry(const std::string& bytes);

// The sentences of a read that fails.
// Entries holding more than cap in all, at the entry named.
StrAsc plan_too_large_text(std::size_t cap, const char* entry);
// An entry the archive cannot give whole (damaged data, a bad checksum).
StrAsc damaged_entry_text(const char* entry);
// A file with no model entry: "The input file did not contain a model"
// (the text stored plans' users know), and what the file is instead, when
// that can be told from its first bytes and its length: nothing at all, no
// zip archive, or a zip archive cut short (its directory missing).
StrAsc no_model_text(const std::string& head, std::uint64_t length, bool has_directory);

// The sentence of a plan file that cannot be opened for reading: "Failed
// to open model file" (the text of stored plans' users), the file and the
// system's reason.
StrAsc open_failure_text(const StrAsc& path, std::uint32_t error);
// The sentence of a save that could not write the file: the file, the
// folder where the writing failed (for a link, the folder of the file it
// leads to) and the system's reason.
StrAsc save_failure_text(const StrAsc& path, const std::string& folder, std::uint32_t error);

} // namespace Plotwise
