/*
 * Holds an XML document as a tree of named elements with attributes and text, and converts both to
 * and from numbers, booleans, dates, colours, base64 and hex. Attribute access goes through one
 * lookup that first turns a name and namespace into a prefixed name; the typed getters and setters
 * then work on the stored text, directly or through streams fixed to the classic locale. Children
 * are owned through shared pointers, while the link to the parent is a plain pointer that the add,
 * erase, clear and destruction code must keep right. Attribute nodes can come from one small block
 * of memory instead of separate allocations.
 */
#include "foundation/xml.h"

#include "foundation/base64.h"
#include "foundation/protected_text.h"

#include "foundation/number_format.h"
#include "foundation/xml_detail.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <limits>
#include <locale>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Tev::Xml {

namespace {

const char separator[] = "\",\"";

StrAsc parsing_error_text(const char* message, uint4 line, uint4 column)
{
    StrAsc text("XML Parsing Error");
    text.append(separator);
    if (message && *message)
        text.append(message);
    text.append(separator);
    text.append(std::to_string(line).c_str());
    text.append(separator);
    text.append(std::to_string(column).c_str());
    text.append('"');
    return text;
}

// Relies on StrUni's == ignoring case; the element name comparisons further down rest on the same
// operator.
bool equals_no_case(const StrUni& a, const char16_t* b)
{
    return a == StrUni(b);
}

// true for "true" and "1", false for "false" and "0" (any case); other text
// leaves result alone and answers false.
bool read_bool(const StrUni& text, bool& result)
{
    if (equals_no_case(text, u"true") || equals_no_case(text, u"1")) {
        result = true;
        return true;
    }
    if (equals_no_case(text, u"false") || equals_no_case(text, u"0")) {
        result = false;
        return true;
    }
    return false;
}

template <typename T>
StrUni decimal(T value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code need not be looked at.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    StrUni result;
    for (const char* p = digits; p != end; ++p)
        result.append(char16_t(*p));
    return result;
}

StrUni bool_text(bool value) { return StrUni(value ? u"true" : u"false"); }

template <typename T>
bool extract(std::wistream& in, T& value)
{
    in >> value;
    return !in.fail() && !in.bad();
}

} // namespace

// ---- ParsingError ------------------------------------------------------------

ParsingError::ParsingError(const char* message, uint4 line, uint4 column)
    : MsgExcept(parsing_error_text(message, line, column)), line(line), column(column)
{
}

// ---- Detail::NodeRoom ----------------------------------------------------------------

struct Detail::NodeRoom::Block {
    // A block made for lent memory passes 0 for places and place_size; take() fills both in when
    // the first node asks for room.
    Block(uint4 places, uint4 place_size, std::size_t bytes, bool owned)
        : places(places), place_size(place_size), bytes(bytes), owned(owned)
    {
    }

    // Lent room learns its place size from the first node.
    uint4 places;
    uint4 place_size;
    // One bit per place, bit 0 for the first. The width of this mask is what limits a block to
    // most_places places.
    uint8 taken = 0;
    std::size_t bytes;
    // False for lent memory, which the destructor must then leave to whoever lent it.
    bool owned;
    // Only the start of the places: the allocation or lent room reaches past this one byte. The
    // alignment here, together with place sizes rounded to the same alignment, keeps every place
    // aligned for any ordinary type.
    alignas(std::max_align_t) unsigned char memory[1];
};

namespace {

constexpr std::size_t round_to_alignment(std::size_t size)
{
    // With an alignment of 16, a size of 40 becomes (40 + 15) / 16 * 16 = 48, and 48 stays 48.
    constexpr std::size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
}

} // namespace

Detail::NodeRoom::~NodeRoom()
{
    // The memory came from plain operator new and Block has nothing to destroy, so releasing the
    // bytes is enough. Nodes still in the block would be left dangling, so the map must be done
    // with them by now.
    if (block != nullptr && block->owned)
        ::operator delete(block);
}

std::size_t Detail::NodeRoom::bytes_for(uint4 count)
{
    // A map node is its value behind the tree's colour and three links; a
    // node that turns out larger goes to the heap.
    constexpr std::size_t node = round_to_alignment(sizeof(Element::attributes_type::value_type) + 4 * sizeof(void*));
    // The block's header is counted in, because lend() builds it at the start of the same memory.
    // A larger count is cut to most_places, since take() could not hand out more places than that
    // anyway.
    return offsetof(Block, memory) + node * (count < most_places ? count : most_places);
}

void Detail::NodeRoom::lend(void* memory, std::size_t size) noexcept
{
    // Room that cannot hold more than the header is ignored, and so is a second loan once a block
    // exists. In both cases nothing is reported; take() just carries on with what it has.
    if (block == nullptr && memory != nullptr && size > offsetof(Block, memory))
        block = ::new (memory) Block(0, 0, size - offsetof(Block, memory), false);
}

// Gives out the lowest free place, or null when the node must be allocated elsewhere: no block and
// fewer than two nodes planned, a node larger than a place, or every place taken. The first call
// may create the block or settle the place size of a lent one, so the first node's size decides
// for all later ones.
void* Detail::NodeRoom::take(std::size_t size)
{
    if (block == nullptr) {
        if (planned < 2)
            return nullptr;
        std::size_t place_size = round_to_alignment(size);
        void* memory = ::operator new(offsetof(Block, memory) + place_size * planned);
        block = ::new (memory) Block(planned, uint4(place_size), place_size * planned, true);
        // The plan is used up by this block, so it is not counted again.
        planned = 0;
    }
    if (block->place_size == 0) {
        block->place_size = uint4(round_to_alignment(size));
        // If not even one place fits, places becomes 0, the mask below is empty, and each request
        // is answered with null.
        std::size_t fit = block->bytes / block->place_size;
        block->places = uint4(fit < most_places ? fit : most_places);
    }
    if (size > block->place_size)
        return nullptr;
    // A full block needs its own case, because shifting a 64-bit one by 64 is undefined.
    // Otherwise, with 3 places and the first taken, all is 0b111 and free is 0b110; the lowest set
    // bit is 1, so the node gets the second place.
    uint8 all = block->places == most_places ? ~uint8(0) : (uint8(1) << block->places) - 1;
    uint8 free = all & ~block->taken;
    if (free == 0)
        return nullptr;
    uint4 at = uint4(__builtin_ctzll(free));
    block->taken |= uint8(1) << at;
    return block->memory + std::size_t(at) * block->place_size;
}

// Answers whether the pointer lay in this block; on false the caller still has to free it.
// Addresses are compared as integers because p may belong to an unrelated allocation. With places
// of 80 bytes, an offset of 160 clears bit 2. The place can be used again at once, but the block
// itself stays until the destructor.
bool Detail::NodeRoom::give_back(void* p) noexcept
{
    if (block == nullptr)
        return false;
    auto first = reinterpret_cast<std::uintptr_t>(block->memory);
    auto place = reinterpret_cast<std::uintptr_t>(p);
    if (place < first || place - first >= std::uintptr_t(block->places) * block->place_size)
        return false;
    block->taken &= ~(uint8(1) << ((place - first) / block->place_size));
    return true;
}

// ---- Element: the tree ----------------------------------------------------------

Element::Element(const StrUni& name, const StrUni& cdata)
    : attributes(attributes_type::allocator_type(attribute_room)), name(name), cdata(cdata)
{
}

Element::Element(void* room, std::size_t room_size, const StrUni& name)
    : attributes(attributes_type::allocator_type(attribute_room)), name(name)
{
    // The map is constructed already but holds no attribute, so the room is in place before the
    // first node is asked for.
    attribute_room.lend(room, room_size);
}

SharedPtr<Element> Element::make_with_attributes(const StrUni& name, uint4 attribute_count)
{
    // Without attributes no extra room is worth having. Otherwise the room is allocated along with
    // the element, and attributes beyond the estimate still work, since take() then answers null.
    if (attribute_count == 0)
        return SharedPtr<Element>::make(name);
    return SharedPtr<Element>::make_with_room(Detail::NodeRoom::bytes_for(attribute_count), name);
}

Element::~Element()
{
    // Children are taken apart one at a time instead of by recursive
    // destructors, so that a very deeply nested document cannot exhaust the
    // stack: the list's nodes move (nothing is allocated), each element's
    // children join the list right after it before it goes. A child that
    // someone else still holds keeps its own children.
    auto detach = [](children_type& list) {
        // Parent links are cleared first, so a child that outlives this element through another
        // holder does not keep a pointer to a destroyed parent.
        for (auto& child : list)
            if (!child.is_null())
                child->parent = nullptr;
    };
    detach(children);
    children_type doomed;
    doomed.splice(doomed.end(), children);
    while (!doomed.empty()) {
        SharedPtr<Element>& next = doomed.front();
        // A use count of 1 means that only this list holds the element, so its children may be
        // taken. With A and B in the list and A holding A1 and A2, the list becomes A, A1, A2, B,
        // and A goes with no children left; its own destructor then has nothing to walk.
        if (!next.is_null() && next.use_count() == 1) {
            detach(next->children);
            doomed.splice(std::next(doomed.begin()), next->children);
        }
        doomed.pop_front();
    }
}

// Walks both trees with an explicit list of pairs, so deep nesting does not use up the stack.
// Sizes are compared before the parallel loops, which is what lets those loops test only one
// iterator for the end. Text counts only for elements without children: text beside child elements
// makes no difference to the result.
bool Element::same_trees(const Element& a, const Element& b, bool exact)
{
    auto same = [exact](const StrUni& x, const StrUni& y) {
        return x.length() == y.length() && x.compare(y, exact) == 0;
    };
    std::vector<std::pair<const Element*, const Element*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (!same(x->name, y->name) || x->attributes.size() != y->attributes.size() ||
            x->children.size() != y->children.size())
            return false;
        for (auto i = x->attributes.begin(), j = y->attributes.begin(); i != x->attributes.end(); ++i, ++j)
            if (!same(i->first, j->first) || !same(i->second, j->second))
                return false;
        if (x->children.empty() && !same(x->cdata, y->cdata))
            return false;
        // Pushed in reverse, so the children are compared in order.
        for (auto i = x->children.rbegin(), j = y->children.rbegin(); i != x->children.rend(); ++i, ++j)
            pending.emplace_back(&**i, &**j);
    }
    return true;
}

bool Element::equals(const Element& other) const { return same_trees(*this, other, false); }

bool Element::equals_exact(const Element& other) const { return same_trees(*this, other, true); }

StrAsc Element::get_attr_protected(const StrUni& name, const StrUni& ns)
{
    // Looked up with find_attr rather than get_attr_str, so asking for an absent attribute does
    // not add it; the answer is then an empty text and nothing is decoded.
    auto found = find_attr(name, ns);
    if (found == attr_end())
        return StrAsc();
    return decode_protected_text(found->second.to_utf8());
}

void Element::set_attr_protected(const StrUni& value, const StrUni& name, const StrUni& ns)
{
    // Encoded first: without a key nothing is stored.
    StrAsc protected_text = encode_protected_text(value);
    set_attr_str(protected_text, name, ns);
}

namespace {

// Runs a typed attribute reader for a predicate; an attribute the reader
// had to add (it was absent) is taken away again, so a search leaves the
// tree as it was, also when the reader throws.
template <typename Read>
auto read_for_search(Element& element, const StrUni& name, Read read)
{
    // Whether the attribute was absent is settled before the reader runs, because the typed
    // getters add a missing attribute as a side effect. The destructor does the removal, which
    // covers both the normal return and an exception.
    struct Restore {
        Element& element;
        const StrUni& name;
        bool added;
        ~Restore()
        {
            if (added)
                element.remove_attr(name);
        }
    } restore{element, name, !element.has_attr(name)};
    return read(element);
}

bool is_named(const Element& element, const char16_t* name)
{
    return element.get_name() == StrUni(name);
}

bool name_attr_is(Element& element, const StrAsc& name)
{
    // An absent name attribute is compared as an empty text, and find_attr does not add it to the
    // element.
    auto found = element.find_attr(u"name");
    StrAsc value;
    if (found != element.attr_end())
        value = found->second.to_utf8_joined();
    return value == name;
}

} // namespace

bool DeviceByNameAndType::operator()(const SharedPtr<Element>& element) const
{
    // The cheap name tests come first, so the type is read only from a device with the right name.
    // If that device has no type, or one that is not a number, the reader throws MsgExcept and the
    // search ends with it instead of passing on to the next element.
    return is_named(*element, u"device") && name_attr_is(*element, name) &&
           read_for_search(*element, u"type", [](Element& e) { return e.get_attr_int4(u"type"); }) == type;
}

bool DeviceByName::operator()(const SharedPtr<Element>& element) const
{
    return is_named(*element, u"device") && name_attr_is(*element, name);
}

bool CustomModemByName::operator()(const SharedPtr<Element>& element) const
{
    return is_named(*element, u"custom-modem") && name_attr_is(*element, name);
}

bool SettingById::operator()(const SharedPtr<Element>& element) const
{
    return is_named(*element, u"setting") &&
           read_for_search(*element, u"id", [](Element& e) { return e.get_attr_uint4(u"id"); }) == id;
}

bool FirstIncomplete::operator()(const SharedPtr<Element>& element) const
{
    // Must come before the read: get_attr_bool would add the missing attribute and then throw on
    // its empty text. A complete attribute that is present but is no boolean still throws.
    if (!element->has_attr(u"complete"))
        return true;
    return !element->get_attr_bool(u"complete");
}

// The list shares ownership of the child, and the child gets a plain pointer back. If the child
// already has a parent, only that link is replaced; the earlier parent's list keeps its entry.
SharedPtr<Element> Element::add_child(SharedPtr<Element> child)
{
    if (child.is_null())
        throw SharedPtrException<Element>();
    children.push_back(child);
    child->parent = this;
    return child;
}

Element::iterator Element::erase_child(iterator pos)
{
    // A child that was later added to another element points to that one, so the link is cleared
    // only while it still leads here.
    if (pos != children.end() && !pos->is_null() && (*pos)->parent == this)
        (*pos)->parent = nullptr;
    return children.erase(pos);
}

void Element::clear_children()
{
    for (auto& child : children)
        if (!child.is_null() && child->parent == this)
            child->parent = nullptr;
    children.clear();
}

// Searches from the element upwards for the nearest attribute whose value is ns, and uses the part
// of its key after the colon as prefix. With xmlns:a="urn:x" on an ancestor, both "item" and
// "b:item" become "a:item" for "urn:x". With xmlns="urn:x" the key has no colon, so the result is
// "item"; the same happens when no declaration is found. Any prefix in name itself is dropped.
void Element::make_qualified_name(const Element* element, StrUni& out, const StrUni& name, const StrUni& ns)
{
    out.clear();
    const StrUni* declaration = nullptr;
    for (const Element* e = element; e != nullptr && declaration == nullptr; e = e->parent) {
        for (const auto& [key, value] : e->attributes) {
            if (value == ns) {
                declaration = &key;
                break;
            }
        }
    }
    if (declaration) {
        // As used here, find answers a position at or past the length when there is no colon, so
        // the comparison with the length is the test for one.
        uint4 colon = declaration->find(u":");
        if (colon < declaration->length()) {
            out.append(declaration->data() + colon + 1, declaration->length() - colon - 1);
            out.append(u':');
        }
    }
    uint4 colon = name.find(u":");
    if (colon < name.length())
        out.append(name.data() + colon + 1, name.length() - colon - 1);
    else
        out.append(name);
}

StrUni Element::qualified(const StrUni& name, const StrUni& ns) const
{
    if (ns.empty())
        return name;
    StrUni result;
    make_qualified_name(this, result, name, ns);
    return result;
}

// Returns name itself when there is no namespace, which spares a copy, and otherwise a reference
// to held, which the caller supplies. The result is therefore good only as long as both arguments
// live.
const StrUni& Element::lookup_name(const StrUni& name, const StrUni& ns, StrUni& held) const
{
    if (ns.empty())
        return name;
    make_qualified_name(this, held, name, ns);
    return held;
}

// The prefix is looked up from the child, not from this element, so a namespace that the child
// declares on itself is found too. Without a namespace the name is compared as given, prefix
// included.
bool Element::child_matches(const Element& child, const StrUni& name, const StrUni& ns) const
{
    if (ns.empty())
        return child.name == name;
    StrUni wanted;
    make_qualified_name(&child, wanted, name, ns);
    return child.name == wanted;
}

Element::iterator Element::find_child(const StrUni& name, uint4 index, const StrUni& ns)
{
    uint4 matches = 0;
    for (auto it = children.begin(); it != children.end(); ++it) {
        // The count goes up only for a child that matches, so index is zero-based among the
        // matches: index 1 in a, b, a finds the third child.
        if (child_matches(**it, name, ns) && matches++ == index)
            return it;
    }
    return children.end();
}

SharedPtr<Element> Element::find_elem(const StrUni& name, uint4 index, bool create, const StrUni& ns)
{
    uint4 matches = 0;
    for (auto& child : children) {
        if (child_matches(*child, name, ns) && matches++ == index)
            return child;
    }
    if (!create)
        throw std::invalid_argument("Specified element does not exist");
    StrUni new_name = qualified(name, ns);
    SharedPtr<Element> last;
    // Here matches is the number of children found, at most index, so at least one is added. With
    // index 2 and one match, two elements are added and the second is returned. The new name is
    // qualified from this element, the future parent.
    for (; matches <= index; ++matches)
        last = add_child(SharedPtr<Element>::make(new_name));
    return last;
}

// ---- Element: attributes ------------------------------------------------------------

Element::attr_iterator Element::find_attr(const StrUni& name, const StrUni& ns)
{
    StrUni held;
    return attributes.find(lookup_name(name, ns, held));
}

bool Element::has_attr(const StrUni& name, const StrUni& ns) const
{
    StrUni held;
    return attributes.find(lookup_name(name, ns, held)) != attributes.end();
}

bool Element::remove_attr(const StrUni& name, const StrUni& ns)
{
    StrUni held;
    return attributes.erase(lookup_name(name, ns, held)) != 0;
}

// A missing attribute is added with an empty value, so reading through this changes the element.
// The typed getters and setters build on that: a setter assigns to the reference whether or not
// the attribute existed. Use has_attr or find_attr to look without adding.
StrUni& Element::get_attr_str(const StrUni& name, const StrUni& ns)
{
    StrUni held;
    return attributes[lookup_name(name, ns, held)];
}

namespace {

std::u16string_view name_view(const char16_t* name)
{
    // Building a view from a null pointer is undefined, so null is turned into an empty key.
    return name != nullptr ? std::u16string_view(name) : std::u16string_view();
}

} // namespace

Element::attr_iterator Element::find_attr(const char16_t* name)
{
    return attributes.find(name_view(name));
}

bool Element::has_attr(const char16_t* name) const
{
    return attributes.find(name_view(name)) != attributes.end();
}

StrUni& Element::get_attr_str(const char16_t* name)
{
    // As operator[]: a missing attribute is added empty.
    const std::u16string_view key = name_view(name);
    // lower_bound gives the first key that is not less than the wanted one. If the wanted key
    // sorts before it, the attribute is absent, and the same position serves as the hint for
    // inserting, so the tree is not searched twice.
    auto at = attributes.lower_bound(key);
    if (at == attributes.end() || attributes.key_comp()(key, at->first))
        at = attributes.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(name), std::tuple<>());
    return at->second;
}

StrAsc& Element::get_attr_str(StrAsc& dest, const StrUni& name, const StrUni& ns)
{
    const StrUni& value = get_attr_str(name, ns);
    std::string bytes;
    Detail::append_utf8(bytes, value.data(), value.length());
    dest = StrAsc(bytes.data(), uint4(bytes.size()));
    return dest;
}

namespace {

// The usual form of an integer attribute, decimal digits alone (a minus sign
// first for a signed type), in range: read without a stream, which takes
// most of the time a plan of thousands of devices spends reading. Any other
// text (spaces, a plus sign, text after the number, a value out of range)
// is left to the stream, whose rules stored files rely on.
template <typename T>
bool read_plain_integer(const StrUni& text, T& value)
{
    const char16_t* p = text.data();
    const char16_t* end = p + text.length();
    bool negative = false;
    if constexpr (std::is_signed_v<T>) {
        if (p != end && *p == u'-') {
            negative = true;
            ++p;
        }
    }
    // Eighteen digits always fit in 64 bits; longer ones go to the stream.
    if (p == end || end - p > 18)
        return false;
    std::int64_t magnitude = 0;
    for (; p != end; ++p) {
        if (*p < u'0' || *p > u'9')
            return false;
        magnitude = magnitude * 10 + (*p - u'0');
    }
    std::int64_t result = negative ? -magnitude : magnitude;
    // For a 16-bit type "-40000" passes the digit loop but is out of range here, so it goes to the
    // stream, which fails on it. The caller's value is written only on success.
    if (!std::in_range<T>(result))
        return false;
    value = static_cast<T>(result);
    return true;
}

template <typename T>
T read_attr(Element& element, const StrUni& name, const StrUni& ns)
{
    T value{};
    // An absent attribute is added empty, fails here and in the stream, and ends in the exception;
    // the added attribute stays. Text after a number is accepted by the stream: "12 kg" reads as
    // 12.
    if (read_plain_integer(element.get_attr_str(name, ns), value))
        return value;
    IAttributeStream in(element, name, ns);
    if (!extract(in, value)) {
        StrAsc message("Failed to get attribute \"");
        message.append(name.to_utf8());
        message.append("\" from element \"");
        message.append(element.get_name().to_utf8());
        message.append('"');
        throw MsgExcept(message);
    }
    return value;
}

template <typename T>
T read_cdata(const Element& element)
{
    IElementStream in(element);
    T value{};
    if (!extract(in, value))
        throw MsgExcept("XML cdata extraction error");
    return value;
}

} // namespace

bool Element::get_attr_bool(const StrUni& name, const StrUni& ns)
{
    bool result = false;
    // Anything but the four accepted texts throws, including the empty text of an attribute that
    // was absent until this call.
    if (!read_bool(get_attr_str(name, ns), result))
        throw std::invalid_argument("Unable to interpret attribute as boolean");
    return result;
}

int2 Element::get_attr_int2(const StrUni& name, const StrUni& ns) { return read_attr<int2>(*this, name, ns); }
bool Element::get_attr_bool(const char16_t* name)
{
    bool result = false;
    if (!read_bool(get_attr_str(name), result))
        throw std::invalid_argument("Unable to interpret attribute as boolean");
    return result;
}

uint2 Element::get_attr_uint2(const StrUni& name, const StrUni& ns) { return read_attr<uint2>(*this, name, ns); }
int4 Element::get_attr_int4(const StrUni& name, const StrUni& ns) { return read_attr<int4>(*this, name, ns); }
uint4 Element::get_attr_uint4(const StrUni& name, const StrUni& ns) { return read_attr<uint4>(*this, name, ns); }
int8 Element::get_attr_int8(const StrUni& name, const StrUni& ns) { return read_attr<int8>(*this, name, ns); }

namespace {

// The usual form read in place; any other text goes the general way, with
// the name made a string for it and for the message.
template <typename T>
T read_attr(Element& element, const char16_t* name)
{
    T value{};
    if (read_plain_integer(element.get_attr_str(name), value))
        return value;
    // The StrUni for the name is built only on this slower path, which repeats the lookup and also
    // produces the error message.
    return read_attr<T>(element, StrUni(name), StrUni());
}

} // namespace

uint2 Element::get_attr_uint2(const char16_t* name) { return read_attr<uint2>(*this, name); }
int4 Element::get_attr_int4(const char16_t* name) { return read_attr<int4>(*this, name); }
uint4 Element::get_attr_uint4(const char16_t* name) { return read_attr<uint4>(*this, name); }

double Element::get_attr_double(const StrUni& name, const StrUni& ns)
{
    // The classic locale is passed so that the decimal sign is a point whatever the program's
    // global locale is.
    return str_to_double(get_attr_str(name, ns).c_str(), std::locale::classic(), true);
}

float Element::get_attr_float(const StrUni& name, const StrUni& ns)
{
    return narrow_to_float(get_attr_double(name, ns));
}

ZirDate Element::get_attr_date(const StrUni& name, const StrUni& ns)
{
    StrAsc text;
    return ZirDate::from_str(get_attr_str(text, name, ns).c_str());
}

void Element::set_attr_bool(bool value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = bool_text(value);
}

void Element::set_attr_uint2(uint2 value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = decimal(value);
}

void Element::set_attr_int4(int4 value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = decimal(value);
}

void Element::set_attr_uint4(uint4 value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = decimal(value);
}

void Element::set_attr_int8(int8 value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = decimal(value);
}

void Element::set_attr_str(const StrAsc& value, const StrUni& name, const StrUni& ns)
{
    get_attr_str(name, ns) = StrUni(value, true);
}

void Element::set_attr_date(const ZirDate& value, const StrUni& name, const StrUni& ns)
{
    StrAsc text;
    value.format(text, date_format);
    set_attr_str(text, name, ns);
}

// ---- Element: the element's text ------------------------------------------------------------

bool Element::get_cdata_bool() const
{
    bool result = false;
    if (!read_bool(cdata, result))
        throw std::invalid_argument("Cannot read cdata bool");
    return result;
}

uint2 Element::get_cdata_uint2() const { return read_cdata<uint2>(*this); }
int4 Element::get_cdata_int4() const { return read_cdata<int4>(*this); }
uint4 Element::get_cdata_uint4() const { return read_cdata<uint4>(*this); }

ZirDate Element::get_cdata_date() const { return ZirDate::from_str(cdata.to_utf8().c_str()); }

void Element::set_cdata_bool(bool value) { cdata = bool_text(value); }
void Element::set_cdata_uint2(uint2 value) { cdata = decimal(value); }
void Element::set_cdata_int4(int4 value) { cdata = decimal(value); }
void Element::set_cdata_uint4(uint4 value) { cdata = decimal(value); }

void Element::set_cdata_double(double value)
{
    // The old text has to go before the stream writes the new one. The stream keeps its default
    // precision of six significant digits, so 1234567.0 is stored as 1.23457e+06.
    cdata.clear();
    OElementStream out(*this);
    out << value;
}

void Element::set_cdata_date(const ZirDate& value)
{
    cdata.clear();
    OElementStream out(*this);
    value.format(out, StrUni(date_format, false));
}

// ---- streams -------------------------------------------------------------------------

IAttributeStream::IAttributeStream(Element& element, const StrUni& name, const StrUni& ns)
    : IAttributeStream(element.get_attr_str(name, ns))
{
}

// The stream reads the string's own characters, so that string must outlive it and stay unchanged
// meanwhile. The classic locale keeps number parsing independent of the global one.
IAttributeStream::IAttributeStream(const StrUni& value) : IBuffStreamw(value.data(), value.length())
{
    imbue(std::locale::classic());
}

IElementStream::IElementStream(const Element& element)
    : IBuffStreamw(element.get_cdata().data(), element.get_cdata().length())
{
    imbue(std::locale::classic());
}

void OAttributeBuff::put(wchar_t c)
{
    // Characters beyond 16 bits are split into a surrogate pair. For 0x1F600 the remainder is
    // 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    auto v = static_cast<uint4>(c);
    if (v > 0xFFFF && v <= 0x10FFFF) {
        v -= 0x10000;
        target.append(char16_t(0xD800 | (v >> 10)));
        target.append(char16_t(0xDC00 | (v & 0x3FF)));
    } else {
        target.append(char16_t(v));
    }
}

OAttributeBuff::int_type OAttributeBuff::overflow(int_type c)
{
    // An end-of-file argument carries no character, so nothing is stored, and not_eof keeps the
    // stream from taking the answer as a failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    put(traits_type::to_char_type(c));
    return c;
}

std::streamsize OAttributeBuff::xsputn(const wchar_t* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        put(s[i]);
    return n;
}

// The base class is constructed before the buffer member, so it starts with no buffer. Setting the
// buffer in the body also clears the bad state a stream without one starts in, and imbue comes
// after it so that the buffer gets the locale too.
OAttributeStream::OAttributeStream(Element& element, const StrUni& name, const StrUni& ns)
    : std::wostream(nullptr), buffer(element.get_attr_str(name, ns))
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

OElementStream::OElementStream(Element& element) : std::wostream(nullptr), buffer(element)
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

} // namespace Tev::Xml

namespace Tev::Xml {

RgbaColour Element::get_attr_colour(const StrUni& name, const StrUni& ns)
{
    RgbaColour colour;
    colour.parse(StrUni(get_attr_str(name, ns)).c_str());
    return colour;
}

void Element::set_attr_colour(const RgbaColour& colour, const StrUni& name, const StrUni& ns)
{
    // Characters written through OAttributeStream are appended to the attribute's value, so an old
    // colour has to be emptied first. This call also adds the attribute if it is missing.
    get_attr_str(name, ns).clear();
    OAttributeStream out(*this, name, ns);
    colour.format(out);
}

RgbaColour Element::get_cdata_colour() const
{
    RgbaColour colour;
    colour.parse(cdata.c_str());
    return colour;
}

void Element::set_cdata_colour(const RgbaColour& colour)
{
    cdata.clear();
    OElementStream out(*this);
    colour.format(out);
}

void Element::get_cdata_base64(StrBin& dest) const { base64_decode(dest, cdata.c_str(), cdata.length()); }

void Element::set_cdata_base64(const void* bytes, uint4 count)
{
    cdata.clear();
    OElementStream out(*this);
    base64_encode(out, bytes, count, true);
}

namespace {

int hex_digit_value(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

void Element::get_cdata_hex(StrBin& dest) const
{
    dest.clear();
    const char16_t* text = cdata.c_str();
    uint4 length = cdata.length();
    for (uint4 i = 0; i < length; i += 2) {
        int high = hex_digit_value(text[i]);
        // An odd digit at the end has no partner and gets -1, so "4aF" throws. By then dest
        // already holds the byte 0x4a from the first pair. White space is no digit and throws as
        // well, while empty text gives an empty result.
        int low = i + 1 < length ? hex_digit_value(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            throw MsgExcept("Invalid binary content");
        dest.append(static_cast<unsigned char>(high * 16 + low));
    }
}

void Element::set_cdata_hex(const StrBin& bytes)
{
    static const char16_t digits[] = u"0123456789abcdef";
    cdata.clear();
    for (uint4 i = 0; i < bytes.length(); ++i) {
        // Upper half first, matching the order get_cdata_hex reads: 0x4a becomes "4a".
        cdata.append(digits[bytes[i] >> 4]);
        cdata.append(digits[bytes[i] & 15]);
    }
}

StrAsc Element::get_cdata_protected() const { return decode_protected_text(cdata.to_utf8()); }

void Element::set_cdata_protected(const StrUni& value)
{
    // Encoded first: without a key the text stays as it was.
    cdata = encode_protected_text(value);
}

StrUni Element::get_namespace_uri(const StrUni& name) const
{
    // Builds the attribute name that would declare the prefix: "a:item" looks for "xmlns:a", and a
    // name without a colon looks for plain "xmlns". The nearest element that has it decides,
    // starting with this one; without any the result is empty.
    StrUni declaration(u"xmlns");
    const char16_t* text = name.c_str();
    for (uint4 i = 0; i < name.length(); ++i) {
        if (text[i] == u':') {
            declaration.append(u':');
            declaration.append(text, i);
            break;
        }
    }
    // Each step goes to the parent, so no element is looked at twice.
    for (const Element* element = this; element != nullptr; element = element->parent) {
        auto found = element->attributes.find(declaration);
        if (found != element->attributes.end())
            return found->second;
    }
    return StrUni();
}

} // namespace Tev::Xml
