// The hand-off file through which a later start of Setwell passes its
// session request to the running instance: one request a line, appended by
// each start and read, then removed, by the running instance.
//
// The file holds user names and protected passwords, so it is created
// readable by its owner alone (0600). Appending and the read-then-remove
// both hold the lock of a file beside it ("setwell.sessions.lock", kept), so
// a request appended while the running instance reads is read then or on
// the next signal, never lost.
#pragma once

#include "foundation/strings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Setwell {

// Appends one whole line (its line feed included) to the file, creating it
// when missing. False when it cannot be opened or written.
bool append_request(const StrAsc& path, const std::string& line);

// The largest hand-off file read. A request is a line of a few hundred
// bytes, so this holds the starts of many minutes; a larger file is no
// one's requests and is removed unread, with a note in the trace (category
// instance), instead of holding the program while it is read.
inline constexpr std::size_t max_handoff_bytes = 64 * 1024;

// Every line of the file, each without its line end and carriage returns,
// blank lines left out; the file is gone afterwards. A missing file gives
// nothing, as does a file larger than max_handoff_bytes.
std::vector<std::string> drain_requests(const StrAsc& path);

// The lines of a file's text as drain_requests gives them.
std::vector<std::string> split_request_lines(const std::string& text);


} // namespace Setwell
