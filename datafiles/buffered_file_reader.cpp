/*
 * Keeps one data file open for reading through lines, and can release it and pick it up again
 * later. suspend takes a fingerprint before closing; resume reopens the file by its remembered
 * name, checks it against the fingerprint and seeks to the old position or to the start of the
 * data. lines works on a file it does not own, so it is attached after each opening and detached
 * before closing.
 */
#include "datafiles/buffered_file_reader.h"

#include "foundation/trace.h"

namespace Veyra::Broker {

BufferedFileReader::BufferedFileReader(const ValueFactoryHandle& factory, bool keep_suspended)
    : DataFileReader(factory), keep_suspended(keep_suspended)
{
}

BufferedFileReader::~BufferedFileReader() { close_file(); }

void BufferedFileReader::open_file(const StrAsc& name)
{
    close_file();
    file.reset(Tev::open_file(name, StrAsc("rb")));
    if (!file) {
        TEV_TRACE(datafiles, "input file open failed");
        throw DataFileException(DataFileException::cannot_open_file);
    }
    lines.attach(file.get());
    file_name = name;
}

void BufferedFileReader::require_file() const
{
    if (!file)
        throw DataFileException(DataFileException::not_initialised);
}

void BufferedFileReader::close_file()
{
    lines.attach(nullptr);
    file.reset();
}

void BufferedFileReader::close()
{
    close_file();
    suspended = false;
    file_name.clear();
    header_len = 0;
    DataFileReader::close();
}

void BufferedFileReader::suspend()
{
    if (!file || suspended)
        return;
    // Must come before close_file, because the fingerprint is taken through lines. The name and
    // header_len are kept for resume.
    fingerprint.take(lines, header_len);
    close_file();
    suspended = true;
}

bool BufferedFileReader::resume(bool& restarted)
{
    if (!suspended)
        return false;
    file.reset(Tev::open_file(file_name, StrAsc("rb")));
    // The reader stays suspended here, so a later call can try again.
    if (!file)
        return false;
    lines.attach(file.get());
    FileFingerprint::Match match = fingerprint.check(lines, header_len);
    if (match == FileFingerprint::header_changed) {
        close_file();
        suspended = keep_suspended;
        return false;
    }
    suspended = false;
    // A reader still at the very start has nothing to go on from.
    restarted = match != FileFingerprint::same || fingerprint.position == 0;
    // Fingerprint positions count from the start of the file, while get_data_pos subtracts the
    // header: with a header of 300 bytes, position 500 is data position 200.
    lines.seek(restarted ? header_len : fingerprint.position);
    return true;
}

uint2 BufferedFileReader::get_header_sig()
{
    require_file();
    return lines.signature(0, header_len);
}

int8 BufferedFileReader::get_data_len()
{
    require_file();
    return lines.length() - header_len;
}

int8 BufferedFileReader::get_data_pos()
{
    require_file();
    return lines.tell() - header_len;
}

} // namespace Veyra::Broker
