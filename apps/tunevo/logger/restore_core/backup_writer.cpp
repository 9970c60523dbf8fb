/*
 * Writes a backup archive into a temporary file beside its final path and puts it in place only
 * once it is complete. The BackupArchiveWriter constructor stores the settings file as the first
 * entry; files then follow through add_file, or through compress_part and add_compressed, until
 * finish or keep_incomplete closes the archive. Impl passes the data from the zip stream through
 * FileOut to the C file, and failures come out as BackupWriteError by way of fail. The finished
 * flag tells the destructor whether the temporary is still its to remove.
 */
#include "apps/tunevo/logger/restore_core/backup_writer.h"

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/restore_core/backup_strings.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Tev::Tunevo {

namespace {

// Entry names in Windows-1252 through the program's own table (never the
// process locale's); a name the code page cannot carry goes out in UTF-8,
// and its entry carries the UTF-8 flag.
bool fits_ansi(const wxString& name)
{
    unsigned char byte = 0;
    // The range is tested before the cast, which would drop the upper bits: U+1F600 would be
    // looked up as U+F600.
    for (wxUniChar c : name)
        if (c.GetValue() > 0xFFFF || !Tev::Platform::unit_to_ansi(char16_t(c.GetValue()), byte))
            return false;
    return true;
}

// Follows the wxMBConv contract: a null output buffer asks only for the size needed, and a length
// of wxNO_LEN means zero-terminated input whose terminator is converted and counted too.
class AnsiNames : public wxMBConv {
public:
    size_t ToWChar(wchar_t* out, size_t room, const char* in, size_t count = wxNO_LEN) const override
    {
        // The terminator counts, so "abc" gives 4.
        if (count == wxNO_LEN)
            count = std::strlen(in) + 1;
        if (out != nullptr) {
            if (room < count)
                return wxCONV_FAILED;
            for (size_t i = 0; i < count; ++i)
                out[i] = wchar_t(Tev::Platform::ansi_to_unit(static_cast<unsigned char>(in[i])));
        }
        return count;
    }
    size_t FromWChar(char* out, size_t room, const wchar_t* in, size_t count = wxNO_LEN) const override
    {
        // The terminator is set aside here and added again after the conversion: "AB" gives 3
        // bytes with wxNO_LEN, but 2 with a count of 2.
        const bool terminated = count == wxNO_LEN;
        if (terminated)
            count = std::wcslen(in);
        const wxString text(in, count);
        std::string bytes;
        // The name goes out wholly in one encoding. A mixture could not be read back, as the UTF-8
        // flag holds for the entire name.
        if (fits_ansi(text)) {
            unsigned char byte = 0;
            for (wxUniChar c : text) {
                // The result needs no test, since fits_ansi has just passed every character.
                Tev::Platform::unit_to_ansi(char16_t(c.GetValue()), byte);
                bytes += char(byte);
            }
        } else {
            const wxScopedCharBuffer utf8 = text.utf8_str();
            bytes.assign(utf8.data(), utf8.length());
        }
        if (terminated)
            bytes += '\0';
        if (out != nullptr) {
            if (room < bytes.size())
                return wxCONV_FAILED;
            std::memcpy(out, bytes.data(), bytes.size());
        }
        return bytes.size();
    }
    size_t GetMBNulLen() const override { return 1; }
    wxMBConv* Clone() const override { return new AnsiNames; }
};

// A file that remembers why a write failed (wx's own file streams would
// report it through the log, which a program shows as a message box).
class FileOut : public wxOutputStream {
public:
    // Takes over the file: close_file or the destructor closes it.
    explicit FileOut(std::FILE* file) : file(file) {}
    ~FileOut() override { close_file(); }

    bool close_file()
    {
        if (file == nullptr)
            return failure == 0;
        // The first failure is the one kept, as later ones tend to follow from it. EIO stands in
        // when errno gives no reason, because a failure of 0 means success.
        if (std::fclose(file) != 0 && failure == 0)
            failure = errno != 0 ? errno : EIO;
        // fclose gives the file up even when it reports an error, so the pointer must not be used
        // again in either case.
        file = nullptr;
        return failure == 0;
    }
    // Brings out write errors still hidden in the C library's buffer, so that they show at the
    // entry being written and not only at the close.
    bool flush_file()
    {
        if (file != nullptr && std::fflush(file) != 0 && failure == 0)
            failure = errno != 0 ? errno : EIO;
        return failure == 0;
    }
    int get_failure() const { return failure; }
    // Lets the zip stream go back and fill in an entry's sizes and checksum in its header once the
    // data is written.
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        // After one failure nothing more is written, which also keeps the first error code.
        if (file == nullptr || failure != 0) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        // Cleared so that a code left by an earlier call is not taken for the reason of a short
        // write.
        errno = 0;
        const size_t written = std::fwrite(buffer, 1, size, file);
        if (written < size) {
            failure = errno != 0 ? errno : EIO;
            m_lasterror = wxSTREAM_WRITE_ERROR;
        }
        return written;
    }
    wxFileOffset OnSysSeek(wxFileOffset position, wxSeekMode mode) override
    {
        const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
        if (file == nullptr || ::fseeko(file, position, whence) != 0)
            return wxInvalidOffset;
        // The stream expects the new position back, while fseeko only reports success.
        return ::ftello(file);
    }
    wxFileOffset OnSysTell() const override { return file == nullptr ? wxInvalidOffset : ::ftello(file); }

private:
    std::FILE* file;
    int failure = 0;
};

// An entry whose name went out in UTF-8 says so.
class NamedEntry : public wxZipEntry {
public:
    explicit NamedEntry(const wxString& name) : wxZipEntry(name, wxDateTime::Now())
    {
        SetMethod(wxZIP_METHOD_DEFLATE);
    }
    void mark_utf8() { SetFlags(GetFlags() | wxZIP_LANG_ENC_UTF8); }
};

[[noreturn]] void fail(int code)
{
    // The failed call left no code; without a replacement the message would carry the system's
    // text for success.
    if (code == 0)
        code = EIO;
    const StrAsc text =
        Tev::Win32::OsException::format(backup_strings().get_string(BackupText::open_failed).c_str(), uint4(code));
    throw BackupWriteError(text.to_string(), code);
}

// A folder that cannot be made, say: text 11 with its reason.
[[noreturn]] void fail(const std::exception& reason)
{
    // There is no system code here, so the exception's own text gives the reason.
    throw BackupWriteError(backup_strings().get_string(BackupText::open_failed).to_string() + ": " + reason.what());
}

StrAsc folder_of(const StrAsc& path)
{
    StrAsc folder;
    Tev::get_path_from_file_path(folder, path);
    // A bare file name has no folder part; "." stands for the working folder.
    return folder.empty() ? StrAsc(".") : folder;
}

// A new temporary file of the archive (".<archive>.XXXXXX" beside the file
// a write to the path replaces), the folder made first.
StrAsc make_temporary_of(const StrAsc& path)
{
    try {
        Tev::create_dir_path(folder_of(path));
    } catch (const std::exception& e) {
        fail(e);
    }
    // An empty name signals failure, and the reason is read at once, before another call can
    // change the last error.
    const std::string made = Tev::Platform::create_temporary_of(path.view());
    if (made.empty())
        fail(int(Tev::Platform::get_last_error()));
    return StrAsc(made.c_str());
}

} // namespace

std::string backup_manifest(Xml::Element& summary_root, const std::vector<BackupFile>& files)
{
    SharedPtr<Xml::Element> list(new Xml::Element(u"files"));
    for (const BackupFile& file : files) {
        SharedPtr<Xml::Element> element(new Xml::Element(u"file"));
        element->set_attr_str(file.name, u"remote");
        // The same function has to name the archive entry, or the restore will not find the member
        // that "local" points to.
        element->set_attr_str(backup_entry_name(file.name), u"local");
        element->set_attr_bool(file.run_now, u"run-now");
        element->set_attr_bool(file.run_on_power_up, u"power-up");
        list->add_child(element);
    }
    // The list is lent to the caller's tree for the output only. It is the last child, which is
    // why both the normal and the failing path remove the element before end().
    summary_root.add_child(list);
    std::ostringstream text;
    try {
        summary_root.output(text, true, 0, true, true);
    } catch (...) {
        summary_root.erase_child(std::prev(summary_root.end()));
        throw;
    }
    // The root stays the summary it was handed.
    summary_root.erase_child(std::prev(summary_root.end()));
    return text.str();
}

// The zip stream and the file under it. It serves the main archive as well as the one-entry
// archives that compress_part makes.
class BackupArchiveWriter::Impl {
public:
    explicit Impl(std::FILE* file) : out(file), zip(out, -1, names) {}

    // Copies the first entry of another archive of ours, its bytes as they
    // are (deflated already).
    void copy_from(const StrAsc& compressed)
    {
        std::FILE* file = Tev::open_file(compressed, StrAsc("rb"));
        if (file == nullptr)
            fail(errno);
        wxFFileInputStream raw(file);   // owns the file from here
        wxZipInputStream in(raw, names);
        wxZipEntry* entry = in.GetNextEntry();
        // CopyEntry takes over the entry, so it is not deleted here. When FileOut has no failure
        // to report, the fault lay in reading the part, and EIO is given.
        if (entry == nullptr || !zip.CopyEntry(entry, in) || !out.flush_file())
            fail(out.get_failure() != 0 ? out.get_failure() : EIO);
    }

    // With more set the entry stays open, and the caller goes on with write and then end.
    void put(const wxString& name, const void* bytes, size_t count, bool more = false)
    {
        begin(name);
        write(bytes, count);
        if (!more)
            end();
    }
    void begin(const wxString& name)
    {
        auto* entry = new NamedEntry(name);
        // This is the test AnsiNames applies when it converts the name, so flag and bytes agree.
        // PutNextEntry takes over the entry, even when it fails.
        if (!fits_ansi(name))
            entry->mark_utf8();
        if (!zip.PutNextEntry(entry))
            fail(out.get_failure());
    }
    void write(const void* bytes, size_t count)
    {
        // An empty piece is skipped: it comes from an empty file, or from the last read of a file
        // whose size is a multiple of the buffer.
        if (count > 0 && !zip.Write(bytes, count).IsOk())
            fail(out.get_failure());
    }
    void end()
    {
        if (!zip.CloseEntry() || !out.flush_file())
            fail(out.get_failure());
    }
    void close()
    {
        // The result is kept first so that the file is closed even if writing the zip directory
        // failed.
        const bool closed = zip.Close();
        if (!out.close_file() || !closed)
            fail(out.get_failure());
    }

    // The order matters: the zip stream uses names and out, so it must be built after them and
    // destroyed before them.
    AnsiNames names;
    FileOut out;
    wxZipOutputStream zip;
};

BackupArchiveWriter::BackupArchiveWriter(const StrAsc& path, const std::string& manifest) : path(path)
{
    wxLogNull quiet;
    Tev::Platform::remove_stale_temporaries_of(path.view());
    temporary = make_temporary_of(path);
    // Held while the writer lives: a later start removes the temporaries of
    // this name only when no live writer holds one.
    held = std::make_unique<Tev::Platform::FileLock>(temporary.to_string(), 0);
    std::FILE* file = Tev::open_file(temporary, StrAsc("w+b"));
    if (file == nullptr) {
        // Saved because remove_file may change errno. The destructor does not run when a
        // constructor throws, so each failing path from here removes the temporary itself.
        const int code = errno;
        Tev::remove_file(temporary);
        fail(code);
    }
    impl = std::make_unique<Impl>(file);
    try {
        impl->put(wxString("tunevo-settings.xml"), manifest.data(), manifest.size());
    } catch (...) {
        impl.reset();
        Tev::remove_file(temporary);
        finished = true;
        throw;
    }
}

BackupArchiveWriter::~BackupArchiveWriter()
{
    if (finished)
        return;
    // Cut short and not kept: the temporary goes, the old archive stays.
    impl.reset();
    Tev::remove_file(temporary);
}

// The caller has to delete the part, as add_compressed leaves it in place.
StrAsc BackupArchiveWriter::make_part_file() const { return make_temporary_of(path); }

// Uses no member of the writer, so the main archive is untouched until add_compressed copies the
// finished part.
void BackupArchiveWriter::compress_part(const StrAsc& entry_name, const StrAsc& source, const StrAsc& target)
{
    wxLogNull quiet;   // failures are thrown, never shown by the toolkit
    Tev::FilePtr in(Tev::open_file(source, StrAsc("rb")));
    if (!in)
        fail(errno);
    std::FILE* file = Tev::open_file(target, StrAsc("w+b"));
    if (file == nullptr)
        fail(errno);
    Impl part(file);
    part.begin(wxString::FromUTF8(entry_name.c_str(), entry_name.length()));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // A file of 150,000 bytes is read as 65,536, 65,536 and 18,928; the short count ends the
        // loop.
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), in.get());
        part.write(buffer.data(), count);
        if (count < buffer.size()) {
            // A short read means either the end or an error. Without this test a file cut off by a
            // read error would be stored as if complete.
            if (std::ferror(in.get()))
                fail(EIO);
            break;
        }
    }
    part.end();
    part.close();
}

void BackupArchiveWriter::add_compressed(const StrAsc& compressed)
{
    wxLogNull quiet;
    if (finished || !impl)
        fail(EBADF);
    // Takes the first entry only, which suits a part with the one entry that compress_part writes.
    impl->copy_from(compressed);
}

void BackupArchiveWriter::add_file(const StrAsc& entry_name, const StrAsc& source)
{
    wxLogNull quiet;
    if (finished || !impl)
        fail(EBADF);
    // Opened before the entry is begun, so a source that cannot be opened leaves no empty entry in
    // the archive.
    Tev::FilePtr in(Tev::open_file(source, StrAsc("rb")));
    if (!in)
        fail(errno);
    impl->begin(wxString::FromUTF8(entry_name.c_str(), entry_name.length()));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), in.get());
        impl->write(buffer.data(), count);
        if (count < buffer.size()) {
            if (std::ferror(in.get()))
                fail(EIO);
            break;
        }
    }
    impl->end();
}

void BackupArchiveWriter::close_as(const StrAsc& target)
{
    wxLogNull quiet;
    if (finished)
        fail(EBADF);
    // Set before the work starts: from here on this function alone removes the temporary, and the
    // destructor stays out of it.
    finished = true;
    try {
        // The archive must be written out and its file closed before it takes the target's name,
        // or an unfinished file could replace a good backup.
        impl->close();
        impl.reset();
        if (!Tev::Platform::install_temporary(temporary.view(), target.view()))
            fail(int(Tev::Platform::get_last_error()));
    } catch (...) {
        impl.reset();
        Tev::remove_file(temporary);
        throw;
    }
}

void BackupArchiveWriter::finish()
{
    // A repeated call returns quietly, whereas keep_incomplete after finish reaches close_as and
    // throws with EBADF.
    if (finished)
        return;
    close_as(path);
}

StrAsc BackupArchiveWriter::keep_incomplete()
{
    // Beside the file the archive was to replace (through a link, the file
    // it leads to), on the temporary's own file system.
    const std::string target = Tev::Platform::write_target(path.view());
    const StrAsc kept = incomplete_backup_name(target.empty() ? path : StrAsc(target.c_str()));
    // Closed under a name of its own, so an earlier archive at the path is not replaced.
    close_as(kept);
    return kept;
}

} // namespace Tev::Tunevo
