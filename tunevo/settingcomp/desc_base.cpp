#include "tunevo/settingcomp/desc_base.h"

#include "tunevo/settingcomp/comp_base.h"

namespace Tev::Tunevo::SettingComp {

namespace {

StrAsc text_of(const Xml::Element& element) { return element.get_cdata().to_utf8(); }

} // namespace

DescBase::DescBase(uint4 component_type)
    : description_is_file(false), component_type(component_type), read_only(false), has_summary_value(false)
{
}

DescBase::~DescBase() = default;

void DescBase::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    element.get_attr_str(name, u"name");
    element.get_attr_str(format_prefix, u"format-prefix");
    element.get_attr_str(format_postfix, u"format-postfix");
    read_only = element.has_attr(u"read-only") ? element.get_attr_bool(u"read-only") : false;
    element.get_attr_str(default_value, u"default");
    if (element.has_attr(u"summary-value")) {
        has_summary_value = true;
        element.get_attr_str(summary_value, u"summary-value");
    }

    for (const SharedPtr<Xml::Element>& child : element) {
        const StrUni& child_name = child->get_name();
        if (child_name == StrUni(u"description")) {
            // The help page the editor shows beside the component.
            description = "<html><head>\n"
                          "<link href=\"style.css\" rel=\"stylesheet\" type=\"text/css\">\n"
                          "</head>\n"
                          "<body>\n"
                          "<b>";
            description += name;
            description += "</b>\n<p>";
            description += text_of(*child);
            description += "</p>\n</body></html>";
            // A later child replaces an earlier one whole: the page is not a file.
            description_is_file = false;
        } else if (child_name == StrUni(u"description-url")) {
            child->get_attr_str(description_url, u"href");
            description = library_dir;
            if (description.last() != '\\')
                description += '\\';
            description += description_url;
            description_is_file = true;
        } else if (child_name == StrUni(u"enable-expr")) {
            enable_expr = text_of(*child);
        }
    }

    rules.clear();
    auto validate = element.find_child(u"validate");
    if (validate == element.end())
        return;
    for (const SharedPtr<Xml::Element>& rule : **validate) {
        if (rule->get_name() != StrUni(u"rule"))
            continue;
        // A rule without one of its parts gets an empty text for it.
        rules.push_back({text_of(*rule->find_elem(u"predicate", 0, true)),
                         text_of(*rule->find_elem(u"message", 0, true))});
    }
}

void DescBase::hook(void*) {}

bool DescBase::has_max_min() const { return false; }

void DescBase::format_max(std::ostream&) const {}

void DescBase::format_min(std::ostream&) const {}

int4 DescBase::get_digits() const { return 0; }

bool DescBase::is_password() const { return false; }

bool DescBase::is_visible() const { return true; }

void DescBase::write_json(Json::Object& object) const
{
    auto text = [](const StrAsc& value) { return Json::ValueHandle(new Json::String(value)); };
    auto flag = [](bool value) { return Json::ValueHandle(new Json::Boolean(value)); };
    object.set_property("name", text(name));
    object.set_property("format_prefix", text(format_prefix));
    object.set_property("format_postfix", text(format_postfix));
    object.set_property("description", text(description));
    object.set_property("description_url", text(description_url));
    object.set_property("description_is_file", flag(description_is_file));
    object.set_property("component_type", Json::ValueHandle(new Json::Number(component_type)));
    object.set_property("enable_expr", text(enable_expr));
    object.set_property("read_only", flag(read_only));
    SharedPtr<Json::Array> rule_list(new Json::Array);
    for (const ValidateRule& rule : rules) {
        SharedPtr<Json::Object> entry(new Json::Object);
        entry->set_property("rule", text(rule.predicate));
        entry->set_property("message", text(rule.message));
        rule_list->push_back(entry);
    }
    object.set_property("rules", rule_list);
}

} // namespace Tev::Tunevo::SettingComp
