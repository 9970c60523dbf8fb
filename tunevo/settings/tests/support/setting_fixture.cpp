#include "tunevo/settings/tests/support/setting_fixture.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include "foundation/exceptions.h"
#include "foundation/xml.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"
#include "tunevo/settingcomp/factory.h"

#include <stdexcept>
#include <typeinfo>

namespace Tev::Tunevo::Testing {

namespace {

using SettingComp::CompBase;
using SettingComp::DescBase;

class LineDesc : public DescBase {
public:
    LineDesc() : DescBase(SettingComp::type_string) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&) override;
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override
    {
        DescBase::read_xml(element, library_dir);
        password = element.has_attr(u"password") && element.get_attr_bool(u"password");
        hidden = element.has_attr(u"hidden") && element.get_attr_bool(u"hidden");
        required = element.has_attr(u"required") && element.get_attr_bool(u"required");
    }
    bool is_password() const override { return password; }
    bool is_visible() const override { return !hidden; }

    bool password = false;
    bool hidden = false;
    bool required = false;
};

class LineComp : public CompBase {
public:
    explicit LineComp(const SharedPtr<DescBase>& desc) : CompBase(desc) {}

    uint4 read_json(const Json::Array& array, uint4 index) override
    {
        text = dynamic_cast<const Json::String&>(*array[index]).get_value();
        return index + 1;
    }
    void write_json(Json::Array& array) const override { array.push_back(Json::ValueHandle(new Json::String(text))); }
    void read_message(const SharedPtr<Message>& message) override
    {
        uint4 count = message->read_uint4();
        StrBin bytes;
        message->read_bytes_to(bytes, count);
        text = StrAsc(reinterpret_cast<const char*>(bytes.data()), bytes.length());
    }
    void write_message(const SharedPtr<Message>& message) const override
    {
        message->add_uint4(text.length());
        message->add_bytes(text.c_str(), text.length());
    }
    void format_wide(std::wostream& out, bool readable) const override
    {
        out << text;
        if (!readable)
            out << L'\n';
    }
    void format(std::ostream& out, bool readable) const override
    {
        out << text;
        if (!readable)
            out << '\n';
    }
    void read_formatted(std::istream& in, bool) override
    {
        StrAsc line;
        line.read_line(in);
        if (line.length() == 0 && dynamic_cast<const LineDesc&>(*desc).required)
            throw_invalid_argument();
        text = line;
        has_changed = true;
    }
    void copy_from(const CompBase& other) override { text = dynamic_cast<const LineComp&>(other).text; }

    StrAsc text;
};

SharedPtr<CompBase> LineDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new LineComp(self));
}

class TestFactory : public SettingComp::Factory {
public:
    SharedPtr<DescBase> make_desc(const StrUni& type_name) const override
    {
        if (type_name.compare(StrUni(u"line"), false) == 0)
            return SharedPtr<DescBase>(new LineDesc);
        return Factory::make_desc(type_name);
    }
};

} // namespace

SharedPtr<SettingDesc> setting_desc_of(const std::string& xml)
{
    SharedPtr<SettingDesc> desc(new SettingDesc);
    desc->read(*SettingComp::Testing::element_of(xml), "lib", TestFactory());
    return desc;
}

SharedPtr<Setting> setting_of(const std::string& xml) { return SharedPtr<Setting>(new Setting(setting_desc_of(xml))); }

std::string text_of(const Setting& setting, bool readable)
{
    OStrAscStream out;
    setting.format(out, readable);
    return out.str().to_string();
}

std::string values_of(const Setting& setting)
{
    std::string result;
    for (const auto& component : setting) {
        if (!result.empty())
            result += "|";
        std::string text = component->get_formatted().to_string();
        if (dynamic_cast<const LineComp*>(component.get()) && !text.empty() && text.back() == '\n')
            text.pop_back();
        result += std::to_string(component->get_repeat_level()) + ":" + text;
    }
    return result;
}

std::string binary_of(Setting& setting)
{
    SharedPtr<Message> message(new Message);
    setting.write_message(message);
    return SettingComp::Testing::body_hex(*message);
}

} // namespace Tev::Tunevo::Testing
