// Fuzzing entry point of the two readers of hexadecimal ":" record images
// (the record-image loader and the sonic sensor's). Either reader refuses
// the bytes with its exception or keeps records that pass the record check
// (the sensor's last line aside), and the record-image loader's last record
// is the end record.
#include "apps/tunevo/osloaders/dk72a_loader.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "foundation/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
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
    static bool ready = (Tev::OsLoader::supply_loader_texts(), Tev::OsLoader::register_large_srecord_models(), true);
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Tev::OsLoader::LargeSRecordLoader records(*timer, "", {});
    try {
        records.read_image(bytes);
        const auto& kept = records.get_records();
        check(!kept.empty() && kept.back().compare_no_case(":00000001FF"));
        check(!records.get_model_text().empty());
        for (const auto& record : kept)
            check(Tev::OsLoader::LoaderSupport::is_hex_record(record));
    } catch (const Tev::MsgExcept&) {
    }

    Tev::OsLoader::Dk72aLoader sensor(*timer);
    try {
        sensor.read_image(bytes);
        const auto& kept = sensor.get_records();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const auto& line = kept[i];
            check(line.length() >= 6 && line[0] == ':');
            if (i + 1 < kept.size())
                check(Tev::OsLoader::LoaderSupport::is_hex_record(line.sub(0, line.length() - 2)));
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
