// A logger backup as the restore reads it: a zip archive with the settings
// file "tunevo-settings.xml" (a configuration summary whose root also holds
// a "files" element listing the archived logger files) and one member per
// archived file, named by the file element's "local" attribute.
//
// Member names match without regard to letter case; of two equal names the
// later member counts. The settings file is read up to a cap, never into a
// buffer sized from what the archive declares; file members are streamed.
#pragma once

#include "apps/tunevo/logger/restore_core/zip_archive.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tev::Tunevo {

class BackupArchive {
public:
    static constexpr const char16_t* settings_member = u"tunevo-settings.xml";
    static constexpr std::size_t default_settings_cap = 16u << 20;

    // Reads the archive's index and its settings file. Throws
    // ZipArchiveError with the reason for the user: the file cannot be
    // opened or is no zip archive, "There is no settings file inside of the
    // input.", the settings file is damaged or too large, its XML does not
    // parse, or it has no "files" element.
    explicit BackupArchive(const std::string& path, std::size_t settings_cap = default_settings_cap);
    explicit BackupArchive(std::shared_ptr<ZipSource> source, std::size_t settings_cap = default_settings_cap);

    const SharedPtr<Xml::Element>& settings_root() const { return root; }
    const SharedPtr<Xml::Element>& files_element() const { return files; }
    // The children of "files" in document order, whatever their names.
    std::deque<SharedPtr<Xml::Element>>& file_list() { return list; }

    // The member of that name, letter case aside, or null.
    const ZipEntry* find_entry(const StrUni& name) const;
    // Opens the member for streaming; throws ZipArchiveError.
    std::unique_ptr<ZipEntryReader> open(const ZipEntry& entry) const { return archive->open(entry); }
    // The whole member, refused (ZipArchiveError) beyond cap bytes.
    std::string read_all(const ZipEntry& entry, std::size_t cap) const { return archive->read_all(entry, cap); }

private:
    void read(std::size_t settings_cap);

    std::unique_ptr<ZipArchive> archive;
    std::map<StrUni, const ZipEntry*, LessNoCase> index;
    SharedPtr<Xml::Element> root;
    SharedPtr<Xml::Element> files;
    std::deque<SharedPtr<Xml::Element>> list;
};

// The attributes of one file element.
StrUni backup_remote_name(Xml::Element& file);
StrUni backup_local_name(Xml::Element& file);
// "run-now" and "power-up" must be there and read as booleans (true, 1,
// false, 0, letter case aside): throws std::invalid_argument otherwise.
bool backup_runs_now(Xml::Element& file);
bool backup_runs_on_power_up(Xml::Element& file);
// The user's choice; an element without one counts as selected.
bool backup_selected(Xml::Element& file);
void set_backup_selected(Xml::Element& file, bool selected);

// A logger file name split for showing: the drive up to and including the
// first ":" and the name after it; nullopt for a name without ":", which is
// restored without being offered for choice.
struct RemoteNameParts {
    StrUni drive;
    StrUni name;
};
std::optional<RemoteNameParts> split_remote_name(const StrUni& remote);

} // namespace Tev::Tunevo
