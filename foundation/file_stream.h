// A buffered read-write file (Tev::Win32::ReadWriteFile) and a byte output
// stream over it (Tev::OFileStream), for logs that are appended to, measured
// with tell and moved aside while the program runs.
//
// The file is opened by its UTF-8 name and created, when missing, readable
// and writable by the user alone: its one user, the byte log, records every
// byte of a link, passwords included. "Open for appending" moves to the end
// once; later seeks work (it is not the system's append mode).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <exception>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>

namespace Tev {

namespace Win32 {

class ReadWriteFile {
public:
    // Any operation but close and is_open on a closed file, or an open on an
    // open one.
    class exc_invalid_state : public std::exception {
    public:
        const char* what() const noexcept override { return "Invalid state for Tev::Win32::ReadWriteFile object"; }
    };

    static constexpr uint4 buffer_size = 2048;
    enum Origin { from_start = 0, from_current = 1, from_end = 2 };

    ReadWriteFile() = default;
    // Closes; a failure to write the last bytes is dropped here.
    virtual ~ReadWriteFile();
    ReadWriteFile(const ReadWriteFile&) = delete;
    ReadWriteFile& operator=(const ReadWriteFile&) = delete;

    // Opens or creates the file and moves to its end. Throws
    // Tev::Win32::OsException "Failed to open file".
    void open_for_append(const StrAsc& name);
    // Opens the file emptied (or creates it), at its start; the same failure.
    void open_for_write(const StrAsc& name);
    // Opens a file that exists, at its start, without creating one; the same
    // failure.
    void open_existing(const StrAsc& name);
    bool is_open() const { return fd >= 0; }

    // Reads count bytes at the position, after writing out the buffer (so
    // the read sees the bytes written before it, and the buffer is not later
    // written after them). Throws OsException
    // "Tev::Win32::ReadWriteFile::read failure", or Tev::MsgExcept
    // "Tev::Win32::ReadWriteFile::read end of file" with the bytes that were
    // there in dest.
    void read(void* dest, uint4 count);
    // The size on disk, buffered bytes not counted; 0 when closed or when the
    // system cannot tell.
    uint8 get_size() const;

    // Buffers the bytes, writing the buffer out each time it holds
    // buffer_size bytes.
    void write(const void* bytes, uint4 count);
    // Writes the buffered bytes. Throws OsException
    // "Tev::Win32::ReadWriteFile::flush failed"; the unwritten bytes are
    // dropped, so one failure is not repeated by every later flush.
    void flush();
    // Flushes, then moves the position; the new position. Throws OsException
    // "Tev::Win32::ReadWriteFile::seek error".
    int8 seek(int8 offset, Origin origin);
    // The system's position plus the buffered bytes. Throws OsException
    // "Tev::Win32::ReadWriteFile::tell error".
    int8 tell() const;
    // Flushes the buffer and the system's copy to the disk. Throws as flush
    // does, or OsException "Tev::Win32::ReadWriteFile::sync failed".
    void sync();
    // Flushes the buffer (throwing as flush does), then the system's copy to
    // the disk; whether the system managed the latter.
    bool flush_to_disk();
    // Flushes and closes; nothing when closed. The file is closed even when
    // the flush throws.
    void close();

    const StrAsc& get_file_name() const { return file_name; }

private:
    enum class OpenMode { append, truncate, existing };
    void open(const StrAsc& name, OpenMode mode);
    void check_open() const;

    int fd = -1;
    StrAsc file_name;
    std::unique_ptr<char[]> buffer;
    uint4 buffered = 0;
};

} // namespace Win32

// A stream buffer without a buffer of its own: every byte and block goes
// straight to the file (which buffers). Failures of the file become the
// stream's failures (a refused byte or block, a failed seek or sync).
class OFileStreamBuff : public std::streambuf {
public:
    explicit OFileStreamBuff(Win32::ReadWriteFile& file) : file(file) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    int sync() override;

private:
    Win32::ReadWriteFile& file;
};

// A byte output stream on a file: with std::ios_base::app in the mode the
// file is opened for appending, otherwise emptied. A file that cannot be
// opened sets the bad bit instead of throwing.
class OFileStream : public std::ostream {
public:
    OFileStream(const StrAsc& path, std::ios_base::openmode mode);
    ~OFileStream() override;

    Win32::ReadWriteFile& get_file() { return file; }
    bool is_open() const { return file.is_open(); }
    // Flushes and closes the file; the stream is bad afterwards.
    void close();

private:
    Win32::ReadWriteFile file;
    OFileStreamBuff buff;
};

} // namespace Tev
