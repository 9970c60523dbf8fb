// A small tree of HTML elements from which the programs compose the pages
// they show and print (summaries, warnings, reports). Every element is a Tag
// held by SharedPtr; tables put their content into cells, Text escapes markup,
// Link writes an anchor, and Document is the page with head and body. A tree
// is written to a byte stream or to a wide stream with the same characters
// (texts are UTF-8 and are decoded on the way to a wide stream): call
// format_start, format_children and format_end on the root.
//
// Element texts and names are written as the program gives them; attribute
// values and link targets are always escaped (&, <, >, "), because device and
// setting texts reach them.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <list>
#include <map>
#include <ostream>

namespace Tev::Html {

// The text with "&", "<" and ">" (and, when quotes is true, the double quote)
// replaced by their character entities.
StrAsc escape(const StrAsc& text, bool quotes);

class Tag {
public:
    class invalid_tag_operation : public MsgExcept {
    public:
        invalid_tag_operation() : MsgExcept("An invalid operation was attempted on a tag") {}
    };

    using Children = std::list<SharedPtr<Tag>>;
    using Attributes = std::map<StrAsc, StrAsc, LessNoCase>;

    // An element with that name (an empty name writes nothing, not even its
    // children); inline_flag 0 puts the start and end tags on lines of their own.
    explicit Tag(const StrAsc& name = StrAsc(), int inline_flag = 0);
    virtual ~Tag();
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

    // Sets or replaces an attribute (names match without regard to case);
    // returns the stored value.
    virtual const StrAsc& set_attr(const StrAsc& name, const StrAsc& value);
    // Creates a plain Tag and adds it through add_tag(child).
    virtual SharedPtr<Tag> add_tag(const StrAsc& name, int inline_flag = 0);
    // Appends the child; returns it.
    virtual SharedPtr<Tag> add_tag(SharedPtr<Tag> child);

    // Writes the start tag; false (and nothing written) when the name is empty.
    virtual bool format_start(std::wostream& out);
    virtual bool format_start(std::ostream& out);
    // Writes every child whose format_start writes something, with its
    // children and end; an empty child pointer throws SharedPtrException.
    virtual void format_children(std::wostream& out);
    virtual void format_children(std::ostream& out);
    virtual void format_end(std::wostream& out);
    virtual void format_end(std::ostream& out);

    // Appends a child without going through the virtual add_tag.
    void add(SharedPtr<Tag> child) { children.push_back(child); }

    const StrAsc& get_name() const { return name; }
    int get_inline() const { return inline_flag; }
    const Children& get_children() const { return children; }
    const Attributes& get_attributes() const { return attributes; }

protected:
    template <typename Out>
    bool write_start(Out& out);
    template <typename Out>
    void write_children(Out& out);
    template <typename Out>
    void write_end(Out& out);

    Children children;
    Attributes attributes;
    StrAsc name;
    int inline_flag;
};

class TableRow;

// A "table": every add_tag puts its content into a new cell of the last row
// (the first content makes the first row); add_row starts a new row.
class Table : public Tag {
public:
    Table();
    using Tag::add_tag;
    SharedPtr<Tag> add_tag(SharedPtr<Tag> child) override;

    SharedPtr<TableRow> add_row();
    // Puts the content into a new header cell ("th") of the last row (the
    // first content makes the first row); returns the content.
    SharedPtr<Tag> add_header(SharedPtr<Tag> child);
    // Sets the attribute on the last cell of the last row, when there is one.
    void set_cell_attr(const StrAsc& name, const StrAsc& value);

private:
    // The last child as a row; std::bad_cast when it is something else.
    TableRow& last_row();
};

// A "tr": every add_tag wraps the content in a new inline "td" cell.
class TableRow : public Tag {
public:
    TableRow();
    using Tag::add_tag;
    SharedPtr<Tag> add_tag(SharedPtr<Tag> child) override;
};

// A list: "ul", or "ol" when ordered; every add_tag wraps its content in a
// new "li" item.
class List : public Tag {
public:
    explicit List(bool ordered = false);
    using Tag::add_tag;
    SharedPtr<Tag> add_tag(SharedPtr<Tag> child) override;
};

// The start and end of a text element: written as any Tag's when it has a
// name; without one its content still goes out, alone.
class TextElement : public Tag {
public:
    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;

protected:
    explicit TextElement(const StrAsc& name) : Tag(name, 0) {}
};

// Text, escaped when built unless raw is set (raw text may hold markup). With
// a name it is wrapped in that element; it can have no attributes or children.
class Text : public TextElement {
public:
    explicit Text(const StrAsc& text, const StrAsc& name = StrAsc(), bool raw = false);

    const StrAsc& set_attr(const StrAsc& name, const StrAsc& value) override;
    using Tag::add_tag;
    SharedPtr<Tag> add_tag(SharedPtr<Tag> child) override;

    void format_children(std::wostream& out) override;
    void format_children(std::ostream& out) override;

    // Replaces the text as it is (not escaped).
    virtual void set_text(const StrAsc& new_text) { text = new_text; }
    const StrAsc& get_text() const { return text; }

private:
    StrAsc text;
};

// A wide text, written as it stands (the caller escapes what needs it): as
// UTF-8 to a byte stream, unchanged to a wide one. With a name it is wrapped
// in that element; attributes and children are those of any Tag, the
// children following the text.
class WideText : public TextElement {
public:
    explicit WideText(const StrUni& text, const StrAsc& name = StrAsc());

    void format_children(std::wostream& out) override;
    void format_children(std::ostream& out) override;

    virtual void set_text(const StrUni& new_text) { text = new_text; }
    const StrUni& get_text() const { return text; }

private:
    StrUni text;
};

// A container without an element of its own: it writes only its children.
class Empty : public Tag {
public:
    Empty();

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;
};

// A forced line break, written as "<br>\n" although its name is empty.
// Attributes set on it are kept but never written; children (which nothing
// adds) would follow the break.
class Break : public Tag {
public:
    Break();

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;
};

// A named anchor: "<a name="...">", the children, "</a>" and a newline. The
// name is written as given (escape() a name that comes from the user first).
class Anchor : public Tag {
public:
    explicit Anchor(const StrAsc& anchor_name);

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;

    const StrAsc& get_anchor_name() const { return anchor_name; }

private:
    StrAsc anchor_name;
};

// A heading "<hN>" of level 1 to 6 holding its text as given (markup
// allowed), then a newline; children and attributes are kept but never
// written. Another level throws std::invalid_argument "invalid heading level".
class Heading : public Tag {
public:
    Heading(int level, const StrAsc& text);

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_children(std::wostream& out) override;
    void format_children(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;

    int get_level() const { return level; }
    const StrAsc& get_text() const { return text; }

private:
    StrAsc text;
    int level;
};

// An image: only "<img src="...">" and a newline, whatever children or
// attributes it holds. The source (as a rule a name of the in-memory file
// system) is written as given.
class ImageTag : public Tag {
public:
    explicit ImageTag(const StrAsc& source);

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    void format_children(std::wostream& out) override;
    void format_children(std::ostream& out) override;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;

    const StrAsc& get_source() const { return source; }

private:
    StrAsc source;
};

// A (non-inline) element whose content is whatever is written to its byte
// stream, as it stands (the writer escapes what needs it); with an empty name
// the content alone. Like Text, it can have no attributes or children.
class StringStreamTag : public Text {
public:
    explicit StringStreamTag(const StrAsc& name = StrAsc());

    std::ostream& stream() { return content; }
    const StrAsc& get_text() const { return content.str(); }

    void format_children(std::wostream& out) override;
    void format_children(std::ostream& out) override;

private:
    OStrAscStream content;
};

// An anchor with an href and an optional link text (taken as raw text).
class Link : public Tag {
public:
    Link(const StrAsc& href, const StrAsc& link_text);

    bool format_start(std::wostream& out) override;
    bool format_start(std::ostream& out) override;
    using Tag::format_children;
    void format_end(std::wostream& out) override;
    void format_end(std::ostream& out) override;

    const StrAsc& get_href() const { return href; }

private:
    StrAsc href;
};

// The page: "html" holding a head with the title and a body; content added
// to the document goes into the body.
class Document : public Tag {
public:
    explicit Document(const char* title);

    using Tag::add_tag;
    SharedPtr<Tag> add_tag(SharedPtr<Tag> child) override;

    // Replaces the title (not escaped).
    virtual void set_title(const char* title);
    // Adds the meta element that names the character set; only the first call counts.
    void set_charset(const StrAsc& charset);

    const SharedPtr<Tag>& get_head() const { return head; }
    const SharedPtr<Tag>& get_body() const { return body; }

private:
    SharedPtr<Text> title_text;
    SharedPtr<Tag> head;
    SharedPtr<Tag> body;
    SharedPtr<Tag> meta;
};

} // namespace Tev::Html
