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

} // namespace Tev::StringLoader
