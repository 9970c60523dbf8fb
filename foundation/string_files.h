// String files: the XML files ("*.str") that carry the translations of the
// registered string sections (foundation/local_strings.h), one per project,
// text version and language, kept in the languages folder under
// <project>\<version>\. Here: reading a file's header, listing the languages a
// project offers, loading a language into every registered section, and
// writing the English files that translators start from.
//
// A file:
//   <stringfile languageid="1031" product="veyratools" version="1.38">
//     <group name="Tev::UtilsStrings">
//       <string name="5">
//         <english>%1% is not a directory</english>
//         <translated>%1% ist kein Verzeichnis</translated>
//         <context>%1% is the path</context>
//       </string>
//     </group>
//   </stringfile>
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <istream>
#include <vector>

namespace Tev::StringLoader {

struct StringFileHeader {
    StrAsc product;
    StrAsc version;
    uint4 languageid = 0;
};

// Reads the root's three attributes; false when the file is unreadable (not
// XML, another root element, an attribute missing, a languageid that is not
// a number).
bool read_string_file_header(std::istream& in, StringFileHeader& header);

// The languages a project offers: 1033 first, then the language of every
// readable file of the project's folder, once each, in listing order. With
// check_project a file counts only when a registered section has its product
// as project and the same version (letter case ignored).
void list_languages(std::vector<uint4>& languages, const StrAsc& project, const StrAsc& version,
                    const StrAsc& languages_folder, bool check_project);

// Drops every translation, then applies to each project's sections the files
// of its folder whose version is the project's and whose language fits the
// wanted one (StringLoader::language_matches): any file of the wanted primary
// language until one has been applied, then only the exact one.
void load_language(const StrAsc& languages_folder, uint4 language_id);

// Writes one English file per project:
// <folder>\<project>\<version>\<project>_<version>_english.str. A folder that
// cannot be made throws (create_dir_path); a file that cannot be written is
// skipped.
void write_string_files(const StrAsc& folder);

// ---- String projects: the English files of a folder tree bundled in one
// XML file for translation work ----
//   <?xml version='1.0'?>
//   <stringproject product="..." version="...">
//   ...each English string file byte for byte, less an exact leading
//   "<?xml version='1.0'?>", then CR LF...
//   </stringproject>
// (every line ended by CR LF). The running string tables are not touched.

// Bundles every English string file (languageid 1033) below input_folder,
// visited breadth first in listing order, into output_file. A file that
// cannot be parsed is reported on standard output ("error parsing <name>:
// <error>") and skipped. Throws std::invalid_argument "no string files in
// input directory", "failed to open output file", or "invalid product or
// version text" for a text holding a double quote, "<" or "&" (it would
// break the start tag).
void pack_string_project(const StrAsc& input_folder, const StrAsc& output_file, const StrAsc& product,
                         const StrAsc& version);

// Writes each "stringfile" element of the project, byte for byte, to
// <output_folder>/<product>/<version>/<product>_<version>_<language name>.str
// (the current folder for an empty output_folder), making the folders.
// Throws Win32::OsException "failed to open input" or "failed to open output
// file" (also for a product or version text that is "." or ".." or
// holds a separator or NUL, which would lead out of the folder; files
// written before stay), std::invalid_argument "input is not a string
// project", and the XML reader's errors. The stream form reads from where the
// stream stands; it must be able to seek.
void unpack_string_project(const StrAsc& input_file, const StrAsc& output_folder);
void unpack_string_project(std::istream& input, const StrAsc& output_folder);

// Exchanges, byte for byte, every "english" element of the project file's
// string files (of any language) with the one of the same product, group
// and string name in the English project: the rest of the file stays as it
// was; strings the English project lacks keep their text. The new project
// is written beside the old and renamed over it, so a failure leaves the old
// one. Throws std::invalid_argument "failed to open input", "unable to open
// the output file" or "failed to open output for overwriting", the XML
// reader's errors, and SharedPtrException for a matched string without an
// "english" element; the project is untouched by every failure.
void update_english_string_project(const StrAsc& project_file, const StrAsc& english_file);

// The string file of version and language_id's primary language below
// <base_folder>/<product>/<version>: the last one in listing order whose
// header says that version (byte for byte) and language; empty when none.
StrAsc find_string_file(const StrAsc& product, const StrAsc& version, uint4 language_id,
                        const StrAsc& base_folder);

// The tag ("en-US") of the language id: its own row of the language table,
// else the row of its primary language ("en"); empty for an unknown one.
StrAsc language_tag(uint4 language_id);

} // namespace Tev::StringLoader

namespace Tev {

// Replaces dest with the bytes of in from first to last, both included (none
// when last lies before first), read 2048 at a time; stops early at the end
// of the stream.
void read_stream_range(StrAsc& dest, std::istream& in, int8 first, int8 last);

} // namespace Tev
