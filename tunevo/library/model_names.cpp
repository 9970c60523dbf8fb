/*
 * Rewrites the name in place through a chain of tests; a name that matches none of them leaves as
 * it came.
 */
#include "tunevo/library/model_names.h"

namespace Tev::Tunevo {

void map_model_name(StrAsc& model)
{
    if (model.find("PC:", 0, false) < model.length())
        model = "ruzarovo3.dll";
    if (model.compare_no_case("KV5xx") || model.compare_no_case("KV560X"))
        model = "KV560 Series";
    if (model.compare_no_case("KV380"))
        model = "KV380 Series";
    if (model.compare_no_case("UHM4XX"))
        model = "UHM400 Series";
}

} // namespace Tev::Tunevo
