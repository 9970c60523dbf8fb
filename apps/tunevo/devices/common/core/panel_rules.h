// The help window of a deployment panel, without the toolkit: the red block
// of problems, where it goes into the help page, a message template filled
// with outside text, and which description files may be shown.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <vector>

namespace DeploymentKit {

using Tev::StrAsc;

// A page's message text: the template with "%1%" filled by what came from
// outside (a component's complaint may quote what the user typed), so the
// filler is escaped while the template's own markup stays.
StrAsc page_message(const StrAsc& template_text, const StrAsc& filler);

// The block of messages (already markup): empty without any, else
// "<font color="red"><hr>\n", each message and "<br>\n", "<hr></font><br>\n".
StrAsc messages_block(const std::vector<StrAsc>& messages);

// The page text with the block just behind the first "<body" tag (any letter
// case, attributes kept), or at the start when the page has none.
StrAsc insert_messages(const StrAsc& page, const StrAsc& block);

// The text of a description file: its bytes, or its name when it cannot be
// read.
StrAsc description_file_text(const StrAsc& file_name);

// Whether the description file can be opened for reading: one that cannot is
// named in its place.
bool description_file_readable(const StrAsc& file_name);

// Whether a setting's description file may be shown: a description names
// its help file relative to the library's folder, and one that climbs out of
// it (or names a path elsewhere) is outside input that must not open other
// files. Either separator is taken; the test is on the names as written.
bool description_file_allowed(const StrAsc& file_name, const StrAsc& library_folder);

// The help a setting's description gives: its text, or the text of its
// description file when the file lies inside the library's folder (empty
// when it does not, or without a library: "" as the folder).
StrAsc description_help(const StrAsc& description, bool is_file, const StrAsc& library_folder);

} // namespace DeploymentKit
