// libFuzzer entry point of the column-name parser: any text gives a name and
// subscripts, the name being the text before its first "(", or one of the
// parser's two syntax errors with the name left empty.
#include "datafiles/data_request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StrUni text(StrAsc(reinterpret_cast<const char*>(data), uint4(size)), true);
    Veyra::DataSources::RequestHelpers::column_name_type column;
    try {
        column.parse(text);
    } catch (const std::invalid_argument& e) {
        if (std::strcmp(e.what(), "invalid value name syntax") != 0 &&
            std::strcmp(e.what(), "invalid column name syntax") != 0)
            std::abort();
        if (column.name.length() != 0)
            std::abort();
        return 0;
    }
    const uint4 open = text.find(u"(");
    if (column.name.compare(text.sub(0, open)) != 0)
        std::abort();
    if (open >= text.length() && !column.subscripts.empty())
        std::abort();
    return 0;
}
