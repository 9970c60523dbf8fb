// The plan file (".plw"): a zip archive holding the plan as XML in the entry
// "model.xml" and, when the view has one, its background picture as JPEG in
// "back-image.jpg". The view's origin and scale travel inside the plan, in
// the element "canvas-view" of its "app-info".
//
// Writing builds the whole archive in memory first (the plan is serialised
// before the file is touched) and then replaces the file in one step, by a
// temporary file renamed over it: a save that fails anywhere leaves the old
// file whole. Reading takes the entries in archive order ("model.xml", and
// "back-image.jpg" or "back-image.png", the later one winning; names as
// they stand, letter case included; others are skipped), each read as a
// stream to its end and held to a limit for all of them together
// (Tev::InflateBudget), never sized from its header.
//
// The picture is kept as the entry's bytes and decoded when first asked for
// (the view's first drawing): a 4000 x 3000 JPEG takes most of a second to
// decode, and reading a plan without showing it needs none of that. A JPEG
// read that way is saved back as the same bytes.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/model/model.h"

#include <wx/image.h>
#include <wx/stream.h>

#include <memory>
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

// The background picture of a plan: none, a picture in memory, or the bytes
// of a picture entry that are decoded on the first call of image(). Copies
// share the picture, so it is decoded once whichever copy asks first.
class BackgroundPicture {
public:
    BackgroundPicture() = default;
    // A picture that is not valid counts as none.
    explicit BackgroundPicture(const wxImage& image);
    // The bytes of an entry read as JPEG or PNG.
    BackgroundPicture(std::string bytes, wxBitmapType type);

    // Nothing at all: no picture entry, or an image that was not valid.
    bool is_none() const { return !state; }
    // Whether image() has been called (or the picture came decoded).
    bool is_decoded() const { return !state || state->decoded; }
    // The picture, decoded on the first call, quietly; not valid when there
    // is none or the bytes do not decode.
    const wxImage& image() const;
    // Writes the picture as JPEG: the entry's own bytes when it was read as
    // a JPEG that decodes, the picture encoded otherwise. False when there
    // is no valid picture (nothing is written) or the stream fails.
    bool write_jpeg(wxOutputStream& out) const;

private:
    struct State {
        std::string bytes;
        wxBitmapType type = wxBITMAP_TYPE_INVALID;
        bool decoded = false;
        wxImage image;
    };
    std::shared_ptr<State> state;
};

// The archive's bytes for the plan (with the view stored) and the picture
// (none when it is not valid). Throws what the model's writer throws.
std::string make_plan_archive(Tev::Rezevud::Model& model, const ViewState& view, const BackgroundPicture& background);

// Writes the plan file. On success the plan is marked unchanged; on
// failure (Tev::Win32::OsException "Cannot open the output" with the
// system's reason, or what the writer threw) it stays changed if it was and
// the file is as it was.
void write_plan_file(const StrAsc& path, Tev::Rezevud::Model& model, const ViewState& view,
                     const BackgroundPicture& background);

struct PlanFileContent {
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    BackgroundPicture background;   // not decoded yet
    uint4 dropped_activities = 0;
    std::vector<StrAsc> unreadable_secrets;   // as Tev::Rezevud::PlanRead's
    std::vector<StrAsc> left_out_devices;     // as Tev::Rezevud::PlanRead's
};

// Reads a plan file. Throws Tev::Win32::OsException "Failed to open model
// file" when it cannot be opened, Tev::MsgExcept "The input file did not
// contain a model" when no "model.xml" is there (also for a file that is
// not an archive), Tev::MsgExcept saying so for entries that hold more than
// total_cap in all or a model of more elements than its size allows, and
// the XML reader's or the model's own error otherwise.
PlanFileContent read_plan_file(const StrAsc& path, std::size_t total_cap = max_plan_bytes);
// The same over the archive's bytes.
PlanFileContent read_plan_archive(const std::string& bytes, std::size_t total_cap = max_plan_bytes);

// Registers the JPEG, PNG and GIF picture handlers once (the file reader and
// writer do so themselves).
void ensure_picture_handlers();

} // namespace Plotwise
