/*
 * Swaps standard error for an unlinked temporary file; take() then copies what has gathered there
 * to the saved descriptor and picks out the toolkit's lines.
 */
#include "testsupport/gui/gtk_diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Tev::Testing {

GtkDiagnostics::GtkDiagnostics()
{
    char name[] = "/tmp/tev-gtk-diagnostics.XXXXXX";
    file = mkstemp(name);
    if (file < 0)
        return;
    unlink(name);
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    if (saved < 0 || dup2(file, STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        saved = -1;
    }
}

GtkDiagnostics::~GtkDiagnostics()
{
    // Passes on what is still unread while saved is open; it would otherwise vanish with the file.
    take();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (file >= 0)
        close(file);
}

std::vector<std::string> GtkDiagnostics::take()
{
    std::vector<std::string> found;
    if (saved < 0)
        return found;
    std::fflush(stderr);
    std::string text;
    char block[4096];
    for (;;) {
        // After dup2, standard error shares this descriptor's file offset, so a plain read would
        // start where the last message ended and find nothing; pread uses read_to and leaves the
        // offset alone.
        const ssize_t got = pread(file, block, sizeof block, read_to);
        if (got <= 0)
            break;
        text.append(block, std::size_t(got));
        read_to += got;
    }
    if (!text.empty() && write(saved, text.data(), text.size()) < 0) {
        // Nothing to be done: the test's own output is gone.
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("-CRITICAL **") != std::string::npos || line.find("-WARNING **") != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace Tev::Testing
