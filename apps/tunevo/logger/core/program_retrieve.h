// Where a program retrieved from the logger is written: under a temporary
// name beside the file the user chose, renamed over it once the whole
// program has arrived. An aborted or failed retrieve so leaves the chosen
// name as it was, never a partial program that would later pass for a good
// one. Through a symbolic link the file it leads to is written, beside
// itself, and the link stays.
#pragma once

#include "foundation/strings.h"

#include <optional>
#include <system_error>

namespace Tev::Tunevo {

// The name a retrieve proposes: the running program's, without the logger's
// drive ("CPU:run.kv9" gives "run.kv9"), else the program sent last; empty
// when neither is known.
StrAsc retrieve_file_name(const StrAsc& running_program, const StrAsc& last_sent);

class RetrieveTarget {
public:
    // The temporary name is that of the file a write to the chosen name
    // replaces (through links, the file they lead to) with ".part" (then
    // ".part2", ".part3" ...) after it, the first that no file has.
    explicit RetrieveTarget(const StrAsc& chosen);
    // Removes the temporary file unless it was kept.
    ~RetrieveTarget();
    RetrieveTarget(const RetrieveTarget&) = delete;
    RetrieveTarget& operator=(const RetrieveTarget&) = delete;

    const StrAsc& get_chosen() const { return chosen; }
    const StrAsc& get_temporary() const { return temporary; }

    // Puts the temporary file in place of the file a write to the chosen
    // name replaces (its mode kept); none on success, else the system's
    // error, the temporary file removed.
    std::optional<std::error_code> keep();

private:
    StrAsc chosen;
    StrAsc temporary;
    // Why the chosen name leads to no file to write (a loop of links); 0: none.
    int unresolved = 0;
    bool kept = false;
};

} // namespace Tev::Tunevo
