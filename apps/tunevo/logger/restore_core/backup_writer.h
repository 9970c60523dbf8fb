// Writes a logger backup archive as the restore reads it: the manifest
// "tunevo-settings.xml" first (the configuration summary with a "files"
// child listing every chosen file), then one deflated entry per file whose
// bytes arrived whole. Entry names are stored in Windows-1252, or in UTF-8
// with the zip's UTF-8 flag when that code page has no byte for a
// character.
//
// The archive is written under a temporary name beside it and takes its
// own name only when whole (finish), so an old backup of that name stays
// until a whole new one replaces it; a backup cut short is kept under the
// name incomplete_backup_name gives (keep_incomplete), or goes with the
// writer. Through a symbolic link the file it leads to is written, beside
// itself, and the link stays. A file's bytes come from a finished temporary
// file: a file that failed half way never enters the archive as if it were
// complete. Temporaries are named after the archive (".<archive>.XXXXXX"),
// and the writer holds a lock on its own while it lives: those a killed
// backup left go at the next start of the program
// (Platform::remove_abandoned_temporaries_of), or with the next backup of
// that name once they have not changed for ten minutes.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_rules.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "platform/file_lock.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Tunevo {

// A failure to write the archive; what() is for the user (text 11 and the
// system's reason), code() the system's error code (0: none).
class BackupWriteError : public std::runtime_error {
public:
    explicit BackupWriteError(const std::string& text, int code = 0) : std::runtime_error(text), error(code) {}
    int code() const { return error; }

private:
    int error;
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
    // An archive neither finished nor kept goes: nothing stays behind, and
    // the file of its name is left as it was.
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
    // The backup is whole: writes the directory and gives the archive its
    // name (keeping the mode of the file it replaces). Throws
    // BackupWriteError; the old file of that name is then left as it was.
    void finish();
    // The backup was cut short: writes the directory and gives the archive
    // the name incomplete_backup_name gives beside the file the path names
    // (replacing an earlier cut backup there), leaving the file of its own
    // name as it was; returns that name. Throws BackupWriteError; nothing
    // stays behind then.
    StrAsc keep_incomplete();
    bool is_finished() const { return finished; }

private:
    class Impl;
    // Closes the archive and renames it to target; the temporary goes on a
    // failure.
    void close_as(const StrAsc& target);

    StrAsc path;
    StrAsc temporary;
    std::unique_ptr<Platform::FileLock> held;
    std::unique_ptr<Impl> impl;
    bool finished = false;
};

} // namespace Tev::Tunevo
