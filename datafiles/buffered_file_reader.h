// Veyra::Broker::BufferedFileReader: what the readers of text-based data
// files (TOA5, TOA6, TOA1, the XML kind, mixed arrays) share: the file read
// through the reader's own buffer (Veyra::Broker::TextLines) at exact
// positions, the header's length, and releasing the file between polls while
// a logger appends (suspend keeps a FileFingerprint; resume tells whether
// reading goes on where it was or starts again at the start of the data).
#pragma once

#include "datafiles/data_file_reader.h"
#include "datafiles/text_lines.h"
#include "foundation/file_system.h"

namespace Veyra::Broker {

class BufferedFileReader : public DataFileReader {
public:
    ~BufferedFileReader() override;

    // Closes the file and forgets its name, header and suspension.
    void close() override;
    void suspend() override;
    // False when not suspended, when the file cannot be reopened, or when
    // its header changed (the reader then stays suspended, or is given up
    // when the format says so).
    bool resume(bool& restarted) override;
    int8 get_header_len() override { return header_len; }
    // These three throw DataFileException 4 without an open file.
    uint2 get_header_sig() override;
    int8 get_data_len() override;
    int8 get_data_pos() override;

protected:
    // keep_suspended: a resume that finds another header leaves the reader
    // suspended (it may come back), else the reader is given up.
    BufferedFileReader(const ValueFactoryHandle& factory, bool keep_suspended);

    // Opens the file from its start (DataFileException 1 when it cannot be
    // opened) and keeps its name for resume.
    void open_file(const StrAsc& name);
    // DataFileException 4 without an open file.
    void require_file() const;
    void close_file();
    bool is_open() const { return file != nullptr; }

    TextLines lines;
    int8 header_len = 0;

private:
    StrAsc file_name;
    Tev::FilePtr file;
    bool keep_suspended;
    bool suspended = false;
    FileFingerprint fingerprint;
};

} // namespace Veyra::Broker
