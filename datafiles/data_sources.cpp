#include "datafiles/data_sources.h"

namespace Veyra::DataSources {

void Manager::add_source(const SourceHandle& source)
{
    if (source)
        sources.push_back(source);
}

StrUni Manager::get_source_name(const StrUni& uri)
{
    uint4 colon = uri.length();
    for (uint4 i = uri.length(); i-- > 0;) {
        if (uri[i] == u':') {
            colon = i;
            break;
        }
    }
    uint4 start = uri.length() && uri[0] == u'"' ? 1 : 0;
    return start < colon ? uri.sub(start, colon - start) : StrUni();
}

SourceHandle Manager::find_source(const StrUni& source_name) const
{
    uint4 start = source_name.length() && source_name[0] == u'"' ? 1 : 0;
    uint4 end = source_name.find(u"\"", start);
    StrUni name = source_name.sub(start, end - start);
    for (const SourceHandle& source : sources) {
        StrUni candidate = source->get_name();
        if (candidate.length() == name.length() && candidate.compare(name, false) == 0)
            return source;
    }
    return SourceHandle();
}

void Manager::breakdown_uri(UriParts& parts, const StrUni& uri, bool escape_points) const
{
    parts.clear();
    SourceHandle source = find_source(get_source_name(uri));
    if (!source)
        return;
    source->breakdown_uri(parts, uri);
    if (!escape_points)
        return;
    for (UriPart& part : parts) {
        StrUni escaped;
        for (char16_t c : part.name.view()) {
            if (c == u'.')
                escaped.append(u'\\');
            escaped.append(c);
        }
        part.name = escaped;
    }
}

} // namespace Veyra::DataSources
