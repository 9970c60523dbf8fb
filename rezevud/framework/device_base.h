// The base of every device a plan holds. A device carries its identity
// (name, identifier, type code), its station, its Pelgram and block-mode
// addresses, its Pelgram key and security codes, an "app-info" element kept
// for the application, its ports (protocol stacks) with the record of their
// joins, its to-do items and warnings. It reads and writes its element of
// the plan file, gives property snapshots for undo, and answers the
// questions that the model, the agents and the windows ask of a device.
// Device models derive from it and are made through their type's creator
// (device_creator.h).
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/protected_text.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "pictures/core/picture.h"
#include "rezevud/framework/property_owner.h"

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <iterator>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

class ActivityBase;
class Model;
class ProtocolStack;
class ProtocolStackMember;
class Station;
class PelgramLink;
class TodoItemBase;

// A device's warnings' texts in the order they came: first, when the
// device had none before, a shared table less a few of its texts (what a
// plan without routes tells each device), then the others one by one.
class WarningList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const StrAsc*;
        using difference_type = std::ptrdiff_t;
        using pointer = const StrAsc* const*;
        using reference = const StrAsc*;

        iterator() = default;
        const StrAsc* operator*() const;
        iterator& operator++();
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return at == other.at && next == other.next; }

    private:
        friend class WarningList;
        iterator(const WarningList* list, std::size_t at, std::size_t skip, std::size_t next)
            : list(list), at(at), skip(skip), next(next)
        {
        }
        void pass_left_out();

        const WarningList* list = nullptr;
        // The place in the table (while below its size), the next text left
        // out, and the place among the others.
        std::size_t at = 0;
        std::size_t skip = 0;
        std::size_t next = 0;
    };

    iterator begin() const;
    iterator end() const;
    std::size_t size() const { return lead_count + others.size(); }
    bool empty() const { return size() == 0; }
    const StrAsc* operator[](std::size_t index) const;

private:
    friend class DeviceBase;
    std::size_t lead_size() const { return lead == nullptr ? 0 : lead->size(); }

    const std::vector<StrAsc>* lead = nullptr;
    std::vector<uint4> left_out;
    std::size_t lead_count = 0;
    std::vector<const StrAsc*> others;
};

class DeviceBase : public PropertyOwnerBase {
public:
    using stacks_type = std::vector<SharedPtr<ProtocolStack>>;
    using stack_links_type = std::vector<std::pair<ProtocolStack*, ProtocolStack*>>;
    using todo_items_type = std::vector<SharedPtr<TodoItemBase>>;

    DeviceBase(uint4 type_code, uint4 id);
    ~DeviceBase() override;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    // ---- identity ----

    const StrAsc& get_name() const { return name; }
    // A different name sets the changed flag (to-do items keep their state)
    // and tells the model's clients the old name; an equal one does nothing.
    void set_name(const StrAsc& value);
    uint4 get_id() const { return id; }
    uint4 get_type_code() const { return type_code; }
    const SharedPtr<Xml::Element>& get_app_info() const { return app_info; }
    // The model name, description and picture name of the type, from its
    // creator ("Invalid device ID" when the type has none).
    StrAsc get_model_name() const;
    StrAsc get_description() const;
    // The file name of the type's picture in the in-memory file system.
    StrAsc get_image_file_name() const;

    Station* get_station() const { return station; }
    virtual void set_station(Station* value) { station = value; }
    // The model of the device's station; null without one.
    Model* get_model() const;
    // Told when the station is renamed: the device is marked changed.
    virtual void on_station_changed() { mark_changed(true, true); }
    // Told once the device stands in a plan's model: added to one of its
    // stations, or with its whole station (with_station), an undone deletion
    // included; never while a plan is read. Models holding a number that
    // must differ across the plan claim theirs here. The base does nothing.
    virtual void on_added_to_plan(bool with_station) { (void)with_station; }

    // ---- change tracking ----

    // The flag, or any to-do item's own.
    virtual bool is_changed() const;
    // changed and notify: every to-do item becomes due again and the
    // model's clients hear of each item. changed false: the items' own flags
    // clear too.
    virtual void mark_changed(bool changed, bool notify);
    virtual void touch() { mark_changed(true, true); }

    // ---- the plan file and property snapshots ----

    // The to-do items are matched to their "item" elements by identifier,
    // items of one identifier in order.
    virtual void read_xml(Xml::Element& element);
    virtual void write_xml(Xml::Element& element);
    bool has_properties() const override;
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The Pelgram page while the device is a Pelgram node, titled with its name.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // ---- Pelgram, block mode and security codes ----

    // Whether the device's type takes part in Pelgram (every model answers).
    virtual bool is_pelgram_device() const = 0;
    // Whether it does now (models whose role depends on their settings).
    virtual bool is_pelgram_node() const { return is_pelgram_device(); }
    // The address through a stack (the base has one for all; stack may be null).
    virtual uint2 get_pelgram_address(const ProtocolStack* stack) const
    {
        (void)stack;
        return pelgram_address;
    }
    uint2 get_pelgram_address() const { return get_pelgram_address(nullptr); }
    // Stores the address and marks the device changed (to-do items due again).
    virtual void set_pelgram_address(uint2 address);
    // Whether the device answers to the address (the base: its own, 0 too).
    virtual bool uses_pelgram_address(uint2 address) const { return address == pelgram_address; }
    virtual void collect_pelgram_addresses(std::vector<uint2>& addresses) const;
    virtual bool has_encryption_key() const { return false; }
    // The key's value (empty while it is unreadable, stored_secret.h).
    const StrAsc& get_pelgram_encryption_key() const { return pelgram_encryption_key.value; }
    const StoredSecret& get_stored_encryption_key() const { return pelgram_encryption_key; }
    void set_pelgram_encryption_key(const StrAsc& key) { pelgram_encryption_key.set(key); }
    // The key, or a secret of a layer of the device's ports, came from the
    // plan in a form this installation cannot read.
    bool has_unreadable_secret() const override;

    virtual bool has_bmp1_address() const { return false; }
    // A question kept for its place among the device's operations: the base
    // answers false and no model asks or answers it.
    virtual bool spare_query(uint4 first, uint4 second) const
    {
        (void)first;
        (void)second;
        return false;
    }
    virtual uint2 get_bmp1_address() const { return bmp1_address; }
    virtual void set_bmp1_address(uint2 address);

    virtual bool has_security_codes() const { return false; }
    uint2 get_security_code(int level) const;
    void set_security_codes(uint2 code1, uint2 code2, uint2 code3);

    // Router roles (the agents decide them): the base is a leaf.
    virtual bool can_be_router() const { return false; }
    virtual bool must_be_router() const { return false; }
    virtual bool is_router() const { return false; }
    // Whether the role was taken: the base takes only false.
    virtual bool set_router(bool value) { return !value; }
    virtual bool needs_dialling() const { return false; }
    // Whether the device serves radios of the type (the server computer
    // answers for the radio models that ask); the base serves none.
    virtual bool serves_device_type(uint4 type_code) const
    {
        (void)type_code;
        return false;
    }
    // Whether Pelgram traffic passes through the device between two stacks.
    virtual bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
    {
        (void)arriving;
        (void)leaving;
        return false;
    }

    // ---- Pelgram links and routes ----

    // The address at the link's end that is this device's.
    virtual uint2 get_pelgram_address_on(const PelgramLink& link) const;
    // Whether the device takes the link at its own end stack (the base: yes).
    virtual bool accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const;
    // Whether it passes routes from one of its links to the other (the
    // base: when it is a router).
    virtual bool routes_between(const PelgramLink& arriving, const PelgramLink& leaving) const;
    // Appends the device's Pelgram links, found breadth first through the
    // devices that relay (direct links first). unique: a link with the same
    // two end stacks as one in out is left out. A link whose radio segment
    // joins two radio ends that cannot talk is never found.
    void get_pelgram_neighbours(std::vector<SharedPtr<PelgramLink>>& out, bool unique) const;
    // Through the plan's route to target: the port name of this end, the
    // target's address on it and the address of the next device. False,
    // outputs untouched, without a route. Null outputs are not wanted.
    virtual bool get_route_to(StrAsc* port_name, uint2* address, uint2* neighbour_address,
                              const DeviceBase& target) const;
    // The name the device's generated settings know the port by (base: 0).
    virtual void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const;

    // ---- ports ----

    const stacks_type& get_stacks() const { return stacks; }
    const stack_links_type& get_stack_links() const { return stack_links; }
    void add_stack(SharedPtr<ProtocolStack> stack);
    // The first stack of the type with room; else a new one from
    // make_model_stack with id one above the largest (at least 2);
    // std::invalid_argument "Unsupported stack type" when none is made.
    SharedPtr<ProtocolStack> make_stack(int4 type_id);
    // The stack of that type and id, made on demand when missing;
    // std::invalid_argument "Invalid stack type specified" when none is made.
    SharedPtr<ProtocolStack> find_or_make_stack(int4 type_id, int4 id);
    // The stack a stored link end names by type, id and the name it was
    // saved under (empty when the end has none). The base goes by type and
    // id; a model whose older plans gave two ports one id tells them apart
    // by the name.
    virtual SharedPtr<ProtocolStack> find_stored_stack(int4 type_id, int4 id, const StrAsc& name);
    // Appends the stacks that can take another link now (every model).
    virtual void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) = 0;
    // A new on-demand stack of a multipliable port type (transient), or null.
    virtual SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id);
    // Told by a stack of this device when it joins or leaves a partner.
    virtual void on_stack_joined(ProtocolStack& own, ProtocolStack& partner);
    virtual void on_stack_separated(ProtocolStack& own, ProtocolStack& partner);
    // Whether a join of the two stacks needs the link check: true when a
    // layer, paired from the bottom, conflicts with its partner.
    virtual bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const;
    // Lets each layer, paired from the bottom, append its notes.
    virtual void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const;
    // Whether a stack already holds the model-wide attachment number.
    virtual bool has_stack_uid(int4 number) const;

    // ---- property owners ----

    // The device when it has properties, the layers with properties of each
    // joined stack (once per join), then the activities it is source of;
    // count_property_owners counts the same.
    virtual void get_property_owners(std::vector<PropertyOwnerBase*>& out);
    virtual uint4 count_property_owners() const;

    // ---- the data-collection server's network map ----

    // The export walks each Pelgram route of the server device outward from
    // the server, asking the owner of each stack for its entry under parent
    // and passing the element returned on as the next parent; hop is the
    // route's link at the server's end. The base has no entry of its own
    // and returns parent. Fails (std::invalid_argument naming the device)
    // when the device or the server is no longer in the plan, or the stack
    // is not the device's.
    virtual SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                     const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                     const PelgramLink& hop);
    // Asked of the server device by the models that enter the map: the
    // element under which their entry goes. The base returns parent (only
    // the server computer overrides it); fails like make_network_map when
    // the device is no longer in the plan.
    virtual SharedPtr<Xml::Element> make_pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                              const SharedPtr<Xml::Element>& parent,
                                                              const PelgramLink& hop);
    // Every activity of the model between this device and partner, either
    // way, in the model's order, adds its settings to device_element. A
    // device never placed in a station adds nothing. All or nothing: when an
    // activity fails, the element and those above it are put back as they
    // were (element_snapshot.h) and Tev::MsgExcept names the device and the
    // failure (a model that added its entry before the call takes that back
    // itself);
    // std::invalid_argument names a device (this or partner) that is no
    // longer in the plan, and nothing is added.
    virtual void make_network_map_settings(Xml::Element& device_element, DeviceBase& partner);
    // Fails (std::invalid_argument naming the device) unless the device is
    // in the plan: its station holds it and the station's model holds the
    // station. A device never placed is in no plan. While a
    // PlanStationsScope of the model is open, the model's part is a look-up.
    void require_in_plan() const;

    // ---- activities ----

    // A new activity of the kind towards target, or null.
    virtual SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind);
    virtual bool supports_activity(uint4 kind) const
    {
        (void)kind;
        return false;
    }
    // Appends the activities the device would start by itself towards
    // target (the add-activity dialog offers them); the base offers none.
    virtual void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target)
    {
        (void)out;
        (void)target;
    }
    virtual void on_activity_added(ActivityBase& activity) { (void)activity; }
    virtual void on_activity_removed(ActivityBase& activity) { (void)activity; }

    // Whether the device offers to start activities of its own (flag: the
    // question of the summary's invitation); the base does not.
    virtual bool can_source_activities(bool flag) const
    {
        (void)flag;
        return false;
    }

    // ---- pictures and the summary ----

    // The type's picture, or its small form (the creator's shared images;
    // "Invalid device ID" when the type has no creator).
    Tev::Pictures::Picture get_image(bool large) const;
    // The picture of a link end on a port of the kind; none for a kind
    // without a picture of its own.
    virtual Tev::Pictures::Picture make_connector_image(int4 kind) const;

    // The device's part of its station's summary: describe_device, then
    // describe_activities, then describe_notes. Names the user gave go in
    // escaped; the program's own texts and markup as they are.
    virtual void describe(Html::Tag& container, int level);
    // The heading (station and device name), the type's picture and
    // description, the command links and a rule.
    virtual void describe_device(Html::Tag& container, int level);
    // The activities it is source of, the invitation to add one, and for a
    // Pelgram node its warnings, address, role and routes; then its links.
    virtual void describe_activities(Html::Tag& container);
    // Notes of the model after the rest (the base has none).
    virtual void describe_notes(Html::Tag& container) { (void)container; }

    // ---- stations and peripherals ----

    virtual bool accepts_peripheral(uint4 type_code) const
    {
        (void)type_code;
        return true;
    }
    virtual bool accepts_partner_type(uint4 type_code) const
    {
        (void)type_code;
        return false;
    }
    virtual bool is_valid_name(const StrAsc& value) const
    {
        (void)value;
        return true;
    }

    // ---- to-do items and warnings ----

    const todo_items_type& get_todo_items() const { return todo_items; }
    void add_todo_item(SharedPtr<TodoItemBase> item);
    // From an item whose completion changed: the model's clients hear of it.
    void on_todo_item_changed(TodoItemBase& item);
    // From a model that hid or showed one of its items.
    void on_todo_item_hidden_changed(TodoItemBase& item);

    // The warnings' texts, each once, in the order they came.
    const WarningList& get_warnings() const { return warnings; }
    virtual void clear_warnings();
    // Beside clear_warnings for models that tell the two apart; the base
    // empties the list as clear_warnings does, whatever a model makes of that.
    virtual void reset_warnings() { DeviceBase::clear_warnings(); }
    // Appends the text unless it is there already.
    virtual void add_warning(const StrAsc& text);
    // Texts shared by many devices (a plan of n devices without routes
    // tells each about the other n - 1): the device points into the table,
    // and keeps it, rather than holding copies. Appends the texts at the
    // indices, in that order, unless they are there already; the indices
    // name texts that differ from each other.
    void add_shared_warnings(const std::shared_ptr<const std::vector<StrAsc>>& table,
                             const std::vector<uint4>& indices);
    // The same with the texts named by where they lie in the table (each
    // pointer into it): a device with no warnings yet takes them in one
    // copy.
    void add_shared_warnings(const std::shared_ptr<const std::vector<StrAsc>>& table,
                             std::span<const StrAsc* const> texts);
    // The same with every text of the table, in its order, but those at the
    // indices (ascending, each once), which most devices of a plan without
    // routes take: no list of them is made.
    void add_shared_warnings_but(const std::shared_ptr<const std::vector<StrAsc>>& table,
                                 std::span<const uint4> left_out);
    // Warnings the model works out from its own ports each time they are
    // shown, after those above (plain text): cheap checks that follow every
    // change, properties included, with no pass over the plan. The base
    // has none.
    virtual void list_port_warnings(std::vector<StrAsc>& out) const { (void)out; }
    // Forgets which texts the list holds, for an owner of shared tables
    // that rewrote their texts in place (the next addition looks again).
    void forget_warning_texts() { warning_texts.clear(); }

    // ---- files sent to the device ----

    // Whether a file-send activity may write the file under that name;
    // message gets the reason when not. The base empties message and takes
    // no name (dataloggers that take files answer).
    virtual bool validate_file_name(const StrAsc& file_name, StrAsc& message) const
    {
        (void)file_name;
        message.clear();
        return false;
    }
    // HTML help on the destination name and on the number of versions kept
    // (the file-send page shows them); the base has none.
    virtual StrAsc get_file_name_help() const { return StrAsc(); }
    virtual StrAsc get_file_count_help() const { return StrAsc(); }

protected:
    StrAsc name;
    uint4 id;
    SharedPtr<Xml::Element> app_info;
    uint4 type_code;
    Station* station = nullptr;
    uint2 pelgram_address = 0;
    StoredSecret pelgram_encryption_key;
    bool changed = true;
    stack_links_type stack_links;
    stacks_type stacks;
    todo_items_type todo_items;
    uint2 bmp1_address = 0;
    WarningList warnings;
    // The texts of warnings added one by one (stable addresses) and the
    // shared tables the others point into.
    std::deque<StrAsc> own_warnings;
    std::vector<std::shared_ptr<const std::vector<StrAsc>>> warning_tables;
    // The texts of the first warning_texts.size() warnings, so that a device
    // told of every other device of a large plan does not search its list
    // each time; filled once a warning comes one by one.
    std::unordered_set<std::string_view> warning_texts;
    uint2 security_code1 = 0;
    uint2 security_code2 = 0;
    uint2 security_code3 = 0;

private:
    // "pelgram-encryption-key": a stored secret (stored_secret.h).
    void write_protected_key(Xml::Element& element) const;
    void read_protected_key(Xml::Element& element);
    // "unlinked-layers": one "layer" (the port's "type-id", the layer's
    // "place" in it, then the layer's own element) for each layer that
    // holds values no link carries (holds_unlinked_values), written only
    // when there is one.
    void write_unlinked_layers(Xml::Element& element);
    void read_unlinked_layers(Xml::Element& element);
    // The list entry that holds item, or null.
    const SharedPtr<TodoItemBase>* find_todo_item(const TodoItemBase& item) const;
    // Brings warning_texts up to the warnings held.
    void index_warnings();
};

// The stations and activities of a plan taken once, for a walk over many
// of its devices (an export's) that changes no station and no activity:
// each device's check that it is still in the plan, and its search for the
// activities it takes part in, are then look-ups instead of searches of the
// plan. Open for the walk's length, on the walk's thread.
class PlanStationsScope {
public:
    explicit PlanStationsScope(const Model& model);
    ~PlanStationsScope();
    PlanStationsScope(const PlanStationsScope&) = delete;
    PlanStationsScope& operator=(const PlanStationsScope&) = delete;

    // The open scope of the model, or null.
    static const PlanStationsScope* open_for(const Model& model);
    // Whether the device was in the plan when the scope opened: its station
    // held it and the model held the station (taken from every station at
    // once, so that a walk's first check of each of many devices finds its
    // answer without visiting the device's station).
    bool placed(const DeviceBase& device, const Station* station) const;
    // The innermost open scope of any model, or null.
    static const PlanStationsScope* innermost();
    // The scope open when this one opened, or null.
    const PlanStationsScope* outer_scope() const { return outer; }
    // The plan's activities with the device at either end, in the plan's
    // order (each once).
    const std::vector<SharedPtr<ActivityBase>>& activities_of(const DeviceBase& device) const;

private:
    const Model& model;
    const PlanStationsScope* outer;
    // Each placed device with its station, by open addressing on the
    // device's address (a power of two of slots, at most half of them
    // taken; an empty slot's device is null).
    std::vector<std::pair<const DeviceBase*, const Station*>> placements;
    std::size_t slot_of(const DeviceBase* device) const;
    std::unordered_map<const DeviceBase*, std::vector<SharedPtr<ActivityBase>>> activities;
};

} // namespace Tev::Rezevud
