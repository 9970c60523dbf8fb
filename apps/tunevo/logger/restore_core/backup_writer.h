// Writes a logger backup archive as the restore reads it: the manifest
// "tunevo-settings.xml" first (the configuration summary with a "files"
// child listing every chosen file), then one deflated entry per file whose
// bytes arrived whole. Entry names are stored in Windows-1252, or in UTF-8
// with the zip's UTF-8 flag when that code page has no byte for a
// character.
//
// The archive is written under a temporary name in the same folder and
// takes its own name only when finished, so an old backup of that name
// stays whole until the new one is. A file's bytes come from a finished
// temporary file: a file that failed half way never enters the archive as
// if it were complete. Temporaries are named after the archive
// (".<archive>.XXXXXX"); those a killed backup left go with the next backup
// of that name once they have not changed for ten minutes.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_rules.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Tunevo {

// A failure to write the archive; what() is for the user (text 11 and the
// system's reason).
class BackupWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The manifest's text: the summary's root (already written by the
// configuration summary) with a "files" child, declaration first, two
// blanks a level, CR LF between lines, none after the root's end tag.
std::string backup_manifest(Xml::Element& summary_root, const std::vector<BackupFile>& files);

class BackupArchiveWriter {
public:
    // Creates the temporary archive beside path and writes the manifest.
    // Throws BackupWriteError; nothing stays behind then.
    BackupArchiveWriter(const StrAsc& path, const std::string& manifest);
    // Finishes what was written (as finish, but quietly) when finish was
    // not called.
    ~BackupArchiveWriter();
    BackupArchiveWriter(const BackupArchiveWriter&) = delete;
    BackupArchiveWriter& operator=(const BackupArchiveWriter&) = delete;

    // A new empty file beside the archive for a file to arrive in; the
    // caller removes it. Throws BackupWriteError.
    StrAsc make_part_file() const;
    // Appends an entry holding the bytes of the file at source. Throws
    // BackupWriteError; the archive then takes nothing more.
    void add_file(const StrAsc& entry_name, const StrAsc& source);

    // Deflating is the slow part: it may run on other threads, each file
    // into an archive of its own (compress_part, which shares nothing), whose
    // one entry add_compressed then copies in as it stands, undeflated.
    static void compress_part(const StrAsc& entry_name, const StrAsc& source, const StrAsc& target);
    void add_compressed(const StrAsc& compressed);
    // Writes the directory and gives the archive its name. Throws
    // BackupWriteError; the old file of that name is then left as it was.
    void finish();
    bool is_finished() const { return finished; }

private:
    class Impl;
    StrAsc path;
    StrAsc temporary;
    std::unique_ptr<Impl> impl;
    bool finished = false;
};

} // namespace Tev::Tunevo
