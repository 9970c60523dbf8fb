// Fuzzing entry point of the S-record image reader: it refuses the bytes
// with its exception or keeps only records that pass its line check, and
// its total is what they add up to.
#include "apps/tunevo/osloaders/simple_srecord.h"
#include "foundation/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto* timer = new Tev::SharedPtr<OneShot>(new OneShot);
    static bool ready = (Tev::OsLoader::supply_loader_texts(), true);
    (void)ready;
    Tev::OsLoader::SimpleSRecord loader(*timer);
    try {
        loader.read_image(std::string(reinterpret_cast<const char*>(data), size));
        uint4 total = 0;
        for (const auto& record : loader.get_records()) {
            check(Tev::OsLoader::SimpleSRecord::is_s_record(record));
            total += record.length() + 2;
        }
        check(!loader.get_records().empty() && total == loader.get_total());
    } catch (const Tev::MsgExcept&) {
    }
    return 0;
}
