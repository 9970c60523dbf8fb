#include "apps/plotwise/core/plan_file.h"

#include "foundation/exceptions.h"
#include "foundation/inflate_budget.h"
#include "foundation/number_format.h"
#include "foundation/xml.h"
#include "platform/files.h"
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

using Tev::SharedPtr;
using Tev::Xml::Element;

constexpr char16_t canvas_view[] = u"canvas-view";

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

std::string mib_text(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// The rest of the stream, within the budget; more is refused, as is an
// entry the archive cannot give whole (damaged data, a bad checksum). The
// size the entry declares is checked first, so a file that says it is too
// large is refused before anything is inflated.
std::string read_entry(wxZipInputStream& in, const wxZipEntry& entry, const char* name, Tev::InflateBudget& budget)
{
    auto too_large = [&] {
        return Tev::MsgExcept((std::string("The plan file holds more than ") + mib_text(budget.total_cap()) +
                               " in all (at the entry \"" + name + "\"): it is not read")
                                  .c_str());
    };
    if (budget.begin_entry(entry.GetSize()) != Tev::InflateBudget::Verdict::fits)
        throw too_large();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        in.Read(buffer, sizeof buffer);
        size_t count = in.LastRead();
        if (count == 0)
            break;
        if (budget.take(count) != Tev::InflateBudget::Verdict::fits)
            throw too_large();
        bytes.append(buffer, count);
    }
    if (in.GetLastError() != wxSTREAM_EOF && in.GetLastError() != wxSTREAM_NO_ERROR)
        throw Tev::MsgExcept((std::string("The entry \"") + name + "\" is damaged").c_str());
    return bytes;
}

// A read element costs some hundreds of bytes whatever its text, an
// attribute more than a hundred: a model of many tiny elements would take
// many times its size before the plan could refuse it. The start tags and
// their attributes are counted first (every "<" not of an end tag,
// declaration or comment, and every "=" inside such a tag outside quotes:
// at least as many as the tree gets).
void check_model_density(const std::string& text)
{
    std::size_t tags = 0, attributes = 0;
    bool in_tag = false;
    char quote = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!in_tag) {
            if (c == '<' && at + 1 < text.size() && text[at + 1] != '/' && text[at + 1] != '?' &&
                text[at + 1] != '!') {
                in_tag = true;
                ++tags;
            }
        } else if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++attributes;
        } else if (c == '>') {
            in_tag = false;
        }
    }
    const double tree = double(tags) * element_memory_bytes + double(attributes) * attribute_memory_bytes;
    if (tree > double(max_model_tree_factor) * double(text.size()) + double(model_free_tree_bytes))
        throw Tev::MsgExcept((std::string("The plan's model holds ") + std::to_string(tags) + " elements and " +
                              std::to_string(attributes) + " attributes in " + std::to_string(text.size()) +
                              " bytes, more than a plan of its size: it is not read")
                                 .c_str());
}

StrAsc number_text(double value)
{
    std::string text;
    Tev::append_classic_float(text, value, 15);
    return StrAsc(text.c_str());
}

PlanFileContent read_archive(wxInputStream& file, std::size_t total_cap)
{
    ensure_picture_handlers();
    wxLogNull quiet;
    wxZipInputStream zip(file);
    Tev::InflateBudget budget(total_cap, total_cap);
    PlanFileContent content;
    bool found = false;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        std::string name = entry->GetInternalName().utf8_string();
        if (name == model_entry) {
            std::string bytes = read_entry(zip, *entry, model_entry, budget);
            check_model_density(bytes);
            std::istringstream text(bytes);
            Tev::Rezevud::PlanRead read;
            try {
                read = Tev::Rezevud::read_plan_xml(text);
            } catch (const Tev::Xml::ParsingError& e) {
                // A sentence the user can act on, not the parser's record.
                throw Tev::MsgExcept(("The plan's model is not readable XML (line " + std::to_string(e.get_line() + 1) +
                                      ", column " + std::to_string(e.get_column()) + "): the plan file is damaged")
                                         .c_str());
            }
            content.model = read.model;
            content.dropped_activities = read.dropped_activities;
            content.unreadable_secrets = read.unreadable_secrets;
            content.left_out_devices = read.left_out_devices;
            found = true;
        }
        else if (name == jpeg_entry || name == png_entry) {
            // The later entry wins, whether or not it decodes.
            content.background = BackgroundPicture(read_entry(zip, *entry, name.c_str(), budget),
                                                   name == jpeg_entry ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG);
        }
    }
    if (!found)
        throw Tev::MsgExcept("The input file did not contain a model");
    return content;
}

} // namespace

BackgroundPicture::BackgroundPicture(const wxImage& image)
{
    if (!image.IsOk())
        return;
    state = std::make_shared<State>();
    state->decoded = true;
    state->image = image;
}

BackgroundPicture::BackgroundPicture(std::string bytes, wxBitmapType type) : state(std::make_shared<State>())
{
    state->bytes = std::move(bytes);
    state->type = type;
}

const wxImage& BackgroundPicture::image() const
{
    static const wxImage none;
    if (!state)
        return none;
    if (!state->decoded) {
        state->decoded = true;
        ensure_picture_handlers();
        wxLogNull quiet;   // a picture that does not decode leaves the plan without one, as the reader always did
        wxMemoryInputStream in(state->bytes.data(), state->bytes.size());
        if (!state->image.LoadFile(in, state->type))
            state->image = wxImage();
    }
    return state->image;
}

bool BackgroundPicture::write_jpeg(wxOutputStream& out) const
{
    const wxImage& picture = image();
    if (!picture.IsOk())
        return false;
    // A JPEG as it was read: encoding it again would lose quality on every save.
    if (state->type == wxBITMAP_TYPE_JPEG)
        return out.WriteAll(state->bytes.data(), state->bytes.size());
    ensure_picture_handlers();
    wxLogNull quiet;
    return picture.SaveFile(out, wxBITMAP_TYPE_JPEG);
}

void ensure_picture_handlers()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    // The background's file question offers GIF files too.
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
        wxImage::AddHandler(new wxGIFHandler);
}

void store_view_state(Tev::Rezevud::Model& model, const ViewState& view)
{
    SharedPtr<Element> element = model.get_app_info()->find_elem(canvas_view, 0, true);
    element->set_attr_str(number_text(view.x), u"xpos");
    element->set_attr_str(number_text(view.y), u"ypos");
    element->set_attr_str(number_text(view.scale), u"scale");
    element->set_attr_int4(2, u"zoom_index");
}

std::optional<StoredView> read_view_state(const Tev::Rezevud::Model& model)
{
    const SharedPtr<Element>& app_info = model.get_app_info();
    if (!app_info || app_info->find_child(canvas_view) == app_info->end())
        return std::nullopt;
    SharedPtr<Element> element = app_info->find_elem(canvas_view);
    StoredView view;
    // A coordinate that does not read counts as absent.
    auto number = [&](const char16_t* name) -> std::optional<double> {
        if (!element->has_attr(name))
            return std::nullopt;
        try {
            return element->get_attr_double(name);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    view.x = number(u"xpos").value_or(0);
    view.y = number(u"ypos").value_or(0);
    view.scale = number(u"scale");
    return view;
}

std::string make_plan_archive(Tev::Rezevud::Model& model, const ViewState& view, const BackgroundPicture& background)
{
    ensure_picture_handlers();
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
        if (background.image().IsOk()) {
            if (!zip.PutNextEntry(jpeg_entry, wxDateTime::Now()) || !background.write_jpeg(zip))
                throw Tev::MsgExcept("The background picture could not be written into the archive");
        }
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
        if (!Tev::Platform::replace_file(path.view(), bytes))
            throw Tev::Win32::OsException("Cannot open the output");
    } catch (...) {
        // The writer cleared the marks; the plan on disk is not this one.
        if (was_changed)
            model.set_changed(true);
        throw;
    }
    model.set_changed(false);
}

PlanFileContent read_plan_file(const StrAsc& path, std::size_t total_cap)
{
    std::FILE* file = Tev::Platform::open_file(path.view(), "rb");
    if (file == nullptr)
        throw Tev::Win32::OsException("Failed to open model file");
    wxFFileInputStream in(file);   // closes the file
    return read_archive(in, total_cap);
}

PlanFileContent read_plan_archive(const std::string& bytes, std::size_t total_cap)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return read_archive(in, total_cap);
}

} // namespace Plotwise
