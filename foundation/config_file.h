// The programs' own files of settings: a configuration file read whole with
// its root element checked, the copy kept of one that did not load
// completely, and files that hold secrets written private.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <string>
#include <string_view>

namespace Tev::ConfigFile {

// Reads the file into bytes and parses it. Throws Win32::OsException
// "Unable to open INI file" when it cannot be read, MsgExcept "Invalid INI
// file contents" when it is not XML or its root has another name (compared
// without letter case when exact_root is false).
SharedPtr<Xml::Element> read(const StrAsc& path, const char16_t* root_name, std::string& bytes,
                             bool exact_root = true);

// Keeps the bytes of a file that did not load completely beside it as
// "<path>.bad" (private), so the rewrite that follows loses nothing for
// good; why goes to the trace (category config).
void keep_unread(const StrAsc& path, const std::string& bytes, const char* why);

// Replaces the file with the bytes in one step (Platform::replace_file),
// mode 0600: a wider mode of an existing file is narrowed first.
bool replace_private(const StrAsc& path, std::string_view bytes);

} // namespace Tev::ConfigFile
