// Stands in for libFuzzer's own main where the compiler has none (g++): runs
// the entry point on each file given (a folder stands for every file in it,
// in name order), or with --mutate N also on N random mutations (flipped,
// inserted, removed and repeated bytes, cut ends) of those files. The tests
// run each target over its corpus this way: the seeds and every input that
// once failed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string mutate(std::string text, std::mt19937& rng)
{
    static const char interesting[] = "<>/=\"'&;#x![]-?: \n\xEF\xBB\xBF\xC3\xA9";
    int edits = 1 + int(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        std::size_t at = text.empty() ? 0 : rng() % text.size();
        switch (rng() % 6) {
        case 0:
            if (!text.empty())
                text[at] = char(rng());
            break;
        case 1:
            text.insert(at, 1, interesting[rng() % (sizeof interesting - 1)]);
            break;
        case 2:
            if (!text.empty())
                text.erase(at, 1 + rng() % 8);
            break;
        case 3:
            if (!text.empty())
                text.insert(at, text.substr(at, 1 + rng() % 32));
            break;
        case 4:
            text.resize(at);
            break;
        default:
            if (!text.empty())
                text[at] = interesting[rng() % (sizeof interesting - 1)];
            break;
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    long rounds = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--mutate") == 0) {
        rounds = std::atol(argv[2]);
        first = 3;
    }
    std::vector<std::string> seeds;
    for (int i = first; i < argc; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_directory(argv[i], ec)) {
            seeds.push_back(read_file(argv[i]));
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            seeds.push_back(read_file(file.c_str()));
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "usage: %s [--mutate N] file-or-folder...\n", argv[0]);
        return 2;
    }
    for (const auto& seed : seeds)
        run(seed);
    std::mt19937 rng(12345);
    for (long i = 0; i < rounds; ++i)
        run(mutate(seeds[rng() % seeds.size()], rng));
    std::printf("%zu inputs and %ld mutations ran\n", seeds.size(), rounds);
    return 0;
}
