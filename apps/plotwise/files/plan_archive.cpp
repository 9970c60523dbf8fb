#include "apps/plotwise/files/plan_archive.h"

#include "foundation/inflate_budget.h"
#include "platform/files.h"
#include "pictures/toolkit_images.h"
#include "platform/last_error.h"
#include "rezevud/model/plan_xml.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace Plotwise {

namespace {

// An output stream into a string: the archive is made whole before the file is touched.
class StringOutputStream : public wxOutputStream {
public:
    explicit StringOutputStream(std::string& bytes) : bytes(bytes) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
    wxFileOffset OnSysTell() const override { return wxFileOffset(bytes.size()); }

private:
    std::string& bytes;
};

// What the archive's file is beside its entries, for the sentence of a
// read that finds no model (a file cut short gives no entries: the zip
// stream reads the directory at its end): its first bytes, its length and
// whether it ends in a zip directory (the end record's signature within
// the last 64 KiB and 22 bytes).
struct ArchiveShape {
    std::string head;
    std::uint64_t length = 0;
    bool has_directory = false;
};

constexpr std::size_t end_record_reach = 65535 + 22;

bool holds_end_record(const std::string& tail) { return tail.find(std::string("PK\x05\x06", 4)) != std::string::npos; }

ArchiveShape shape_of_bytes(const std::string& bytes)
{
    ArchiveShape shape;
    shape.head = bytes.substr(0, 4);
    shape.length = bytes.size();
    shape.has_directory =
        holds_end_record(bytes.substr(bytes.size() > end_record_reach ? bytes.size() - end_record_reach : 0));
    return shape;
}

ArchiveShape shape_of_file(const StrAsc& path)
{
    ArchiveShape shape;
    std::FILE* file = Tev::Platform::open_file(path.view(), "rb");
    if (file == nullptr)
        return shape;
    const std::int64_t length = Tev::Platform::file_length(file);
    shape.length = length < 0 ? 0 : std::uint64_t(length);
    char head[4];
    shape.head.assign(head, std::fread(head, 1, sizeof head, file));
    const std::int64_t from = shape.length > end_record_reach ? std::int64_t(shape.length - end_record_reach) : 0;
    if (Tev::Platform::file_seek(file, from, SEEK_SET)) {
        std::string tail(end_record_reach, '\0');
        tail.resize(std::fread(tail.data(), 1, tail.size(), file));
        shape.has_directory = holds_end_record(tail);
    }
    std::fclose(file);
    return shape;
}

// The rest of the stream, within the budget; more is refused, as is an
// entry the archive cannot give whole (damaged data, a bad checksum). The
// size the entry declares is checked first, so a file that says it is too
// large is refused before anything is inflated.
std::string read_entry(wxZipInputStream& in, const wxZipEntry& entry, const char* name, Tev::InflateBudget& budget)
{
    if (budget.begin_entry(entry.GetSize()) != Tev::InflateBudget::Verdict::fits)
        throw Tev::MsgExcept(plan_too_large_text(budget.total_cap(), name));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        in.Read(buffer, sizeof buffer);
        size_t count = in.LastRead();
        if (count == 0)
            break;
        if (budget.take(count) != Tev::InflateBudget::Verdict::fits)
            throw Tev::MsgExcept(plan_too_large_text(budget.total_cap(), name));
        bytes.append(buffer, count);
    }
    if (in.GetLastError() != wxSTREAM_EOF && in.GetLastError() != wxSTREAM_NO_ERROR)
        throw Tev::MsgExcept(damaged_entry_text(name));
    return bytes;
}

// The entry a picture of the kind is stored under.
const char* entry_of_kind(Tev::Pictures::PictureKind kind)
{
    return kind == Tev::Pictures::PictureKind::png ? png_entry : jpeg_entry;
}

template <typename Shape>
PlanFileContent read_archive(wxInputStream& file, const PlanReadLimits& limits, Shape shape)
{
    wxLogNull quiet;
    wxZipInputStream zip(file);
    Tev::InflateBudget budget(limits.total_bytes, limits.total_bytes);
    PlanFileContent content;
    bool found = false;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        std::string name = entry->GetInternalName().utf8_string();
        if (name != model_entry && name != jpeg_entry && name != png_entry)
            continue;
        std::string bytes = read_entry(zip, *entry, name.c_str(), budget);
        if (name == model_entry) {
            ModelEntryRead read = read_model_entry(bytes);
            content.model = read.plan.model;
            content.dropped_activities = read.plan.dropped_activities;
            content.unreadable_secrets = read.plan.unreadable_secrets;
            content.left_out_devices = read.plan.left_out_devices;
            content.nameless_stations = read.nameless_stations;
            content.same_named_stations = read.same_named_stations;
            content.repeated_activities = read.repeated_activities;
            found = true;
        } else {
            // The later entry wins, whether or not it decodes.
            content.background = BackgroundPicture::of_entry(std::move(bytes), name,
                                                             Tev::Pictures::megapixels(limits.picture_megapixels));
        }
    }
    if (!found) {
        const ArchiveShape seen = shape();
        throw Tev::MsgExcept(no_model_text(seen.head, seen.length, seen.has_directory));
    }
    return content;
}

} // namespace

BackgroundPicture::BackgroundPicture(const wxImage& image, Tev::Pictures::PictureKind saved_as)
{
    if (!image.IsOk())
        return;
    state = std::make_shared<State>();
    state->decoded = true;
    state->image = image;
    state->saved_as = saved_as == Tev::Pictures::PictureKind::png ? saved_as : Tev::Pictures::PictureKind::jpeg;
    state->entry = entry_of_kind(state->saved_as);
}

BackgroundPicture::BackgroundPicture(std::string bytes, Tev::Pictures::PictureKind kind, const wxImage& image)
    : BackgroundPicture(image, kind)
{
    if (!state)
        return;
    state->bytes = std::move(bytes);
}

BackgroundPicture BackgroundPicture::of_entry(std::string bytes, std::string entry_name, uint8 max_pixels)
{
    BackgroundPicture picture;
    picture.state = std::make_shared<State>();
    State& state = *picture.state;
    state.entry = std::move(entry_name);
    state.max_pixels = max_pixels;
    // The size first: a picture that states too many pixels, or none, is
    // never decoded.
    Tev::Pictures::PictureRead stated = Tev::Pictures::probe_picture(bytes);
    if (stated.outcome == Tev::Pictures::PictureRead::Outcome::stated && stated.pixels() > max_pixels)
        stated.outcome = Tev::Pictures::PictureRead::Outcome::too_large;
    if (stated.outcome != Tev::Pictures::PictureRead::Outcome::stated) {
        state.decoded = true;
        state.withheld = true;
        state.refusal = std::move(stated);
    }
    state.bytes = std::move(bytes);
    return picture;
}

const Tev::Pictures::PictureRead& BackgroundPicture::refusal() const
{
    static const Tev::Pictures::PictureRead none;
    return state ? state->refusal : none;
}

const wxImage& BackgroundPicture::image() const
{
    static const wxImage none;
    if (!state)
        return none;
    if (!state->decoded) {
        state->decoded = true;
        Tev::Pictures::PictureRead read = Tev::Pictures::read_picture(state->bytes, state->max_pixels);
        if (read.is_read()) {
            state->image = Tev::Pictures::to_image(read.picture);
        } else {
            // Damaged past its header: kept, and said why.
            state->withheld = true;
            state->refusal = std::move(read);
        }
    }
    return state->image;
}

bool BackgroundPicture::write_entry(wxZipOutputStream& zip) const
{
    if (!state)
        return false;
    // Bytes go back as they came, shown or not: encoding a JPEG again would
    // lose quality on every save, and a picture not shown is the user's still.
    if (state->withheld || !state->bytes.empty())
        return zip.PutNextEntry(wxString::FromUTF8(state->entry), wxDateTime::Now()) &&
               zip.WriteAll(state->bytes.data(), state->bytes.size());
    const std::string encoded = Tev::Pictures::encode_image(state->image, state->saved_as);
    return !encoded.empty() && zip.PutNextEntry(wxString::FromUTF8(state->entry), wxDateTime::Now()) &&
           zip.WriteAll(encoded.data(), encoded.size());
}

std::string make_plan_archive(Tev::Rezevud::Model& model, const ViewState& view, const BackgroundPicture& background)
{
    store_view_state(model, view);
    std::ostringstream text;
    Tev::Rezevud::write_plan_xml(text, model);
    std::string xml = text.str();

    std::string bytes;
    wxLogNull quiet;
    {
        StringOutputStream out(bytes);
        wxZipOutputStream zip(out);
        // The entry's bytes go in as they are: a text stream would touch the line ends.
        if (!zip.PutNextEntry(model_entry, wxDateTime::Now()) || !zip.WriteAll(xml.data(), xml.size()))
            throw Tev::MsgExcept("The plan could not be written into the archive");
        if (!background.is_none() && !background.write_entry(zip))
            throw Tev::MsgExcept("The background picture could not be written into the archive");
        if (!zip.Close())
            throw Tev::MsgExcept("The plan archive could not be completed");
    }
    return bytes;
}

void write_plan_file(const StrAsc& path, Tev::Rezevud::Model& model, const ViewState& view,
                     const BackgroundPicture& background)
{
    bool was_changed = model.is_changed();
    try {
        std::string bytes = make_plan_archive(model, view, background);
        if (!Tev::Platform::replace_file(path.view(), bytes)) {
            const std::uint32_t error = Tev::Platform::get_last_error();
            // The folder named is where the writing failed: through a link, the file's it leads to.
            std::string target = Tev::Platform::write_target(path.view());
            if (target.empty())
                target = Tev::Platform::native_path(path.view());
            const std::size_t slash = target.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
            throw SaveFailure(save_failure_text(path, folder, error), error);
        }
    } catch (...) {
        // The writer cleared the marks; the plan on disk is not this one.
        if (was_changed)
            model.set_changed(true);
        throw;
    }
    model.set_changed(false);
}

PlanFileContent read_plan_file(const StrAsc& path, const PlanReadLimits& limits)
{
    std::FILE* file = Tev::Platform::open_file(path.view(), "rb");
    if (file == nullptr)
        throw Tev::MsgExcept(open_failure_text(path, Tev::Platform::get_last_error()));
    wxFFileInputStream in(file);   // closes the file
    return read_archive(in, limits, [&] { return shape_of_file(path); });
}

PlanFileContent read_plan_archive(const std::string& bytes, const PlanReadLimits& limits)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return read_archive(in, limits, [&] { return shape_of_bytes(bytes); });
}

} // namespace Plotwise
