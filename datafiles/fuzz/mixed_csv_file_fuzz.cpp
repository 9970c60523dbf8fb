// libFuzzer entry point of the mixed-array reader: the bytes up to the first
// NUL are the data file, the rest (when there is any) its label listing.
#include "datafiles/fuzz/text_reader_fuzz.h"
#include "datafiles/mixed_csv_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Veyra::Broker;
    return TextReaderFuzz::run_reader<MixedCsvFileReader, true>(data, size);
}
