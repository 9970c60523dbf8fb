// libFuzzer entry point of the XML data-file reader: the bytes up to the
// first NUL are the data file.
#include "datafiles/fuzz/text_reader_fuzz.h"
#include "datafiles/xml_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Veyra::Broker;
    return TextReaderFuzz::run_reader<XmlFileReader, false>(data, size);
}
