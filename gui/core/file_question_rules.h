// Where the suite's file questions start (Save, Open, Compare, the file a
// print goes to), one rule for every program: the folder last used while it
// is a folder, else the documents folder. Never the process's own folder:
// a question without a folder starts wherever the program was started.
// Paths are native.
#pragma once

#include <string>

namespace Tev::Gui {

// The folder to start in: last_used while it names a folder, else
// documents.
std::string question_folder(const std::string& last_used, const std::string& documents);
// The same for a question whose caller proposes a folder of its own (a
// working folder, which may be a stored path of another system): last_used
// while it names a folder, else the proposed one while it does, else
// documents.
std::string question_folder(const std::string& last_used, const std::string& proposed, const std::string& documents);

// The folder that holds a file, made absolute (from the current folder)
// and lexically normal; empty for an empty path.
std::string folder_of_file(const std::string& file);

} // namespace Tev::Gui
