// The kinds of logger data files, told from their first bytes, and the check
// made before data is appended to an existing file: the header the file has
// is compared with the header the new data would get, and the differences
// come back as a result code and a comma-separated list of messages (texts of
// the string section Tev::UtilsStrings).
//
// Recognition reads at most the first 1024 bytes and decides by the first
// byte that is not white space:
//   '"'         the word up to the next quote, any letter case: TOACI1, TOAQRI,
//               TOAQR1, TOARI1 -> 1; TOA5 -> 2; TOA6 -> 10; TOB1 -> 3; TOB2 -> 4;
//               TOB3 -> 5; another word that starts with a digit -> 7; else 0
//   digit, ','  from there the first space gives 8, the first comma 7, neither 0
//   '<'         "<tevxml" anywhere in the bytes read -> 6, else 0
//   other       9 when three or more bytes are left from it, else 0
// Nothing but white space (or nothing at all) is 0.
//
// Append-check results: 1 the headers agree (or the kind has none to
// compare); 2 the logger or its program differ; 3 the station, table, or
// some field's units or processing differ; 0 unknown kind (as expected);
// -1 the file cannot be opened; -2 the file holds another kind; -3 the headers
// cannot be compared or differ in structure (the text says why); -4 TOB2 or
// TOB3, never appended to; -5 the file has reached the size limit. With
// differences of both kinds the last one found decides.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <cstdio>

namespace Veyra::Broker {

enum DataFileKind : int4 {
    data_file_unknown = 0,
    data_file_toaci1 = 1,
    data_file_toa5 = 2,
    data_file_tob1 = 3,
    data_file_tob2 = 4,
    data_file_tob3 = 5,
    data_file_tevxml = 6,
    data_file_csv = 7,
    data_file_printable = 8,
    data_file_binary = 9,
    data_file_toa6 = 10,
};

// The kind of the open file, read from its start. When position is given it
// receives the file's length, or for a TEVXML file whose closing "</data>"
// lies in its last 1024 bytes the offset of that tag. Never throws.
int4 data_file_type(std::FILE* file, uint8* position = nullptr);
// The same for a file by its UTF-8 name; -1 when it cannot be opened.
int4 data_file_type_by_name(const StrAsc& file_name, uint8* position = nullptr);
// "TOACI1", "TOA5", ... "TOA6"; "unknown" for 0 and any other number.
const char* data_file_type_name(int4 kind);

// The append check of new header bytes against the file's header. The
// append position receives what data_file_type gives; the error text (when
// given) the messages. A size limit of 0 or less means none. Never throws.
int4 check_data_file_header(const StrAsc& file_name, int4 expected_kind, const void* header, uint4 header_length,
                            uint8* append_position, StrAsc* error, int8 size_limit);

// The comparisons by kind, each on the open file at its start: 1, 2, 3 or -3.
int4 check_toaci1_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error);
int4 check_toa5_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error);
int4 check_toa6_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error);
int4 check_tob1_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error);
int4 check_xml_header(std::FILE* file, const void* header, uint4 header_length, StrAsc* error);

// The text of the "head" element from the file's position: from a tag
// "<head" (any case) followed by '>' or white space, up to and including the
// '>' of the closing "</head" tag (white space allowed between its parts);
// the file is left just after that '>'. Throws Tev::MsgExcept "Unable to parse
// the XML header in the file" when the file ends first.
void read_xml_head(StrAsc& head, std::FILE* file);

} // namespace Veyra::Broker
