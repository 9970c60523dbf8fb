// A program that loads the update library, opens a product and ends without
// closing it, as a program that exits in a hurry would. It prints the
// number of its threads before loading, after loading and after opening the
// product ("threads A B C"); the library must start no thread when it is
// loaded, and the end of the process must stop its worker cleanly.
#include "update/update_library_loader.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int thread_count()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return -1;
}

} // namespace

int main()
{
    int before = thread_count();
    Tev::UpdateLibraryLoader library;
    int loaded = thread_count();
    void* product = library.initialise("probe", "KV9", "9.9", "", 0);
    int opened = thread_count();
    std::printf("threads %d %d %d\n", before, loaded, opened);
    return product != nullptr ? 0 : 3;
}
