/*
 * Writes files through a memory buffer and offers them as a standard output stream. ReadWriteFile
 * gathers written bytes and passes them to the descriptor when the buffer fills or when a read,
 * seek, flush or close needs them there. It reports failures by throwing. OFileStreamBuff sits on
 * top and turns those exceptions into the end-of-file or -1 results that a stream expects, and
 * OFileStream turns a failed open into badbit.
 */
#include "foundation/file_stream.h"

#include "foundation/exceptions.h"
#include "platform/files.h"
#include "platform/last_error.h"

#include <algorithm>
#include <cstring>

namespace Tev {

namespace Win32 {

ReadWriteFile::~ReadWriteFile()
{
    try {
        close();
    } catch (const std::exception&) {
        // The bytes that could not be written are lost either way.
    }
}

void ReadWriteFile::open(const StrAsc& name, OpenMode mode)
{
    // An open file must be closed first; it is not replaced silently.
    if (is_open())
        throw exc_invalid_state();
    int opened = mode == OpenMode::existing ? Platform::open_existing_read_write(name.view())
                                            : Platform::open_read_write(name.view(), mode == OpenMode::truncate);
    if (opened < 0)
        throw OsException("Failed to open file");
    if (mode == OpenMode::append && Platform::seek_descriptor(opened, 0, from_end) < 0) {
        // Built before the descriptor is closed, because it takes the code from the last error,
        // which closing could overwrite.
        OsException failure("Failed to open file");
        Platform::close_descriptor(opened);
        throw failure;
    }
    fd = opened;
    file_name = name;
    buffer.reset(new char[buffer_size]);
    buffered = 0;
}

void ReadWriteFile::open_for_append(const StrAsc& name) { open(name, OpenMode::append); }

void ReadWriteFile::open_for_write(const StrAsc& name) { open(name, OpenMode::truncate); }

void ReadWriteFile::open_existing(const StrAsc& name) { open(name, OpenMode::existing); }

void ReadWriteFile::read(void* dest, uint4 count)
{
    check_open();
    // Pending bytes belong before the place to read from, so they go out first and move the
    // descriptor on.
    flush();
    int8 done = Platform::read_descriptor(fd, dest, count);
    if (done < 0)
        throw OsException("Tev::Win32::ReadWriteFile::read failure");
    // A short read throws, but the bytes that did arrive are already in dest and the position has
    // moved past them.
    if (uint8(done) < count)
        throw MsgExcept("Tev::Win32::ReadWriteFile::read end of file");
}

uint8 ReadWriteFile::get_size() const
{
    if (!is_open())
        return 0;
    // Bytes still in the buffer are not counted until a flush.
    int8 size = Platform::descriptor_size(fd);
    return size < 0 ? 0 : uint8(size);
}

void ReadWriteFile::check_open() const
{
    if (!is_open())
        throw exc_invalid_state();
}

void ReadWriteFile::write(const void* bytes, uint4 count)
{
    check_open();
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        // If the buffer held 4096 bytes and 4000 were taken, writing 200 would copy 96, flush,
        // then leave 104 buffered. A full buffer is flushed at once, so there is room at each pass
        // and part is never 0.
        uint4 part = std::min(count, buffer_size - buffered);
        std::memcpy(buffer.get() + buffered, at, part);
        buffered += part;
        at += part;
        count -= part;
        if (buffered == buffer_size)
            flush();
    }
}

void ReadWriteFile::flush()
{
    check_open();
    if (buffered == 0)
        return;
    uint4 count = buffered;
    // Emptied before the write, so after a failure these bytes are dropped and a later flush or
    // close does not send them again.
    buffered = 0;
    if (!Platform::write_descriptor(fd, buffer.get(), count))
        throw OsException("Tev::Win32::ReadWriteFile::flush failed");
}

int8 ReadWriteFile::seek(int8 offset, Origin origin)
{
    check_open();
    // Without this the buffered bytes would land at the new position, and an offset from the
    // current one would start too early.
    flush();
    int8 position = Platform::seek_descriptor(fd, offset, origin);
    if (position < 0)
        throw OsException("Tev::Win32::ReadWriteFile::seek error");
    return position;
}

int8 ReadWriteFile::tell() const
{
    check_open();
    int8 position = Platform::seek_descriptor(fd, 0, from_current);
    if (position < 0)
        throw OsException("Tev::Win32::ReadWriteFile::tell error");
    // The descriptor lags behind by what is buffered: at 1000 with 24 bytes waiting, the answer is
    // 1024.
    return position + buffered;
}

void ReadWriteFile::sync()
{
    flush();
    if (!Platform::sync_descriptor(fd))
        throw OsException("Tev::Win32::ReadWriteFile::sync failed");
}

// Differs from sync() only in returning false when the disk sync fails; a failed flush still
// throws.
bool ReadWriteFile::flush_to_disk()
{
    flush();
    return Platform::sync_descriptor(fd);
}

void ReadWriteFile::close()
{
    if (!is_open())
        return;
    // Closed whatever the flush does: a file that cannot take its bytes
    // must not stay open behind a thrown flush.
    struct Closer {
        ReadWriteFile& file;
        ~Closer()
        {
            Platform::close_descriptor(file.fd);
            file.fd = -1;
            file.buffer.reset();
            file.buffered = 0;
        }
    } closer{*this};
    // The closer acts on leaving the function, after this line, so the descriptor is still valid
    // here. If this throws, the caller gets the exception with the file already closed.
    flush();
}

} // namespace Win32

OFileStreamBuff::int_type OFileStreamBuff::overflow(int_type c)
{
    // A call with end-of-file carries no character; it writes nothing and reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (!file.is_open())
        return traits_type::eof();
    char byte = traits_type::to_char_type(c);
    try {
        file.write(&byte, 1);
    } catch (const std::exception&) {
        return traits_type::eof();
    }
    return c;
}

std::streamsize OFileStreamBuff::xsputn(const char* bytes, std::streamsize count)
{
    if (!file.is_open() || count <= 0)
        return 0;
    try {
        // Blocks beyond 4 GiB go in parts.
        std::streamsize done = 0;
        while (done < count) {
            // At most 1 GiB at a time, which fits uint4: 2.5 GiB goes as 1, 1 and 0.5.
            uint4 part = uint4(std::min<std::streamsize>(count - done, 0x40000000));
            file.write(bytes + done, part);
            done += part;
        }
    } catch (const std::exception&) {
        // Reports nothing written, even if earlier parts reached the file.
        return 0;
    }
    return count;
}

OFileStreamBuff::pos_type OFileStreamBuff::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                   std::ios_base::openmode)
{
    if (!file.is_open())
        return pos_type(off_type(-1));
    Win32::ReadWriteFile::Origin origin = direction == std::ios_base::beg   ? Win32::ReadWriteFile::from_start
                                          : direction == std::ios_base::cur ? Win32::ReadWriteFile::from_current
                                                                            : Win32::ReadWriteFile::from_end;
    try {
        // The seek flushes first, so even asking for the position with tellp() sends the buffered
        // bytes out.
        return pos_type(off_type(file.seek(offset, origin)));
    } catch (const std::exception&) {
        return pos_type(off_type(-1));
    }
}

OFileStreamBuff::pos_type OFileStreamBuff::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

int OFileStreamBuff::sync()
{
    if (!file.is_open())
        return -1;
    try {
        // Passes the bytes to the descriptor only; flushing the stream does not force them to
        // disk.
        file.flush();
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

OFileStream::OFileStream(const StrAsc& path, std::ios_base::openmode mode) : std::ostream(nullptr), buff(file)
{
    // The base is built before buff exists, so it starts with a null buffer, which sets badbit.
    // Attaching the real one here clears that state.
    rdbuf(&buff);
    try {
        // Only the app flag is looked at; any other mode truncates the file.
        if (mode & std::ios_base::app)
            file.open_for_append(path);
        else
            file.open_for_write(path);
    } catch (const std::exception&) {
        setstate(std::ios_base::badbit);
    }
}

OFileStream::~OFileStream() = default;

void OFileStream::close()
{
    try {
        file.close();
    } catch (const std::exception&) {
    }
    // Set even after a clean close, so that later output is refused. The state therefore does not
    // tell whether the last bytes went out; a caller who needs to know must flush and test the
    // stream before closing.
    setstate(std::ios_base::badbit);
}

} // namespace Tev
