// The system's XML documents: the element tree that configuration files,
// string files, summaries and plans are read into and written from, with its
// typed accessors, the reader (Element::input) and writer (Element::output),
// the entity functions that both parsers share, and ParsingError, the
// exception of both parsers. Names (of elements, attributes and namespace
// prefixes) are matched without regard to letter case. Namespaces have no
// field of their own: names keep the prefix they were written with, and a
// namespace URI given to an accessor is turned into that prefix by looking
// for the attribute that declares it.
#pragma once

#include "foundation/colour.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <cstddef>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

namespace Tev::Xml {

// Thrown by the tree reader and the event parser. The line counts the line
// feeds read so far (the offending character included, so the first line is
// line 0); the column counts the characters read since the last line feed
// (the first character of a line is column 1). The text reads
//   XML Parsing Error","message","line","column"
// (the message and its separator left out when it is empty).
class ParsingError : public MsgExcept {
public:
    ParsingError(const char* message, uint4 line, uint4 column);
    ParsingError(const ParsingError& other) = default;

    uint4 get_line() const noexcept { return line; }
    uint4 get_column() const noexcept { return column; }

private:
    uint4 line;
    uint4 column;
};

namespace Detail {

// Room for an element's attribute nodes in one allocation. The reader knows
// how many attributes a start tag holds before it adds them: it makes the
// element with room for their nodes behind it (lend), or, for an element
// that exists already, plans the room, which the next node allocation
// makes. Nodes beyond the room, and all nodes of other elements, come from
// the heap one by one. A place given back is taken again; the room goes
// with its element.
class NodeRoom {
public:
    static constexpr uint4 most_places = 64;

    NodeRoom() = default;
    NodeRoom(const NodeRoom&) = delete;
    NodeRoom& operator=(const NodeRoom&) = delete;
    ~NodeRoom();

    // The bytes to lend for count attribute nodes.
    static std::size_t bytes_for(uint4 count);
    // Room in memory that outlives the nodes (the element's own allocation),
    // unless the room is made already.
    void lend(void* memory, std::size_t size) noexcept;
    // Room for count nodes (at most most_places) at the next allocation,
    // unless the room is made already.
    void plan(uint4 count) noexcept
    {
        if (block == nullptr)
            planned = count < most_places ? count : most_places;
    }
    // A free place for a node of size bytes, or nullptr.
    void* take(std::size_t size);
    // Whether p is a place of this room; it is free again.
    bool give_back(void* p) noexcept;

private:
    struct Block;
    Block* block = nullptr;
    uint4 planned = 0;
};

// The attribute map's allocator: nodes from the element's room while it has
// free places, else from the heap.
template <typename T>
class NodeRoomAllocator {
public:
    using value_type = T;

    explicit NodeRoomAllocator(NodeRoom& room) noexcept : room(&room) {}
    template <typename U>
    NodeRoomAllocator(const NodeRoomAllocator<U>& other) noexcept : room(other.room)
    {
    }

    T* allocate(std::size_t n)
    {
        if constexpr (alignof(T) <= alignof(std::max_align_t)) {
            if (n == 1)
                if (void* place = room->take(sizeof(T)))
                    return static_cast<T*>(place);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1 || !room->give_back(p))
            std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(const NodeRoomAllocator<U>& other) const noexcept
    {
        return room == other.room;
    }

private:
    template <typename U>
    friend class NodeRoomAllocator;

    NodeRoom* room;
};

// Attribute names in LessNoCase's order, also against a name given as text,
// which a look-up then need not copy into a string.
struct AttributeLess {
    using is_transparent = void;
    bool operator()(const StrUni& a, const StrUni& b) const { return StrUni::less_no_case(a, b); }
    bool operator()(const StrUni& a, std::u16string_view b) const
    {
        return a.compare(b.data(), uint4(b.size()), false) < 0;
    }
    bool operator()(std::u16string_view a, const StrUni& b) const
    {
        return b.compare(a.data(), uint4(a.size()), false) > 0;
    }
};

} // namespace Detail

class Element {
public:
    using children_type = std::list<SharedPtr<Element>>;
    using iterator = children_type::iterator;
    using const_iterator = children_type::const_iterator;
    // Attribute names in case-insensitive order: Name and name are one
    // attribute. The nodes of a read element share one allocation.
    using attributes_type =
        std::map<StrUni, StrUni, Detail::AttributeLess, Detail::NodeRoomAllocator<std::pair<const StrUni, StrUni>>>;
    using attr_iterator = attributes_type::iterator;
    using const_attr_iterator = attributes_type::const_iterator;

    explicit Element(const StrUni& name, const StrUni& cdata = StrUni());
    // An element with room in its own allocation for the nodes of the
    // attributes a builder is about to give it: one allocation less an
    // attribute, for trees made by the thousand. More attributes still fit.
    static SharedPtr<Element> make_with_attributes(const StrUni& name, uint4 attribute_count);
    // Children still held elsewhere survive with a null parent.
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Writes the element and its subtree: with format, one element per line
    // indented by two spaces per level (callers pass level 0 for a root); line
    // ends are CR LF with crlf, else LF; the declaration line first with
    // declaration. No line end follows the last end tag.
    virtual void output(std::ostream& out, bool format = true, int level = 0, bool crlf = true,
                        bool declaration = false);
    // Replaces this element by the document read from the stream; reading
    // stops right after the root's closing ">". Throws ParsingError; what was
    // read before a failure stays in the tree.
    virtual void input(std::istream& in);

    // ---- the tree ----

    // Appends the child and makes this element its parent; returns the child.
    // An empty pointer throws SharedPtrException<Element> and adds nothing.
    SharedPtr<Element> add_child(SharedPtr<Element> child);
    iterator begin() { return children.begin(); }
    iterator end() { return children.end(); }
    const_iterator begin() const { return children.begin(); }
    const_iterator end() const { return children.end(); }
    bool has_children() const { return !children.empty(); }
    std::size_t child_count() const { return children.size(); }
    // Removes a child (its parent becomes null); returns the next position.
    iterator erase_child(iterator pos);
    void clear_children();

    StrUni& get_name() { return name; }
    const StrUni& get_name() const { return name; }
    void set_name(const StrUni& value) { name = value; }
    // The element's text; for an element with children, usually the white
    // space after the last child, which the writer leaves out.
    StrUni& get_cdata() { return cdata; }
    const StrUni& get_cdata() const { return cdata; }
    void set_cdata(const StrUni& value) { cdata = value; }
    // Set by the reader when the text came from a CDATA section; the writer
    // then writes it as one (when the text can stand in one).
    bool is_cdata_section() const { return cdata_section; }
    void set_cdata_section(bool value) { cdata_section = value; }
    Element* get_parent() const { return parent; }

    // The index-th child (from 0) whose name matches, or end().
    iterator find_child(const StrUni& name, uint4 index = 0, const StrUni& ns = StrUni());
    // The index-th matching child. When there are fewer: with create, the
    // missing ones are appended and the last of them returned; without it,
    // std::invalid_argument "Specified element does not exist".
    SharedPtr<Element> find_elem(const StrUni& name, uint4 index = 0, bool create = false,
                                 const StrUni& ns = StrUni());

    // The first element that the predicate accepts (called with each child's
    // SharedPtr): the direct children in order first, then, with
    // descendants, each child's subtree in order by the same rule, so a
    // matching child always wins over anything deeper below its parent.
    // Empty when none matches. An empty child pointer throws
    // SharedPtrException<Element>; a predicate's exception passes out. The
    // walk keeps its own stack (a tree read from a file may be very deep).
    template <typename Predicate>
    SharedPtr<Element> find_elem_if(Predicate predicate, bool descendants);

    // Whether the two trees are equal: the names, as many attributes and as
    // many children (the children are not walked when the counts differ),
    // the attributes pair by pair in name order (name and value), a leaf's
    // text (an element with children is compared without its text), and the
    // children pair by pair. Every text is compared without regard to
    // letter case, as stored plans have always been compared; where an edit
    // that changes only letter case must count as a change (the property
    // dialogs' "did anything change"), use equals_exact, the same walk with
    // exact comparison. Both walk without recursion.
    bool equals(const Element& other) const;
    bool equals_exact(const Element& other) const;

    // ---- attributes ----

    attr_iterator find_attr(const StrUni& name, const StrUni& ns = StrUni());
    attr_iterator attr_begin() { return attributes.begin(); }
    attr_iterator attr_end() { return attributes.end(); }
    const_attr_iterator attr_begin() const { return attributes.begin(); }
    const_attr_iterator attr_end() const { return attributes.end(); }
    bool has_attr(const StrUni& name, const StrUni& ns = StrUni()) const;
    // Whether the attribute was there.
    bool remove_attr(const StrUni& name, const StrUni& ns = StrUni());
    // The stored value, added empty when missing; assign through it to set it.
    StrUni& get_attr_str(const StrUni& name, const StrUni& ns = StrUni());
    // The same value as UTF-8 (a character beyond U+FFFF as one 4-byte
    // sequence), put into dest (and returned).
    StrAsc& get_attr_str(StrAsc& dest, const StrUni& name, const StrUni& ns = StrUni());
    // The same without a namespace, the name as text (a literal mostly):
    // looked up without making a string of it.
    attr_iterator find_attr(const char16_t* name);
    bool has_attr(const char16_t* name) const;
    StrUni& get_attr_str(const char16_t* name);

    // Typed getters. Each adds a missing attribute with an empty value before
    // converting, and leaves it there when the conversion fails.
    // "true" or "1", "false" or "0" (any case); else std::invalid_argument.
    bool get_attr_bool(const StrUni& name, const StrUni& ns = StrUni());
    // Decimal numbers, leading white space skipped and text after the number
    // ignored; no digits or a value out of range throw MsgExcept
    //   Failed to get attribute "name" from element "element"
    int2 get_attr_int2(const StrUni& name, const StrUni& ns = StrUni());
    uint2 get_attr_uint2(const StrUni& name, const StrUni& ns = StrUni());
    int4 get_attr_int4(const StrUni& name, const StrUni& ns = StrUni());
    uint4 get_attr_uint4(const StrUni& name, const StrUni& ns = StrUni());
    // As above, without a namespace.
    bool get_attr_bool(const char16_t* name);
    uint2 get_attr_uint2(const char16_t* name);
    int4 get_attr_int4(const char16_t* name);
    uint4 get_attr_uint4(const char16_t* name);
    int8 get_attr_int8(const StrUni& name, const StrUni& ns = StrUni());
    // Tev::str_to_double in strict mode under the classic locale: 0 for an
    // empty value, INF and NAN by name, std::invalid_argument for other text.
    // The float form gives an infinity for a value beyond float's range.
    float get_attr_float(const StrUni& name, const StrUni& ns = StrUni());
    double get_attr_double(const StrUni& name, const StrUni& ns = StrUni());
    // Tev::ZirDate::from_str of the value, failing as it does.
    ZirDate get_attr_date(const StrUni& name, const StrUni& ns = StrUni());

    // Typed setters: replace the value or add the attribute.
    void set_attr_bool(bool value, const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_uint2(uint2 value, const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_int4(int4 value, const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_uint4(uint4 value, const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_int8(int8 value, const StrUni& name, const StrUni& ns = StrUni());
    // The value is UTF-8 text.
    void set_attr_str(const StrAsc& value, const StrUni& name, const StrUni& ns = StrUni());
    // In the form "%Y-%m-%dT%H:%M:%S%x" (date_format).
    void set_attr_date(const ZirDate& value, const StrUni& name, const StrUni& ns = StrUni());

    // ---- the element's own text ----

    // As get_attr_bool; else std::invalid_argument "Cannot read cdata bool".
    bool get_cdata_bool() const;
    // Decimal numbers as for attributes; failure throws MsgExcept
    // "XML cdata extraction error".
    uint2 get_cdata_uint2() const;
    int4 get_cdata_int4() const;
    uint4 get_cdata_uint4() const;
    ZirDate get_cdata_date() const;

    void set_cdata_bool(bool value);
    void set_cdata_uint2(uint2 value);
    void set_cdata_int4(int4 value);
    void set_cdata_uint4(uint4 value);
    // Six significant digits, the shorter of fixed and exponent form
    // (3.14159265 is stored as 3.14159, 123456789.0 as 1.23457e+08).
    void set_cdata_double(double value);
    void set_cdata_date(const ZirDate& value);

    // Attributes that hold a secret as protected text
    // (foundation/protected_text.h). get_attr_protected gives the text back
    // as UTF-8 (a character beyond U+FFFF as its one 4-byte sequence); an
    // absent or empty attribute reads as empty, and any other text reads as
    // whatever it deciphers to, never past its end. set_attr_protected
    // stores the value's protected text. Their one failure is a stored-secret
    // key that is not set up (Tev::MsgExcept naming the key file); the
    // attribute is then left as it was, never written in clear.
    StrAsc get_attr_protected(const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_protected(const StrUni& value, const StrUni& name, const StrUni& ns = StrUni());

    // Colours in their text form (Tev::RgbaColour): read from 0, so an empty
    // text reads as 0 and a text without alpha leaves alpha 0; an absent
    // attribute is added empty. The setters replace the text.
    RgbaColour get_attr_colour(const StrUni& name, const StrUni& ns = StrUni());
    void set_attr_colour(const RgbaColour& colour, const StrUni& name, const StrUni& ns = StrUni());
    RgbaColour get_cdata_colour() const;
    void set_cdata_colour(const RgbaColour& colour);

    // Binary data in the text. Base64 is written with a line feed after
    // every 64 characters and read leniently (white space skipped). Hex is
    // two digits a byte, lower case when written; reading anything else
    // (white space, an odd count) throws MsgExcept "Invalid binary content",
    // dest keeping the bytes read before it. Both replace dest.
    void get_cdata_base64(StrBin& dest) const;
    void set_cdata_base64(const void* bytes, uint4 count);
    void get_cdata_hex(StrBin& dest) const;
    void set_cdata_hex(const StrBin& bytes);

    // The text as protected text, as the attribute forms below.
    StrAsc get_cdata_protected() const;
    void set_cdata_protected(const StrUni& value);

    // The URI declared for name's prefix ("xmlns:prefix", or "xmlns" for a
    // name without one) by this element or the nearest ancestor declaring
    // it; empty when none does, or when the nearest declaration is empty.
    StrUni get_namespace_uri(const StrUni& name) const;

    // The form in which dates are written to XML.
    static constexpr const char* date_format = "%Y-%m-%dT%H:%M:%S%x";

    // The name to use for name in namespace ns, seen from element: the prefix
    // of the nearest declaration (on element or an ancestor) whose value is ns,
    // followed by ":" and the local part of name (any prefix in name is
    // replaced); just the local part when the declaration has no prefix or
    // none is found. Callers use it only with a non-empty ns.
    static void make_qualified_name(const Element* element, StrUni& out, const StrUni& name, const StrUni& ns);

private:
    friend class ElementWriter;
    friend class ElementReader;
    // The reader makes elements with room for their attribute nodes.
    template <typename T, typename Count>
    friend class Tev::CountingPtr;

    Element(void* room, std::size_t room_size, const StrUni& name);

    // The name to look up: name itself when ns is empty.
    StrUni qualified(const StrUni& name, const StrUni& ns) const;
    // The same without a copy when ns is empty (most look-ups): name itself,
    // else the qualified name made in held.
    const StrUni& lookup_name(const StrUni& name, const StrUni& ns, StrUni& held) const;
    static bool same_trees(const Element& a, const Element& b, bool exact);
    // The first direct child the predicate accepts, or empty.
    template <typename Predicate>
    static SharedPtr<Element> first_child_if(Element& element, Predicate& predicate);
    bool child_matches(const Element& child, const StrUni& name, const StrUni& ns) const;

    // Before the attributes: their nodes go before their room.
    Detail::NodeRoom attribute_room;
    attributes_type attributes;
    children_type children;
    StrUni name;
    StrUni cdata;
    bool cdata_section = false;
    Element* parent = nullptr;
};

template <typename Predicate>
SharedPtr<Element> Element::first_child_if(Element& element, Predicate& predicate)
{
    for (const SharedPtr<Element>& child : element.children) {
        if (child.is_null())
            throw SharedPtrException<Element>();
        if (predicate(child))
            return child;
    }
    return SharedPtr<Element>();
}

template <typename Predicate>
SharedPtr<Element> Element::find_elem_if(Predicate predicate, bool descendants)
{
    SharedPtr<Element> found = first_child_if(*this, predicate);
    if (!found.is_null() || !descendants)
        return found;
    // Each frame: an element whose children were tried, and the next child
    // whose subtree is to be searched.
    std::vector<std::pair<Element*, iterator>> stack{{this, children.begin()}};
    while (!stack.empty()) {
        auto& [element, next] = stack.back();
        if (next == element->children.end()) {
            stack.pop_back();
            continue;
        }
        Element& child = **next++;
        found = first_child_if(child, predicate);
        if (!found.is_null())
            return found;
        stack.emplace_back(&child, child.children.begin());
    }
    return found;
}

// The planner's predicates of find_elem_if: small values that carry what
// they compare against. Names and texts compare without regard to letter
// case. Integer and boolean attributes are read with the typed readers, so
// an unreadable "type" or "id" passes that reader's error out, and a
// "complete" other than 1, true, 0 or false fails with "Unable to interpret
// attribute as boolean"; a search leaves the tree as it found it.

// A "device" of that name and device-type code.
struct DeviceByNameAndType {
    StrAsc name;
    int4 type;
    bool operator()(const SharedPtr<Element>& element) const;
};

// A "device" of that name.
struct DeviceByName {
    StrAsc name;
    bool operator()(const SharedPtr<Element>& element) const;
};

// A "custom-modem" of that name.
struct CustomModemByName {
    StrAsc name;
    bool operator()(const SharedPtr<Element>& element) const;
};

// A "setting" whose "id" is that number.
struct SettingById {
    uint4 id;
    bool operator()(const SharedPtr<Element>& element) const;
};

// Any element whose "complete" is absent or false.
struct FirstIncomplete {
    bool operator()(const SharedPtr<Element>& element) const;
};

// Reads an attribute's value (added empty when missing) or an element's text
// in place as a wide stream under the classic locale. The element must outlive
// the stream and stay unchanged while it is read.
class IAttributeStream : public IBuffStreamw {
public:
    IAttributeStream(Element& element, const StrUni& name, const StrUni& ns = StrUni());

private:
    explicit IAttributeStream(const StrUni& value);
};

class IElementStream : public IBuffStreamw {
public:
    explicit IElementStream(const Element& element);
};

// Stream buffer that appends every unit written to a StrUni at once (no put
// area, nothing to flush). Characters beyond U+FFFF become surrogate pairs.
class OAttributeBuff : public std::wstreambuf {
public:
    explicit OAttributeBuff(StrUni& target) : target(target) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* s, std::streamsize n) override;

private:
    void put(wchar_t c);
    StrUni& target;
};

class OElementBuff : public OAttributeBuff {
public:
    explicit OElementBuff(Element& element) : OAttributeBuff(element.get_cdata()) {}
};

// Appends what is written (classic locale) to an attribute's value (added
// empty when missing) or to an element's text, without clearing it first.
class OAttributeStream : public std::wostream {
public:
    OAttributeStream(Element& element, const StrUni& name, const StrUni& ns = StrUni());

private:
    OAttributeBuff buffer;
};

class OElementStream : public std::wostream {
public:
    explicit OElementStream(Element& element);

private:
    OElementBuff buffer;
};

// Writes the text for an attribute value or element text: the five markup
// characters as entities, every other printable ASCII character as itself,
// and every other unit (tab and line ends included) as a decimal reference
// such as "&#233;" (a surrogate pair as one reference of its code point).
// Units XML 1.0 cannot hold (other control characters, NUL among them, a
// lone surrogate, U+FFFE, U+FFFF) get their reference as well, so that
// decode_entity gives back the very text written; strict XML tools refuse
// those references.
void encode_entities(std::ostream& out, const StrUni& text);
// The same characters on a wide stream.
void encode_entities(std::wostream& out, const StrUni& text);

// Appends the text with its entity and character references replaced. Runs
// between references are decoded as UTF-8 (each run taken in the ANSI code
// page when it is not valid UTF-8). Known entities: gt, lt, amp, apos, quot
// (any letter case); character references "&#65;" and "&#x41;" from 0 to
// 0x10FFFF (one above 0xFFFF as its surrogate pair). Anything
// else after "&" throws std::invalid_argument "invalid XML entity". A
// reference without its ";" takes the rest of the text as its name.
void decode_entity(StrUni& dest, const char* text, uint4 count);
// The same, appending UTF-8 (characters beyond U+FFFF as one 4-byte sequence).
void decode_entity(StrAsc& dest, const char* text, uint4 count);

} // namespace Tev::Xml
