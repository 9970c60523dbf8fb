// Deployment settings that live in a small file of their own (keys shared by
// an installation, never part of the program): where the file is found and
// how its one line is read. The file named by an environment variable comes
// first, then "tev/<name>" in the user's configuration folder, then
// "tev/<name>" in the system's (platform/user_folders.h: $XDG_CONFIG_HOME,
// else ~/.config; /etc).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace Tev::SettingFile {

// The file named by the environment variable (even when it does not exist);
// else the user's file when it exists, else the system's when it exists,
// else the user's.
std::filesystem::path locate(const char* variable, const char* file_name);

// Reads the file's text without the white space around it into text
// (replaced). False, text empty, when the file cannot be read or holds more
// than max_length bytes. The read buffer is wiped, since these are secrets.
// A file that check_trust refuses throws its MsgExcept instead.
bool read_text(const std::filesystem::path& path, StrBin& text, uint4 max_length);

// Whether a secret may be taken from the file: throws MsgExcept naming the
// file and the fix when the file (symbolic links followed) or its folder
// belongs to anyone but the user and root, or when its group or others may
// write it. A file of a user other than root that others may read is used,
// with a warning to the warning sink.
void check_trust(const std::filesystem::path& path);

// Where warnings about setting files go; standard error to start with,
// null restores that.
void set_warning_sink(std::function<void(const StrAsc&)> sink);

// The path in double quotes, for messages.
StrAsc quoted(const std::filesystem::path& path);

// Overwrites secret bytes before their memory is given back.
void wipe(void* bytes, std::size_t count);

// A 16-bit value such as a scrambler's seed: decimal, or hexadecimal after
// "0x"; false, value unchanged, for anything else or beyond 0xFFFF.
bool parse_uint2(std::string_view text, uint2& value);

} // namespace Tev::SettingFile
