#include "rezevud/framework/device_base.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"

#include <algorithm>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// Walks two layer lists from the bottom in step until both run out; step
// gets the own layer and the partner's (null once a list ran out) and
// answers true to stop.
template <typename Step>
bool walk_from_bottom(const ProtocolStack& own, const ProtocolStack& partner, Step step)
{
    const auto& mine = own.get_members();
    const auto& theirs = partner.get_members();
    std::size_t steps = mine.size() > theirs.size() ? mine.size() : theirs.size();
    for (std::size_t i = 0; i < steps; ++i) {
        const ProtocolStackMember* a = i < mine.size() ? mine[i].get() : nullptr;
        const ProtocolStackMember* b = i < theirs.size() ? theirs[i].get() : nullptr;
        if (step(a, b))
            return true;
    }
    return false;
}

SharedPtr<Xml::Element> new_app_info()
{
    return SharedPtr<Xml::Element>::make(StrUni(u"app-info"));
}

} // namespace

DeviceBase::DeviceBase(uint4 type_code, uint4 id) : id(id), app_info(new_app_info()), type_code(type_code) {}

DeviceBase::~DeviceBase() = default;

void DeviceBase::set_name(const StrAsc& value)
{
    // Exact: a rename that changes only letter case is a rename.
    if (value.compare(name, true) == 0)
        return;
    StrAsc old_name = name;
    name = value;
    changed = true;
    if (Model* model = get_model())
        model->notify_device_renamed(*station, *this, old_name);
}

StrAsc DeviceBase::get_model_name() const
{
    return DeviceCreator::find(type_code).get_model_name();
}

StrAsc DeviceBase::get_description() const
{
    return DeviceCreator::find(type_code).get_description();
}

StrAsc DeviceBase::get_image_file_name() const
{
    return DeviceCreator::find(type_code).get_image_file_name();
}

Model* DeviceBase::get_model() const
{
    return station != nullptr ? station->get_model() : nullptr;
}

bool DeviceBase::is_changed() const
{
    if (changed)
        return true;
    for (const auto& item : todo_items)
        if (item->is_changed())
            return true;
    return false;
}

void DeviceBase::mark_changed(bool value, bool notify)
{
    changed = value;
    if (!value) {
        for (const auto& item : todo_items)
            item->set_changed(false);
        return;
    }
    if (!notify)
        return;
    Model* model = get_model();
    for (const auto& item : todo_items) {
        item->reopen();
        if (model != nullptr)
            model->notify_todo_item_changed(item);
    }
}

void DeviceBase::set_pelgram_address(uint2 address)
{
    pelgram_address = address;
    mark_changed(true, true);
}

void DeviceBase::collect_pelgram_addresses(std::vector<uint2>& addresses) const
{
    if (is_pelgram_node())
        addresses.push_back(pelgram_address);
}

void DeviceBase::set_bmp1_address(uint2 address)
{
    bmp1_address = address;
    mark_changed(true, true);
}

uint2 DeviceBase::get_security_code(int level) const
{
    switch (level) {
    case 1:
        return security_code1;
    case 2:
        return security_code2;
    case 3:
        return security_code3;
    default:
        throw std::invalid_argument("security code level out of range");
    }
}

void DeviceBase::set_security_codes(uint2 code1, uint2 code2, uint2 code3)
{
    security_code1 = code1;
    security_code2 = code2;
    security_code3 = code3;
}

bool DeviceBase::has_properties() const
{
    if (is_pelgram_node() || has_security_codes())
        return true;
    if (Model* model = get_model())
        for (const auto& activity : model->get_activities())
            if (activity->get_source() == this && activity->has_properties())
                return true;
    return false;
}

void DeviceBase::write_properties(Xml::Element& element)
{
    if (is_pelgram_node())
        element.set_attr_uint2(pelgram_address, u"pelgram-address");
    if (has_security_codes()) {
        element.set_attr_uint2(security_code1, u"security-code1");
        element.set_attr_uint2(security_code2, u"security-code2");
        element.set_attr_uint2(security_code3, u"security-code3");
    }
}

void DeviceBase::read_properties(Xml::Element& element)
{
    if (is_pelgram_node()) {
        pelgram_address = element.get_attr_uint2(u"pelgram-address");
        mark_changed(true, true);
        if (Model* model = get_model())
            model->notify_changed();
    }
    if (has_security_codes()) {
        uint2 code1 = element.get_attr_uint2(u"security-code1");
        uint2 code2 = element.get_attr_uint2(u"security-code2");
        uint2 code3 = element.get_attr_uint2(u"security-code3");
        set_security_codes(code1, code2, code3);
    }
}

void DeviceBase::add_stack(SharedPtr<ProtocolStack> stack)
{
    (void)*stack;
    stacks.push_back(std::move(stack));
}

SharedPtr<ProtocolStack> DeviceBase::make_stack(int4 type_id)
{
    uint4 counter = 1;
    for (const auto& stack : stacks) {
        if (stack->get_type_id() == type_id && stack->has_room())
            return stack;
        if (uint4(stack->get_id()) > counter)
            counter = uint4(stack->get_id());
    }
    SharedPtr<ProtocolStack> made = make_model_stack(type_id, int4(counter + 1));
    if (!made)
        throw std::invalid_argument("Unsupported stack type");
    stacks.push_back(made);
    return made;
}

SharedPtr<ProtocolStack> DeviceBase::find_or_make_stack(int4 type_id, int4 stack_id)
{
    for (const auto& stack : stacks)
        if (stack->get_type_id() == type_id && stack->get_id() == stack_id)
            return stack;
    SharedPtr<ProtocolStack> made = make_model_stack(type_id, stack_id);
    if (!made)
        throw std::invalid_argument("Invalid stack type specified");
    stacks.push_back(made);
    return made;
}

SharedPtr<ProtocolStack> DeviceBase::find_stored_stack(int4 type_id, int4 stack_id, const StrAsc& name)
{
    (void)name;
    return find_or_make_stack(type_id, stack_id);
}

SharedPtr<ProtocolStack> DeviceBase::make_model_stack(int4 type_id, int4 stack_id)
{
    (void)type_id;
    (void)stack_id;
    return SharedPtr<ProtocolStack>();
}

void DeviceBase::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    stack_links.emplace_back(&own, &partner);
}

void DeviceBase::on_stack_separated(ProtocolStack& own, ProtocolStack& partner)
{
    for (auto it = stack_links.begin(); it != stack_links.end(); ++it)
        if (it->first == &own && it->second == &partner) {
            stack_links.erase(it);
            break;
        }
    if (own.get_join_count() != 0 || !own.is_transient())
        return;
    for (auto it = stacks.begin(); it != stacks.end(); ++it)
        if (it->get() == &own) {
            // own may live only in this entry: nothing of it is used after.
            stacks.erase(it);
            return;
        }
}

bool DeviceBase::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    return walk_from_bottom(own, partner, [](const ProtocolStackMember* mine, const ProtocolStackMember* theirs) {
        return mine != nullptr && mine->conflicts_with(theirs);
    });
}

void DeviceBase::check_link(Html::Tag& warnings_tag, const ProtocolStack& own, const ProtocolStack& partner) const
{
    walk_from_bottom(own, partner, [&](const ProtocolStackMember* mine, const ProtocolStackMember* theirs) {
        if (mine != nullptr)
            mine->describe_link(warnings_tag, theirs);
        return false;
    });
}

bool DeviceBase::has_stack_uid(int4 number) const
{
    for (const auto& stack : stacks)
        if (stack->peek_attachment_id() >= 0 && stack->peek_attachment_id() == number)
            return true;
    return false;
}

void DeviceBase::get_property_owners(std::vector<PropertyOwnerBase*>& out)
{
    if (has_properties())
        out.push_back(this);
    for (const auto& join : stack_links)
        for (const auto& member : join.first->get_members())
            if (member->has_properties())
                out.push_back(member.get());
    if (Model* model = get_model())
        for (const auto& activity : model->get_activities())
            if (activity->get_source() == this)
                out.push_back(activity.get());
}

uint4 DeviceBase::count_property_owners() const
{
    uint4 count = has_properties() ? 1 : 0;
    for (const auto& join : stack_links)
        for (const auto& member : join.first->get_members())
            if (member->has_properties())
                ++count;
    if (const Model* model = get_model())
        for (const auto& activity : model->get_activities())
            if (activity->get_source() == this)
                ++count;
    return count;
}

void DeviceBase::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (is_pelgram_node())
        make_page(pages, {PageKind::pelgram, this, parent, dialog, name});
}

SharedPtr<ActivityBase> DeviceBase::create_activity(DeviceBase& target, uint4 kind)
{
    (void)target;
    (void)kind;
    return SharedPtr<ActivityBase>();
}

void DeviceBase::add_todo_item(SharedPtr<TodoItemBase> item)
{
    (void)*item;
    todo_items.push_back(std::move(item));
}

const SharedPtr<TodoItemBase>* DeviceBase::find_todo_item(const TodoItemBase& item) const
{
    for (const auto& entry : todo_items)
        if (entry.get() == &item)
            return &entry;
    return nullptr;
}

void DeviceBase::on_todo_item_changed(TodoItemBase& item)
{
    const SharedPtr<TodoItemBase>* entry = find_todo_item(item);
    Model* model = get_model();
    if (entry != nullptr && model != nullptr)
        model->notify_todo_item_changed(*entry);
}

void DeviceBase::on_todo_item_hidden_changed(TodoItemBase& item)
{
    const SharedPtr<TodoItemBase>* entry = find_todo_item(item);
    Model* model = get_model();
    if (entry != nullptr && model != nullptr)
        model->notify_todo_item_relevance_changed(*entry);
}

WarningList::iterator WarningList::begin() const
{
    iterator first(this, 0, 0, 0);
    first.pass_left_out();
    return first;
}

WarningList::iterator WarningList::end() const
{
    return iterator(this, lead_size(), left_out.size(), others.size());
}

const StrAsc* WarningList::operator[](std::size_t index) const
{
    if (index >= lead_count)
        return others.at(index - lead_count);
    // The left-out texts lie in ascending order: each one at or before the
    // place reached moves it one on.
    std::size_t at = index;
    for (uint4 skipped : left_out) {
        if (skipped > at)
            break;
        ++at;
    }
    return &(*lead)[at];
}

void WarningList::iterator::pass_left_out()
{
    const std::size_t lead_size = list->lead_size();
    while (at < lead_size && skip < list->left_out.size() && list->left_out[skip] == at) {
        ++at;
        ++skip;
    }
}

const StrAsc* WarningList::iterator::operator*() const
{
    return at < list->lead_size() ? &(*list->lead)[at] : list->others[next];
}

WarningList::iterator& WarningList::iterator::operator++()
{
    if (at < list->lead_size()) {
        ++at;
        pass_left_out();
    } else {
        ++next;
    }
    return *this;
}

void DeviceBase::clear_warnings()
{
    warnings.lead = nullptr;
    warnings.left_out.clear();
    warnings.lead_count = 0;
    warnings.others.clear();
    warning_texts.clear();
    own_warnings.clear();
    warning_tables.clear();
}

void DeviceBase::index_warnings()
{
    if (warning_texts.size() >= warnings.size())
        return;
    auto text = std::next(warnings.begin(), std::ptrdiff_t(warning_texts.size()));
    for (; text != warnings.end(); ++text)
        warning_texts.insert((*text)->view());
}

void DeviceBase::add_warning(const StrAsc& text)
{
    index_warnings();
    if (warning_texts.count(text.view()) != 0)
        return;
    const StrAsc& kept = own_warnings.emplace_back(text);
    warnings.others.push_back(&kept);
    warning_texts.insert(kept.view());
}

void DeviceBase::add_shared_warnings(const std::shared_ptr<const std::vector<StrAsc>>& table,
                                     const std::vector<uint4>& indices)
{
    if (table == nullptr)
        return;
    std::vector<const StrAsc*> texts;
    texts.reserve(indices.size());
    for (uint4 index : indices)
        if (index < table->size())
            texts.push_back(&(*table)[index]);
    if (texts.empty() && !indices.empty()) {
        // Nothing the table holds, yet the device keeps the table as before.
        warning_tables.push_back(table);
        return;
    }
    add_shared_warnings(table, std::span<const StrAsc* const>(texts));
}

void DeviceBase::add_shared_warnings(const std::shared_ptr<const std::vector<StrAsc>>& table,
                                     std::span<const StrAsc* const> texts)
{
    if (table == nullptr || texts.empty())
        return;
    warning_tables.push_back(table);
    // A device with none yet needs no look-up: the texts differ.
    if (warnings.empty()) {
        warnings.others.assign(texts.begin(), texts.end());
        return;
    }
    index_warnings();
    for (const StrAsc* text : texts)
        if (warning_texts.insert(text->view()).second)
            warnings.others.push_back(text);
}

void DeviceBase::add_shared_warnings_but(const std::shared_ptr<const std::vector<StrAsc>>& table,
                                         std::span<const uint4> left_out)
{
    if (table == nullptr)
        return;
    // Places past the table's end leave nothing out.
    left_out = left_out.first(std::size_t(std::lower_bound(left_out.begin(), left_out.end(), table->size()) -
                                          left_out.begin()));
    if (left_out.size() >= table->size())
        return;
    warning_tables.push_back(table);
    if (warnings.empty()) {
        // The table itself, which the device keeps: nothing copied.
        warnings.lead = table.get();
        warnings.left_out.assign(left_out.begin(), left_out.end());
        warnings.lead_count = table->size() - left_out.size();
        return;
    }
    index_warnings();
    auto skipped = left_out.begin();
    for (uint4 t = 0; t < table->size(); ++t) {
        if (skipped != left_out.end() && *skipped == t) {
            ++skipped;
            continue;
        }
        const StrAsc& text = (*table)[t];
        if (warning_texts.insert(text.view()).second)
            warnings.others.push_back(&text);
    }
}

} // namespace Tev::Rezevud

namespace Tev::Rezevud {

namespace {

// The first child named name, appended empty when there is none.
SharedPtr<Xml::Element> child_or_new(Xml::Element& element, const char16_t* child_name)
{
    return element.find_elem(StrUni(child_name), 0, true);
}

} // namespace

void DeviceBase::write_xml(Xml::Element& element)
{
    element.set_attr_str(name, u"name");
    element.set_attr_uint4(id, u"id");
    element.set_attr_uint4(type_code, u"type");
    if (is_pelgram_device()) {
        element.set_attr_uint2(pelgram_address, u"pelgram-address");
        if (has_encryption_key())
            write_protected_key(element);
    }
    if (has_bmp1_address())
        element.set_attr_uint2(bmp1_address, u"bmp1-address");
    adopt_child(element, app_info);
    if (has_security_codes()) {
        element.set_attr_uint2(security_code1, u"security-code1");
        element.set_attr_uint2(security_code2, u"security-code2");
        element.set_attr_uint2(security_code3, u"security-code3");
    }
    auto items = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"todo-items")));
    for (const auto& item : todo_items) {
        auto child = items->add_child(SharedPtr<Xml::Element>::make(StrUni(u"item")));
        child->set_attr_int4(item->get_id(), u"id");
        item->write_xml(*child);
    }
    write_unlinked_layers(element);
    changed = false;
}

void DeviceBase::write_unlinked_layers(Xml::Element& element)
{
    // Each such layer once, named by the first port that holds it and its
    // place there; only then is the child written, so plans without one
    // read and write as before.
    std::vector<const ProtocolStackMember*> written;
    SharedPtr<Xml::Element> list;
    for (const auto& stack : stacks) {
        const auto& members = stack->get_members();
        for (std::size_t place = 0; place < members.size(); ++place) {
            ProtocolStackMember& member = *members[place];
            if (!member.holds_unlinked_values() ||
                std::find(written.begin(), written.end(), &member) != written.end())
                continue;
            written.push_back(&member);
            if (!list)
                list = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"unlinked-layers")));
            auto child = list->add_child(SharedPtr<Xml::Element>::make(StrUni(u"layer")));
            child->set_attr_int4(stack->get_type_id(), u"type-id");
            child->set_attr_uint4(uint4(place), u"place");
            member.write_xml(*child);
        }
    }
}

void DeviceBase::read_unlinked_layers(Xml::Element& element)
{
    auto list = element.find_child(StrUni(u"unlinked-layers"));
    if (list == element.end())
        return;
    for (auto& child : **list) {
        const int4 type_id = required_int4(*child, u"type-id");
        const uint4 place = required_uint4(*child, u"place");
        auto stack = std::find_if(stacks.begin(), stacks.end(),
                                  [&](const auto& held) { return held->get_type_id() == type_id; });
        if (stack == stacks.end())
            throw std::invalid_argument(read_error_text("Invalid stack type specified", *child, u"type-id").c_str());
        if (place >= (*stack)->get_members().size())
            throw std::invalid_argument(read_error_text("Value out of range", *child, u"place").c_str());
        (*stack)->get_members()[place]->read_xml(*child);
    }
}

void DeviceBase::read_xml(Xml::Element& element)
{
    if (element.has_attr(u"name"))
        element.get_attr_str(name, u"name");
    else
        name = StrAsc();
    app_info = take_kept_element(element, u"app-info");
    if (is_pelgram_device()) {
        pelgram_address = element.get_attr_uint2(u"pelgram-address");
        if (has_encryption_key())
            read_protected_key(element);
    }
    if (has_bmp1_address() && element.has_attr(u"bmp1-address"))
        bmp1_address = element.get_attr_uint2(u"bmp1-address");
    if (has_security_codes() && element.has_attr(u"security-code1")) {
        uint2 code1 = element.get_attr_uint2(u"security-code1");
        uint2 code2 = element.get_attr_uint2(u"security-code2");
        uint2 code3 = element.get_attr_uint2(u"security-code3");
        set_security_codes(code1, code2, code3);
    }
    // Items that share an identifier (a model may give two the same) are
    // matched in order: the n-th element of an identifier goes to the
    // device's n-th item of it, as they were written.
    auto items = child_or_new(element, u"todo-items");
    std::vector<bool> taken(todo_items.size(), false);
    for (auto& child : *items) {
        const int4 item_id = required_int4(*child, u"id");
        for (std::size_t i = 0; i < todo_items.size(); ++i)
            if (!taken[i] && todo_items[i]->get_id() == item_id) {
                taken[i] = true;
                todo_items[i]->read_xml(*child);
                break;
            }
    }
    read_unlinked_layers(element);
    changed = false;
}

} // namespace Tev::Rezevud
