// Fuzzing entry point of the device-description readers: the header read
// that opening a library makes, and the full load with its catalogues.
//
// Input: a description file, and after the first NUL byte (when there is
// one) the include file "inc.xml" beside it. Both are written to a folder of
// their own, since descriptions are read from files. Any input either reads or
// raises an exception derived from std::exception. A load that fails keeps
// the header and no catalogue; one that succeeds changes no header member but
// the apply message, and finds each of its catalogues by its major version.
#include "tunevo/library/device_desc.h"

#include "foundation/shared_ptr.h"
#include "testsupport/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Tev::StrAsc;
using Tev::Tunevo::DeviceDesc;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The inputs' folders, removed when the run ends.
    static Tev::Testing::TempDir folders;
    static unsigned long run = 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    // Fresh files in a fresh folder: rewriting a file in place makes the file
    // system flush it to disk, which would be most of the run.
    const std::filesystem::path folder = folders / std::to_string(++run);
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "model.dd", std::ios::binary) << input.substr(0, nul);
    if (nul != std::string::npos)
        std::ofstream(folder / "inc.xml", std::ios::binary) << input.substr(nul + 1);
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const std::string file = (folder / "model.dd").string();

    Tev::SharedPtr<DeviceDesc> desc;
    try {
        desc.bind(new DeviceDesc(StrAsc(file.c_str()), StrAsc(folder.string().c_str())));
    } catch (const std::exception&) {
        return 0;
    }
    check(desc->get_load_state() == 1);
    const StrAsc model_no = desc->get_model_no();
    const std::uint16_t device_type = desc->get_device_type();
    const std::size_t summaries = desc->get_summaries().size();
    try {
        desc->load();
    } catch (const std::exception&) {
        check(desc->get_load_state() == 1);
        check(desc->get_catalogs().empty());
        return 0;
    }
    check(desc->get_load_state() == 2);
    check(desc->get_model_no().compare(model_no) == 0);
    check(desc->get_device_type() == device_type);
    check(desc->get_summaries().size() == summaries);
    for (const auto& catalog : desc->get_catalogs()) {
        auto found = desc->find_catalog(catalog->get_major_version());
        check(found != desc->catalogs_end());
        check((*found)->get_major_version() == catalog->get_major_version());
    }
    return 0;
}
