#include "rezevud/models/phone/modem_types.h"

#include "foundation/ini_file.h"

#include <cstring>

namespace Tev::Rezevud {

std::vector<ModemType> read_modem_types(const char* text, uint4 length)
{
    IniFile ini;
    ini.read_buffer(text, length);
    std::vector<ModemType> out;
    for (const IniFile::Section& section : ini.get_sections()) {
        if (section.name.compare(StrAsc("Supported Modem List"), false) == 0)
            break;
        ModemType entry{section.name, StrAsc(), StrAsc()};
        for (const IniFile::Entry& key : section.entries) {
            if (key.name.compare(StrAsc("Reset"), false) == 0)
                entry.reset = key.value;
            else if (key.name.compare(StrAsc("Init"), false) == 0)
                entry.init = key.value;
        }
        out.push_back(entry);
    }
    return out;
}

namespace {

std::vector<ModemType>& the_list()
{
    static std::vector<ModemType> list;
    return list;
}

} // namespace

const std::vector<ModemType>& modem_types() { return the_list(); }

void load_modem_types()
{
    if (the_list().empty())
        the_list() = read_modem_types(built_in_modem_list, uint4(std::strlen(built_in_modem_list)));
}

const ModemType* find_modem_type(const StrAsc& name)
{
    load_modem_types();
    for (const ModemType& entry : modem_types())
        if (entry.name.length() == name.length() && entry.name.compare(name, false) == 0)
            return &entry;
    return nullptr;
}

} // namespace Tev::Rezevud
