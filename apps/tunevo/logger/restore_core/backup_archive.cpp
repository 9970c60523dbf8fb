/*
 * Opens a logger backup and turns its settings file into an element tree and a list of file
 * elements. Both constructors set up the zip reader and then run read(), which indexes the
 * members, reads and parses the settings file and collects the children of "files"; an exception
 * on the way means that no object comes to exist. The index holds pointers into the reader's entry
 * list and is of use only while the reader lives. The free functions work on one element of the
 * list and keep no state.
 */
#include "apps/tunevo/logger/restore_core/backup_archive.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"

#include <sstream>

namespace Tev::Tunevo {

namespace {

// The name comes in by value, so the caller's string keeps its backslashes.
StrUni with_slashes(StrUni name)
{
    for (uint4 i = 0; i < name.length(); ++i)
        if (name[i] == u'\\')
            name[i] = u'/';
    return name;
}

// Reads an attribute without adding it when it is missing.
StrUni attribute_or_empty(Xml::Element& element, const char16_t* name)
{
    return element.has_attr(name) ? element.get_attr_str(name) : StrUni();
}

} // namespace

BackupArchive::BackupArchive(const std::string& path, std::size_t settings_cap)
    : archive(std::make_unique<ZipArchive>(open_zip_file(path)))
{
    read(settings_cap);
}

BackupArchive::BackupArchive(std::shared_ptr<ZipSource> source, std::size_t settings_cap)
    : archive(std::make_unique<ZipArchive>(std::move(source)))
{
    read(settings_cap);
}

void BackupArchive::read(std::size_t settings_cap)
{
    // A later member of an equal name replaces the earlier one.
    for (const ZipEntry& entry : archive->entries())
        index[entry.name] = &entry;
    const ZipEntry* settings = find_entry(settings_member);
    if (settings == nullptr)
        throw ZipArchiveError(restore_strings().get_string(RestoreText::no_settings_file).to_string());
    std::string bytes = archive->read_all(*settings, settings_cap);

    root.bind(new Xml::Element(u""));
    try {
        std::istringstream in(bytes);
        root->input(in);
    } catch (const std::exception& e) {
        throw ZipArchiveError(restore_strings().format(RestoreText::settings_unreadable, {e.what()}).to_string());
    }
    auto found = root->find_child(u"files");
    if (found == root->end())
        throw ZipArchiveError(restore_strings().get_string(RestoreText::no_files_element).to_string());
    // files and list share their elements with root, so a mark set through set_backup_selected
    // also shows in the settings tree.
    files = *found;
    for (const auto& child : *files)
        list.push_back(child);
}

const ZipEntry* BackupArchive::find_entry(const StrUni& name) const
{
    // Only the name asked for has its slashes turned; the index keys stay as the entry list gave
    // them.
    auto found = index.find(with_slashes(name));
    return found == index.end() ? nullptr : found->second;
}

StrUni backup_remote_name(Xml::Element& file) { return attribute_or_empty(file, u"remote"); }

StrUni backup_local_name(Xml::Element& file) { return attribute_or_empty(file, u"local"); }

bool backup_runs_now(Xml::Element& file) { return file.get_attr_bool(u"run-now"); }

bool backup_runs_on_power_up(Xml::Element& file) { return file.get_attr_bool(u"power-up"); }

bool backup_selected(Xml::Element& file) { return !file.has_attr(u"selected") || file.get_attr_bool(u"selected"); }

void set_backup_selected(Xml::Element& file, bool selected) { file.set_attr_bool(selected, u"selected"); }

std::optional<RemoteNameParts> split_remote_name(const StrUni& remote)
{
    // find gives the length when the text has no colon.
    uint4 colon = remote.find(u":");
    if (colon >= remote.length())
        return std::nullopt;
    // "CPU:PROG" has its colon at 3, which gives "CPU:" and "PROG"; "CPU:" alone gives an empty
    // name, not nullopt.
    return RemoteNameParts{remote.sub(0, colon + 1), remote.sub(colon + 1)};
}

} // namespace Tev::Tunevo
