// libFuzzer entry point of the label listings: the bytes up to the first NUL
// are read as a listing file and as a download file that carries a listing
// in its comment lines.
#include "datafiles/fsl_reader.h"
#include "datafiles/fuzz/text_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Veyra::Broker;
    TextReaderFuzz::MemoryInput input(data, size);
    FSLReader listing;
    listing.read(StrAsc(TextReaderFuzz::data_path));
    listing.read(StrAsc(TextReaderFuzz::dld_path));
    listing.get_signature();
    return 0;
}
