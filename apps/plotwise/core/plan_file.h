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
// stream to its end and held to a limit, never sized from its header.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/model/model.h"

#include <wx/image.h>

#include <optional>
#include <string>

namespace Plotwise {

inline constexpr const char* model_entry = "model.xml";
inline constexpr const char* jpeg_entry = "back-image.jpg";
inline constexpr const char* png_entry = "back-image.png";

// The largest entry read: a plan or picture beyond it is refused.
inline constexpr std::size_t max_entry_bytes = std::size_t(512) << 20;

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

// The archive's bytes for the plan (with the view stored) and the picture
// (none when it is not valid). Throws what the model's writer throws.
std::string make_plan_archive(Tev::Rezevud::Model& model, const ViewState& view, const wxImage& background);

// Writes the plan file. On success the plan is marked unchanged; on
// failure (Tev::Win32::OsException "Cannot open the output" with the
// system's reason, or what the writer threw) it stays changed if it was and
// the file is as it was.
void write_plan_file(const StrAsc& path, Tev::Rezevud::Model& model, const ViewState& view,
                     const wxImage& background);

struct PlanFileContent {
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    wxImage background;   // not valid when the file has none or it does not decode
    uint4 dropped_activities = 0;
};

// Reads a plan file. Throws Tev::Win32::OsException "Failed to open model
// file" when it cannot be opened, Tev::MsgExcept "The input file did not
// contain a model" when no "model.xml" is there (also for a file that is
// not an archive), and the XML reader's or the model's own error otherwise.
PlanFileContent read_plan_file(const StrAsc& path);
// The same over the archive's bytes.
PlanFileContent read_plan_archive(const std::string& bytes);

// Registers the JPEG and PNG picture handlers once (the file reader and
// writer do so themselves).
void ensure_picture_handlers();

} // namespace Plotwise
