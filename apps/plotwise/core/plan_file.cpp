/*
 * Reads the XML of a stored plan into a model, keeps the canvas view inside that model, and words
 * the sentences shown when a read or save fails. read_model_entry first counts tags over the raw
 * bytes, then parses, then walks the finished model for nameless stations, shared names and
 * repeated activities, which it reports beside the plan without changing it. The two view
 * functions work on one element of the plan's application info. The sentence functions keep no
 * state: they take what the caller learned of a failure, such as an errno value, and return text.
 */
#include "apps/plotwise/core/plan_file.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/xml.h"
#include "platform/last_error.h"
#include "rezevud/framework/names.h"

#include <cerrno>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace Plotwise {

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;

// Storing and reading the view both find the element by this name; plans already stored would lose
// their view if it changed.
constexpr char16_t canvas_view[] = u"canvas-view";

// Whole mebibytes, the remainder dropped by the shift: 67108864 bytes give "64 MiB", 1572864 give
// "1 MiB".
std::string mib_text(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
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
    // The character that opened the current attribute value, 0 outside one. Only the same
    // character closes it, so an apostrophe inside double quotes does not, and a ">" or "=" within
    // a value neither ends the tag nor counts.
    char quote = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!in_tag) {
            // The length is tested before the next character is read; a "<" that is the last byte
            // counts for nothing.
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
    // Reckoned in double, where large counts cannot wrap round as integers would. A text of 1 MiB
    // may cost 21 MiB, which is 65536 elements without attributes. Of bare four-byte elements such
    // as "<a/>", 4096 just pass (1376256 bytes on both sides) and one more is refused.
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

std::string quoted_name(const std::string& text) { return "\"" + text + "\""; }

} // namespace

void store_view_state(Tev::Rezevud::Model& model, const ViewState& view)
{
    // The last argument has the element made when the plan has none; one already there has its
    // attributes overwritten, so a plan keeps a single view.
    SharedPtr<Element> element = model.get_app_info()->find_elem(canvas_view, 0, true);
    element->set_attr_str(number_text(view.x), u"xpos");
    element->set_attr_str(number_text(view.y), u"ypos");
    element->set_attr_str(number_text(view.scale), u"scale");
    element->set_attr_int4(2, u"zoom_index");
}

std::optional<StoredView> read_view_state(const Tev::Rezevud::Model& model)
{
    const SharedPtr<Element>& app_info = model.get_app_info();
    // Asked before the element is fetched, so that a plan without a stored view gives nothing
    // instead of a view at the origin.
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
    // Each coordinate falls back by itself: an unreadable "xpos" gives 0 while a good "ypos" is
    // kept. The scale stays optional, so the caller can tell a missing one from a stored one.
    view.x = number(u"xpos").value_or(0);
    view.y = number(u"ypos").value_or(0);
    view.scale = number(u"scale");
    return view;
}

ModelEntryRead read_model_entry(const std::string& bytes)
{
    // Stands before the parser and outside the try: a refusal costs no tree, and its sentence
    // reaches the caller as worded.
    check_model_density(bytes);
    std::istringstream text(bytes);
    try {
        ModelEntryRead read{Tev::Rezevud::read_plan_xml(text), {}, {}, {}};
        // Groups by name key, in the plan order of their first station.
        std::map<std::u32string, std::size_t> group_of;
        // The values of group_of index this list. Stations "Pump", "Mast", "PUMP" give the groups
        // {Pump, PUMP} and {Mast}, of which only the first is reported below.
        std::vector<std::vector<StrAsc>> groups;
        for (const auto& station : read.plan.model->get_stations()) {
            const StrAsc& name = station->get_name();
            if (name.length() == 0) {
                read.nameless_stations.push_back(station->get_id());
                continue;
            }
            // groups.size() is the index a new group is about to get, so the group must be
            // appended before it is used; for a key already known the stored index is returned and
            // the size ignored.
            const auto [at, added] =
                group_of.try_emplace(Tev::Rezevud::name_key(std::string_view(name.c_str(), name.length())), groups.size());
            if (added)
                groups.emplace_back();
            groups[at->second].push_back(name);
        }
        for (auto& group : groups)
            if (group.size() > 1)
                read.same_named_stations.push_back(std::move(group));
        for (const auto& repeated : Tev::Rezevud::find_repeated_activities(*read.plan.model)) {
            const Tev::Rezevud::DeviceBase* source = repeated.first->get_source();
            std::ostringstream line;
            // An activity without a source begins with its title; a source that belongs to no
            // station leaves the part before the colon empty.
            if (source != nullptr)
                line << (source->get_station() != nullptr ? source->get_station()->get_name().c_str() : "") << ':'
                     << source->get_name().c_str() << ": ";
            repeated.first->format_description(line);
            line << " (" << repeated.count << " times)";
            read.repeated_activities.push_back(StrAsc(line.str().c_str()));
        }
        return read;
    } catch (const Tev::Xml::ParsingError& e) {
        // A sentence the user can act on, not the parser's record.
        throw Tev::MsgExcept(("The plan's model is not readable XML (line " + std::to_string(e.get_line() + 1) +
                              ", column " + std::to_string(e.get_column()) + "): the plan file is damaged")
                                 .c_str());
    }
}

StrAsc plan_too_large_text(std::size_t cap, const char* entry)
{
    return StrAsc(("The plan file holds more than " + mib_text(cap) + " in all (at the entry " + quoted_name(entry) +
                   "): it is not read")
                      .c_str());
}

StrAsc damaged_entry_text(const char* entry)
{
    return StrAsc(("The entry " + quoted_name(entry) + " is damaged").c_str());
}

StrAsc no_model_text(const std::string& head, std::uint64_t length, bool has_directory)
{
    // The first part is the text users of stored plans know.
    std::string text = "The input file did not contain a model: ";
    // The order matters: an empty file would also fail the "PK" test, and a missing directory says
    // "cut short" only of something that began as a zip archive.
    if (length == 0)
        text += "the file is empty";
    else if (head.rfind("PK", 0) != 0)
        text += "the file is not a zip archive, as plan files are";
    else if (!has_directory)
        text += "the file is cut short (it ends after " + std::to_string(length) +
                " bytes, before the archive's directory); it may not have been copied or saved whole";
    else
        text += std::string("the archive holds no entry ") + quoted_name(model_entry);
    return StrAsc(text.c_str());
}

StrAsc open_failure_text(const StrAsc& path, std::uint32_t error)
{
    std::string text = "Failed to open model file " + quoted_name(path.c_str());
    switch (error) {
    case ENOENT:
        text += ": there is no such file";
        break;
    case EACCES:
    case EPERM:
        text += ": you may not read it";
        break;
    case EISDIR:
        text += ": it is a folder";
        break;
    // Other errors get no hint of their own; the system's text added below is then the only reason
    // given.
    default:
        break;
    }
    const std::string system = Tev::Platform::system_error_text(error);
    if (!system.empty())
        text += " (" + system + ")";
    return StrAsc(text.c_str());
}

StrAsc save_failure_text(const StrAsc& path, const std::string& folder, std::uint32_t error)
{
    std::string why;
    switch (error) {
    case EACCES:
    case EPERM:
        why = "you may not write in the folder " + quoted_name(folder);
        break;
    case EROFS:
        why = "the folder " + quoted_name(folder) + " is on a disk that can only be read";
        break;
    case ENOENT:
    case ENOTDIR:
        why = "the folder " + quoted_name(folder) + " does not exist";
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        why = "the disk that holds the folder " + quoted_name(folder) + " has no room for it";
        break;
    case ELOOP:
        why = "its symbolic links lead round in a loop";
        break;
    case EISDIR:
        why = "that name is a folder";
        break;
    default:
        why = "it could not be written in the folder " + quoted_name(folder);
        break;
    }
    std::string text = "The plan could not be saved as " + quoted_name(path.c_str()) + ": " + why;
    const std::string system = Tev::Platform::system_error_text(error);
    if (!system.empty())
        text += " (" + system + ")";
    // The sentence promises that nothing was written, so it fits only a save that failed before it
    // replaced the plan file.
    text += ". Nothing was written: save the plan in another folder with Save As.";
    return StrAsc(text.c_str());
}

} // namespace Plotwise
