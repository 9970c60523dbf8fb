// Version lists as the update service writes them, for the tests.
#pragma once

#include "apps/tunevo/manage_os/os_state.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"

#include <sstream>
#include <string>

namespace ManageOsTest {

// The array of a JSON text such as [{"version": "3.2", ...}].
inline Tev::SharedPtr<Tev::Json::Array> version_list(const std::string& array_text)
{
    Tev::Json::Object holder;
    std::istringstream in("{\"versions\": " + array_text + "}");
    holder.parse(in);
    return Tev::SharedPtr<Tev::Json::Array>(holder.get_value("versions"));
}

// One version object; change_log is a JSON text or empty for none.
inline std::string offer(const std::string& version, const std::string& build = "",
                         const std::string& date = "2026-03-01", const std::string& change_log = "")
{
    std::string text = "{\"version\": \"" + version + "\", \"build\": \"" + build + "\", \"release_date\": \"" +
                       date + "\", \"file_size\": 1024, \"checksum\": \"sha256-AAAA\"";
    if (!change_log.empty())
        text += ", \"change_log\": " + change_log;
    return text + "}";
}

// A record as a device reports it.
inline DevKvu::ManageOsHelpers::OsRecord os_record(const char* name, const char* running, const char* note = "",
                                                   bool beta = false, bool daughter = false)
{
    DevKvu::ManageOsHelpers::OsRecord made;
    made.name = name;
    made.version = running;
    made.note = note;
    made.beta = beta;
    made.daughter = daughter;
    return made;
}

} // namespace ManageOsTest
