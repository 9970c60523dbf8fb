#include "tunevo/sessions/at_command_map.h"

#include "expression/operand.h"
#include "foundation/exceptions.h"
#include "foundation/zir_date.h"
#include "platform/files.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Tev::Tunevo::AtCommandsHelpers {

namespace {

bool map_name_is(const Xml::Element& element, const char16_t* name)
{
    return element.get_name().compare(StrUni(name), false) == 0;
}

StrAsc map_attribute(Xml::Element& element, const char16_t* name)
{
    StrAsc text;
    if (element.has_attr(name))
        element.get_attr_str(text, name);
    return text;
}

} // namespace

Expression::TokenFactory& dependency_factory()
{
    static Expression::TokenFactory* factory = new Expression::TokenFactory(true);
    return *factory;
}

Translator::Translator(Xml::Element& element, const SharedPtr<SettingDesc>& desc)
    : setting_desc(desc), read(map_attribute(element, u"read")), prefix(map_attribute(element, u"write")),
      postfix(map_attribute(element, u"write-postfix"))
{
    for (const SharedPtr<Xml::Element>& child : element) {
        if (!map_name_is(*child, u"depends") || child->get_cdata().length() == 0)
            continue;
        try {
            SharedPtr<Expression::ExpressionHandler> handler(new Expression::ExpressionHandler(&dependency_factory()));
            handler->compile(child->get_cdata());
            depends.emplace_back(map_attribute(*child, u"command"), handler);
        } catch (const std::exception&) {
            // A condition that does not compile is no condition.
        }
    }
}

void Translator::on_command_complete(const StrAsc& command_text, const StrAsc& reply)
{
    for (auto& [command, handler] : depends) {
        if (!valid)
            break;
        if (command.compare(command_text, false) != 0)
            continue;
        try {
            ZirDate stamp = ZirDate::now();
            for (auto& entry : handler->get_variables())
                entry.second->set_val_str(reply, stamp);
            CountedPtr<Expression::Operand> result = handler->evaluate();
            if (result.get() == nullptr)
                continue;
            if (result->get_val_int() == 0)
                valid = false;
        } catch (const std::exception&) {
            // A reply the condition cannot judge leaves it as it was.
        }
    }
    if (!valid || read.compare(command_text, false) != 0)
        return;
    if (value.is_null())
        value.bind(new Setting(setting_desc));
    try {
        value->read_formatted_str(reply, false);
    } catch (const std::exception&) {
        valid = false;
    }
}

StrAsc Translator::write_text() const
{
    OStrAscStream out;
    out << prefix.view();
    std::size_t start = out.str().length();
    if (!value.is_null())
        value->format(out, false);
    StrAsc& text = out.str();
    uint4 end = text.length();
    while (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    text.cut(end);
    text.append(postfix);
    return text;
}

bool Translator::writes_one_line() const
{
    StrAsc text = write_text();
    return text.find("\r") == text.length() && text.find("\n") == text.length();
}

CommandMap read_command_map(DeviceDesc& description)
{
    std::string bytes;
    bool opened = Platform::read_file(description.get_at_command_map().view(), bytes);
    description.load();
    SettingCatalog* catalog = description.get_catalogs().empty() ? nullptr : description.get_catalogs().front().get();
    if (!opened)
        throw Win32::OsException("failed to open the setting at command map file");
    Xml::Element root(u"at-command-map");
    IBuffStream in(bytes.data(), uint4(bytes.size()));
    root.input(in);
    return read_command_map(root, catalog);
}

CommandMap read_command_map(Xml::Element& root, SettingCatalog* catalog)
{
    if (!map_name_is(root, u"at-command-map"))
        throw std::invalid_argument("invalid at command map structure");
    CommandMap map;
    for (const SharedPtr<Xml::Element>& child : root) {
        if (map_name_is(*child, u"setting")) {
            uint2 identifier = child->get_attr_uint2(u"id");
            if (catalog == nullptr)
                continue;
            auto found = catalog->find_setting(identifier);
            if (found != catalog->end())
                map.translators.emplace_back(new Translator(*child, *found));
        } else if (map_name_is(*child, u"init")) {
            map.init_commands.push_back(child->get_cdata().to_utf8());
        } else if (map_name_is(*child, u"save")) {
            map.save_commands.push_back(child->get_cdata().to_utf8());
        }
    }
    return map;
}

} // namespace Tev::Tunevo::AtCommandsHelpers
