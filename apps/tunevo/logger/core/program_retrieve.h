// Where a program retrieved from the logger is written: under a temporary
// name beside the file the user chose, renamed over it once the whole
// program has arrived. An aborted or failed retrieve so leaves the chosen
// name as it was, never a partial program that would later pass for a good
// one.
#pragma once

#include "foundation/strings.h"

#include <optional>

namespace Tev::Tunevo {

// The name a retrieve proposes: the running program's, without the logger's
// drive ("CPU:run.kv9" gives "run.kv9"), else the program sent last; empty
// when neither is known.
StrAsc retrieve_file_name(const StrAsc& running_program, const StrAsc& last_sent);

class RetrieveTarget {
public:
    // The temporary name is the chosen one with ".part" (then ".part2",
    // ".part3" ...) after it, the first that no file has.
    explicit RetrieveTarget(const StrAsc& chosen);
    // Removes the temporary file unless it was kept.
    ~RetrieveTarget();
    RetrieveTarget(const RetrieveTarget&) = delete;
    RetrieveTarget& operator=(const RetrieveTarget&) = delete;

    const StrAsc& get_chosen() const { return chosen; }
    const StrAsc& get_temporary() const { return temporary; }

    // Renames the temporary file to the chosen name (replacing a file there);
    // none on success, else the system's reason, the temporary file removed.
    std::optional<StrAsc> keep();

private:
    StrAsc chosen;
    StrAsc temporary;
    bool kept = false;
};

} // namespace Tev::Tunevo
