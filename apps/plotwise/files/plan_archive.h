// The plan file as the toolkit's zip streams write and read it, with its
// background picture (the rules without the toolkit are
// apps/plotwise/core/plan_file.h).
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
// (the view's first drawing, or the frame right after opening): a 4000 x
// 3000 JPEG takes most of a second to decode, and reading a plan without
// showing it needs none of that. The decoding library is asked for the size
// at once (pictures/core/picture_reader.h), so a picture that states more
// pixels than the limit, or is of a kind not decoded here, is never
// decoded. A plan never loses its picture: one not shown (too large, of
// another kind, damaged) is withheld with the reason, and a save writes
// every picture that came as bytes back as those bytes, under its entry's
// own name.
#pragma once

#include "apps/plotwise/core/plan_file.h"
#include "foundation/exceptions.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "pictures/core/picture_reader.h"
#include "rezevud/model/model.h"

#include <wx/image.h>
#include <wx/stream.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxZipOutputStream;

namespace Plotwise {

// The background picture of a plan: none, a picture in memory, or bytes (a
// plan's entry, a picture file, the clipboard's picture) decoded on the
// first call of image() unless given decoded. Copies share the picture, so
// it is decoded once whichever copy asks first.
class BackgroundPicture {
public:
    BackgroundPicture() = default;
    // A picture without bytes of its own, saved encoded as JPEG (as the
    // plan file has always stored one) or PNG (lossless, for a GIF's
    // picture). An image that is not valid counts as none.
    explicit BackgroundPicture(const wxImage& image, Tev::Pictures::PictureKind saved_as = Tev::Pictures::PictureKind::jpeg);
    // Bytes of a PNG or a JPEG read whole already, kept as they are: a save
    // stores them unchanged ("back-image.png" or "back-image.jpg").
    BackgroundPicture(std::string bytes, Tev::Pictures::PictureKind kind, const wxImage& image);
    // The bytes of a plan's picture entry: the library is asked for the size
    // they state now; over max_pixels, of a kind not decoded here or with
    // no size, they are withheld at once, otherwise decoded on the first
    // image() and withheld then if the library cannot read them whole.
    static BackgroundPicture of_entry(std::string bytes, std::string entry_name, uint8 max_pixels);

    // Nothing at all: no picture entry, or an image that was not valid.
    bool is_none() const { return !state; }
    // Whether image() has been called (or the picture came decoded, or is
    // withheld without decoding).
    bool is_decoded() const { return !state || state->decoded; }
    // A picture held but not shown: image() is not valid, and a save writes
    // its bytes back under its entry's name.
    bool is_withheld() const { return state && state->withheld; }
    // Why a withheld picture is not shown (the reader's answer: too large,
    // another kind, not a picture, damaged, with the stated size and the
    // library's words).
    const Tev::Pictures::PictureRead& refusal() const;
    // The picture, decoded on the first call, quietly; not valid when there
    // is none or it is withheld.
    const wxImage& image() const;
    // Writes the picture's entry into the archive: the bytes it came as
    // (shown or withheld), or the picture encoded. False when there is no
    // picture (nothing is written) or the stream fails.
    bool write_entry(wxZipOutputStream& zip) const;

private:
    struct State {
        std::string bytes;    // empty for a picture in memory
        std::string entry;    // the name the bytes go back under
        Tev::Pictures::PictureKind saved_as = Tev::Pictures::PictureKind::jpeg;
        uint8 max_pixels = 0;
        bool decoded = false;
        bool withheld = false;
        Tev::Pictures::PictureRead refusal;
        wxImage image;
    };
    std::shared_ptr<State> state;
};

// The archive's bytes for the plan (with the view stored) and the picture
// (none when it is not valid). Throws what the model's writer throws.
std::string make_plan_archive(Tev::Rezevud::Model& model, const ViewState& view, const BackgroundPicture& background);

// A save that could not write the file: the sentence of save_failure_text
// and the system's error.
class SaveFailure : public Tev::MsgExcept {
public:
    SaveFailure(const StrAsc& sentence, std::uint32_t error) : Tev::MsgExcept(sentence), error(error) {}
    std::uint32_t os_error() const noexcept { return error; }

private:
    std::uint32_t error;
};

// Writes the plan file. On success the plan is marked unchanged; on
// failure (SaveFailure when the file cannot be written, or what the
// writer threw) it stays changed if it was and the file is as it was.
void write_plan_file(const StrAsc& path, Tev::Rezevud::Model& model, const ViewState& view,
                     const BackgroundPicture& background);

struct PlanFileContent {
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    // Not decoded yet, or withheld (its refusal says why).
    BackgroundPicture background;
    uint4 dropped_activities = 0;
    std::vector<StrAsc> unreadable_secrets;   // as Tev::Rezevud::PlanRead's
    std::vector<StrAsc> left_out_devices;     // as Tev::Rezevud::PlanRead's
    std::vector<uint4> nameless_stations;     // as read_model_entry's
    std::vector<std::vector<StrAsc>> same_named_stations;   // as read_model_entry's
    std::vector<StrAsc> repeated_activities;                // as read_model_entry's
};

// What a read may hold: the entries' bytes in all, and the pixels of the
// picture in millions.
struct PlanReadLimits {
    std::size_t total_bytes = max_plan_bytes;
    uint4 picture_megapixels = default_max_background_megapixels;
};

// Reads a plan file. Throws Tev::MsgExcept "Failed to open model file"
// with the file and the reason (open_failure_text) when it cannot be opened, Tev::MsgExcept "The input file did not
// contain a model" and what the file is instead when no "model.xml" is
// there (no_model_text, a file cut short too), Tev::MsgExcept saying so
// for entries that hold more than the limit in all, one damaged, or a
// model of more elements than its size allows, and the XML reader's or the
// model's own error otherwise.
PlanFileContent read_plan_file(const StrAsc& path, const PlanReadLimits& limits = {});
// The same over the archive's bytes.
PlanFileContent read_plan_archive(const std::string& bytes, const PlanReadLimits& limits = {});

} // namespace Plotwise
