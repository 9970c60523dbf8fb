// libFuzzer entry point of the TOA5 reader: the bytes up to the first NUL are
// the data file, the rest (when there is any) its table-definition file.
#include "datafiles/fuzz/text_reader_fuzz.h"
#include "datafiles/toa5_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Veyra::Broker;
    return TextReaderFuzz::run_reader<Toa5FileReader, true>(data, size);
}
