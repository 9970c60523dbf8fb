// The current-series loggers' answers to the Manage OS page: the page keeps
// its records in a vector, the type's version lists are deques.
#include "apps/tunevo/devices/kvu/kvu_base.h"

namespace DevKvu {

void KvuBase::get_os_records(std::vector<OsRecord>& records)
{
    std::deque<os_version_type> versions;
    get_os_versions(versions);
    records.assign(versions.begin(), versions.end());
}

void KvuBase::parse_os_records(std::vector<OsRecord>& records, const StrAsc& version_text)
{
    std::deque<os_version_type> versions;
    parse_os_versions(versions, version_text);
    records.assign(versions.begin(), versions.end());
}

} // namespace DevKvu
