// Veyra::Broker::FSLReader: the label listing of the older mixed-array
// loggers, which names the values of each output array, read into one record
// description per array, keyed by the array's identifier. The listing is a
// file of its own, or comment lines of a ".dld" program file.
//
// What the listing holds (lines; a leading ";" and a trailing CR dropped):
//   a line that contains " Output_Table " (letter case ignored) opens an array;
//   the next line is "1", one character, then the array identifier;
//   each following line is its index k (2, 3, ... in turn), one character,
//   then a value's label (up to the first blank);
//   an empty line closes the array and stores it;
//   "Estimated Total Final Storage Locations" (case ignored) ends the listing.
// An array that breaks this order (a first line other than 1, an index out
// of turn, the end of the text or of the listing before its empty line) is
// dropped. In a ".dld" file the listing lies between a line that begins with
// ";%" and the first line after it that is empty, does not begin with ";" or
// has "%" as its second character; a listing the file ends inside is dropped.
#pragma once

#include "datafiles/record_desc.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <map>

namespace Veyra::Broker {

class FSLReader {
public:
    using arrays_type = std::map<uint4, RecordDescHandle>;

    // Keeps the name and reads the listing: the one embedded in a program
    // file when the name contains ".dld" (case ignored; the arrays read
    // before are dropped), otherwise the whole file (arrays read before stay
    // unless the file replaces their identifier). A file that cannot be
    // opened gives no arrays and no exception. An exception on the way
    // empties the stored name and passes on.
    void read(const StrAsc& file_name);

    // The 16-bit signature (seed 0xAAAA) of the whole file under the stored
    // name; 0xAAAA when it cannot be opened.
    uint2 get_signature() const;

    // Each array's description: station "Broker", the identifier's digits as
    // table name, one value of data type 9 per label.
    const arrays_type& get_arrays() const { return arrays; }
    const StrAsc& get_file_name() const { return file_name; }

private:
    void parse(const StrAsc& text);

    arrays_type arrays;
    StrAsc file_name;
};

} // namespace Veyra::Broker
