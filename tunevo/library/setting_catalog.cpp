/*
 * Fills a catalogue from its XML element in two stages: the element's own settings first, then
 * those of the include files, taken from a queue that grows while the files in it are read. Both
 * lookups walk the vector from the front, so the first of several equal settings wins. The lookup
 * by name may also append a setting, which can move the vector's storage: iterators taken before
 * such a call must not be used after it.
 */
#include "tunevo/library/setting_catalog.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "platform/files.h"

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>

namespace Tev::Tunevo {

namespace {

SharedPtr<SettingDesc> read_setting(Xml::Element& element, const StrAsc& folder)
{
    SharedPtr<SettingDesc> desc(new SettingDesc);
    desc->read(element, folder);
    return desc;
}

// Where an include file is: its href is taken from the description's folder.
StrAsc include_path(Xml::Element& element, const StrAsc& folder)
{
    StrAsc href;
    element.get_attr_str(href, u"href");
    return join_path({folder, href});
}

// Names one file once, whatever way its path was written; the path as written
// when it cannot be made absolute.
std::string file_key(const StrAsc& path)
{
    std::string full;
    std::size_t file_part = 0;
    if (Platform::full_path_name(path.view(), full, file_part))
        return full;
    return std::string(path.view());
}

} // namespace

void SettingCatalog::read(Xml::Element& element, const StrAsc& folder_)
{
    folder = folder_;
    major_version = uint1(element.get_attr_uint2(u"major-version"));

    std::deque<StrAsc> queue;
    // Keys stay here after their file has been read, so a file that names itself or an earlier one
    // is not queued again.
    std::set<std::string> queued;
    auto enqueue = [&](const StrAsc& path) {
        // Include files may name each other; each is read once.
        if (queued.insert(file_key(path)).second)
            queue.push_back(path);
    };

    for (const SharedPtr<Xml::Element>& child : element) {
        if (child->get_name() == StrUni(u"setting"))
            settings.push_back(read_setting(*child, folder));
        else if (child->get_name() == StrUni(u"include"))
            enqueue(include_path(*child, folder));
    }

    // If the catalogue includes A and B, and A includes C, the order is A, B, C.
    while (!queue.empty()) {
        StrAsc path = queue.front();
        queue.pop_front();
        std::string bytes;
        if (!Platform::read_file(path.view(), bytes))
            throw Win32::OsException("Failed to open include file");
        Xml::Element root(u"settings-include");
        IBuffStream in(bytes.data(), uint4(bytes.size()));
        root.input(in);
        if (root.get_name() != StrUni(u"settings-include"))
            throw std::invalid_argument("invalid settings include tag name");
        for (const SharedPtr<Xml::Element>& child : root) {
            if (child->get_name() == StrUni(u"setting")) {
                // Only the setting is guarded: a missing file, bad XML or a wrong root tag still
                // ends the whole read.
                try {
                    settings.push_back(read_setting(*child, folder));
                } catch (const std::exception&) {
                    // A bad setting of an include file is left out; the rest of the file still counts.
                }
            } else if (child->get_name() == StrUni(u"include")) {
                // The folder is the description's here too: "b.xml" named inside "sub/a.xml" is
                // looked for beside the description, not in "sub".
                enqueue(include_path(*child, folder));
            }
        }
    }
}

SettingCatalog::iterator SettingCatalog::find_setting(uint2 identifier)
{
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if ((*it)->get_identifier() == identifier)
            return it;
    return settings.end();
}

SettingCatalog::iterator SettingCatalog::find_setting_by_name(const StrAsc& name, bool create)
{
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if ((*it)->get_name() == name)
            return it;
    if (!create)
        return settings.end();

    // Identifiers are 16 bits wide, so 65536 entries cover any index used below.
    std::vector<bool> taken(65536, false);
    uint4 largest = 0;
    for (const auto& desc : settings) {
        taken[desc->get_identifier()] = true;
        largest = std::max<uint4>(largest, desc->get_identifier());
    }
    // Held in 32 bits so that 65535 + 1 shows as 65536 instead of wrapping to 0.
    uint4 identifier = settings.empty() ? 1 : largest + 1;
    if (identifier > 65535) {
        // Wrapping to 0 would give the new setting the identifier of another.
        identifier = 0;
        // The bound is tested before the index. With 0, 1 and 65535 taken the search stops at 2; 0
        // itself is given out when free.
        while (identifier <= 65535 && taken[identifier])
            ++identifier;
        if (identifier > 65535)
            throw std::out_of_range("No setting identifier is free");
    }

    // The setting is built as XML and goes through read_setting, so it is set up by the same code
    // as one from a file.
    Xml::Element element(u"setting");
    element.set_attr_str(name, u"name");
    element.set_attr_uint4(identifier, u"id");
    SharedPtr<Xml::Element> text(new Xml::Element(u"string"));
    text->set_attr_str(name, u"name");
    text->set_attr_uint4(100, u"length");
    element.add_child(text);
    settings.push_back(read_setting(element, folder));
    return settings.end() - 1;
}

} // namespace Tev::Tunevo
