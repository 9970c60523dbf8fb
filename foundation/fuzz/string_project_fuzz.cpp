// libFuzzer entry point of the string projects' refresh: any bytes as the
// project, on a scratch copy, refreshed from a fixed English project. It
// either succeeds or throws, and a failure leaves the scratch project as it
// was.
#include "foundation/string_files.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Removed with everything in it when the process ends.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& scratch_folder()
{
    static const ScratchFolder folder{[] {
        char name[] = "/tmp/string_project_fuzz.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        std::string english = std::string(name) + "/english.xml";
        const std::string text = "<?xml version='1.0'?>\r\n<stringproject product=\"p\" version=\"1\">\r\n"
                                 "<stringfile product=\"p\" version=\"1\" languageid=\"1033\">"
                                 "<group name=\"G\"><string name=\"1\"><english>New &amp; more</english></string>"
                                 "</group></stringfile>\r\n</stringproject>\r\n";
        if (!Tev::Platform::replace_file(english, text))
            std::abort();
        return std::string(name);
    }()};
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string project = scratch_folder() + "/project.xml";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!Tev::Platform::replace_file(project, bytes))
        std::abort();
    try {
        Tev::StringLoader::update_english_string_project(StrAsc(project.c_str()),
                                                         StrAsc((scratch_folder() + "/english.xml").c_str()));
    } catch (const std::exception&) {
        std::string after;
        if (!Tev::Platform::read_file(project, after) || after != bytes)
            std::abort();
    }
    return 0;
}
