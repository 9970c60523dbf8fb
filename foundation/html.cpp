/*
 * Writes a tree of elements as HTML to a byte or a wide stream, the put and line_break helpers
 * letting one template serve both. Output is driven from the root by format_start, format_children
 * and format_end in that order; write_children repeats the three on every child, and a false from
 * format_start skips the rest of that child. Containers override add_tag to wrap content in a
 * cell, an item or the body, and attach the wrappers themselves with add, which does not wrap.
 */
#include "foundation/html.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Tev::Html {

namespace {

void put(std::ostream& out, const StrAsc& text) { out.write(text.data(), text.length()); }
void put(std::ostream& out, const char* text) { out << text; }
// Texts are UTF-8; the wide form carries the same characters.
void put(std::wostream& out, const StrAsc& text) { out << text; }
// Widens byte by byte without decoding, which is enough for the ASCII markup and digits passed
// here. The unsigned cast keeps a byte above 127 from turning negative.
void put(std::wostream& out, const char* text)
{
    for (; *text; ++text)
        out.put(wchar_t(static_cast<unsigned char>(*text)));
}

template <typename Out>
void line_break(Out& out)
{
    out.put(out.widen('\n'));
    out.flush();
}

} // namespace

// Looks at each source character once, so the "&" of an entity just added is not escaped again.
// Text that already holds entities is: "&amp;" becomes "&amp;amp;".
StrAsc escape(const StrAsc& text, bool quotes)
{
    StrAsc result;
    result.reserve(text.length());
    for (char c : text) {
        switch (c) {
        case '&': result.append("&amp;"); break;
        case '<': result.append("&lt;"); break;
        case '>': result.append("&gt;"); break;
        case '"':
            if (quotes) {
                result.append("&quot;");
                break;
            }
            // Outside attribute values a double quote needs no entity and is copied.
            [[fallthrough]];
        default: result.append(c); break;
        }
    }
    return result;
}

// ---- Tag -------------------------------------------------------------------

Tag::Tag(const StrAsc& name, int inline_flag) : name(name), inline_flag(inline_flag) {}

Tag::~Tag() = default;

const StrAsc& Tag::set_attr(const StrAsc& attr_name, const StrAsc& value)
{
    // Creates the entry on first use. Setting "HREF" after "href" replaces the value but keeps the
    // first spelling of the name.
    StrAsc& stored = attributes[attr_name];
    stored = value;
    return stored;
}

// Goes through the virtual overload, so in a Table the new tag lands in a cell, and on a Text the
// call throws.
SharedPtr<Tag> Tag::add_tag(const StrAsc& tag_name, int tag_inline)
{
    return add_tag(SharedPtr<Tag>(new Tag(tag_name, tag_inline)));
}

SharedPtr<Tag> Tag::add_tag(SharedPtr<Tag> child)
{
    children.push_back(child);
    return child;
}

// Attributes come out in the map's name order, not in the order they were set. An inline "p" with
// class a"b gives <p class="a&quot;b">.
template <typename Out>
bool Tag::write_start(Out& out)
{
    if (name.empty())
        return false;
    if (!inline_flag)
        line_break(out);
    put(out, "<");
    put(out, name);
    for (const auto& [attr_name, value] : attributes) {
        put(out, " ");
        put(out, attr_name);
        put(out, "=\"");
        put(out, escape(value, true));
        put(out, "\"");
    }
    put(out, ">");
    if (!inline_flag)
        line_break(out);
    return true;
}

template <typename Out>
void Tag::write_children(Out& out)
{
    for (const SharedPtr<Tag>& child : children) {
        if (child->format_start(out)) {
            child->format_children(out);
            child->format_end(out);
        }
    }
}

// Does not test the name, so it may run only after write_start returned true or after the caller
// has checked the name; an empty one would give "</>".
template <typename Out>
void Tag::write_end(Out& out)
{
    if (!inline_flag)
        line_break(out);
    put(out, "</");
    put(out, name);
    put(out, ">");
    if (!inline_flag)
        line_break(out);
}

// Virtual functions cannot be templates, so each stream type has its own overload that forwards to
// the shared body.
bool Tag::format_start(std::wostream& out) { return write_start(out); }
bool Tag::format_start(std::ostream& out) { return write_start(out); }
void Tag::format_children(std::wostream& out) { write_children(out); }
void Tag::format_children(std::ostream& out) { write_children(out); }
void Tag::format_end(std::wostream& out) { write_end(out); }
void Tag::format_end(std::ostream& out) { write_end(out); }

// ---- Table -----------------------------------------------------------------

Table::Table() : Tag("table", 0) {}

// The table must have a child, as back() on an empty list is undefined; the callers check first.
TableRow& Table::last_row()
{
    return dynamic_cast<TableRow&>(*children.back());
}

SharedPtr<Tag> Table::add_tag(SharedPtr<Tag> child)
{
    // The row goes in through add, because this add_tag would put it into a cell. The row's own
    // add_tag then makes the "td", and the caller gets the content back, not the cell.
    if (children.empty())
        add(SharedPtr<Tag>(new TableRow));
    return last_row().add_tag(child);
}

SharedPtr<Tag> Table::add_header(SharedPtr<Tag> child)
{
    if (children.empty())
        add(SharedPtr<Tag>(new TableRow));
    // Built here and attached with add, since the row's add_tag would wrap the "th" in a "td".
    SharedPtr<Tag> cell(new Tag("th", 1));
    cell->add_tag(child);
    last_row().add(cell);
    return child;
}

SharedPtr<TableRow> Table::add_row()
{
    SharedPtr<TableRow> row(new TableRow);
    add(row);
    return row;
}

// Acts on the cell added last, "td" or "th", so call it right after adding the content. Just after
// add_row the new row has no cell and the call does nothing.
void Table::set_cell_attr(const StrAsc& attr_name, const StrAsc& value)
{
    if (children.empty())
        return;
    TableRow& row = last_row();
    if (row.get_children().empty())
        return;
    row.get_children().back()->set_attr(attr_name, value);
}

TableRow::TableRow() : Tag("tr", 0) {}

// The cell is inline, so no line breaks come between its tags and the content: the text 5 gives
// <td>5</td>. Attaching the cell with add_tag instead would recurse without end.
SharedPtr<Tag> TableRow::add_tag(SharedPtr<Tag> child)
{
    SharedPtr<Tag> cell(new Tag("td", 1));
    cell->add_tag(child);
    add(cell);
    return child;
}

// ---- List ------------------------------------------------------------------

List::List(bool ordered) : Tag(ordered ? "ol" : "ul", 0) {}

SharedPtr<Tag> List::add_tag(SharedPtr<Tag> child)
{
    SharedPtr<Tag> item(new Tag("li", 1));
    item->add_tag(child);
    add(item);
    return child;
}

// ---- Text ------------------------------------------------------------------

bool TextElement::format_start(std::wostream& out)
{
    // The result is ignored on purpose: without a name nothing is written, but true must still be
    // returned or write_children would skip the text.
    write_start(out);
    return true;
}

bool TextElement::format_start(std::ostream& out)
{
    write_start(out);
    return true;
}

void TextElement::format_end(std::wostream& out)
{
    if (!name.empty())
        write_end(out);
}

void TextElement::format_end(std::ostream& out)
{
    if (!name.empty())
        write_end(out);
}

// Escaping happens once, here, so "a<b" is stored, and returned by get_text, as "a&lt;b". Quotes
// stay, as the text is written as element content.
Text::Text(const StrAsc& text, const StrAsc& name, bool raw)
    : TextElement(name), text(raw ? text : escape(text, false))
{
}

const StrAsc& Text::set_attr(const StrAsc&, const StrAsc&) { throw invalid_tag_operation(); }

SharedPtr<Tag> Text::add_tag(SharedPtr<Tag>) { throw invalid_tag_operation(); }

void Text::format_children(std::wostream& out) { put(out, text); }
void Text::format_children(std::ostream& out) { put(out, text); }

// ---- WideText --------------------------------------------------------------

WideText::WideText(const StrUni& text, const StrAsc& name) : TextElement(name), text(text) {}

void WideText::format_children(std::wostream& out)
{
    out << text;
    write_children(out);
}

void WideText::format_children(std::ostream& out)
{
    put(out, text.to_utf8());
    write_children(out);
}

// ---- Empty -----------------------------------------------------------------

Empty::Empty() : Tag(StrAsc(), 1) {}

// True although nothing is written; Tag's own version would return false for the empty name and
// the children would be lost.
bool Empty::format_start(std::wostream&) { return true; }
bool Empty::format_start(std::ostream&) { return true; }
void Empty::format_end(std::wostream&) {}
void Empty::format_end(std::ostream&) {}

// ---- Break -----------------------------------------------------------------

Break::Break() : Tag(StrAsc(), 0) {}

// Bypasses write_start, so the inline flag has no effect here.
bool Break::format_start(std::wostream& out)
{
    out << L"<br>\n";
    return true;
}

bool Break::format_start(std::ostream& out)
{
    out << "<br>\n";
    return true;
}

void Break::format_end(std::wostream&) {}
void Break::format_end(std::ostream&) {}

// ---- Anchor ----------------------------------------------------------------

Anchor::Anchor(const StrAsc& anchor_name) : Tag(StrAsc(), 0), anchor_name(anchor_name) {}

namespace {

template <typename Out>
void write_named_anchor(Out& out, const StrAsc& anchor_name)
{
    put(out, "<a name=\"");
    put(out, anchor_name);
    put(out, "\">");
}

// The opening is "<h" or "</h", so level 2 gives "<h2>" and "</h2>".
template <typename Out>
void write_heading_tag(Out& out, const char* opening, int level)
{
    put(out, opening);
    put(out, std::to_string(level).c_str());
    put(out, ">");
}

} // namespace

bool Anchor::format_start(std::wostream& out)
{
    write_named_anchor(out, anchor_name);
    return true;
}

bool Anchor::format_start(std::ostream& out)
{
    write_named_anchor(out, anchor_name);
    return true;
}

void Anchor::format_end(std::wostream& out) { put(out, "</a>\n"); }
void Anchor::format_end(std::ostream& out) { put(out, "</a>\n"); }

// ---- Heading ---------------------------------------------------------------

Heading::Heading(int level, const StrAsc& text) : Tag(StrAsc(), 0), text(text), level(level)
{
    // Nothing changes the level later, so the writing functions need not check it again.
    if (level < 1 || level > 6)
        throw std::invalid_argument("invalid heading level");
}

bool Heading::format_start(std::wostream& out)
{
    write_heading_tag(out, "<h", level);
    return true;
}

bool Heading::format_start(std::ostream& out)
{
    write_heading_tag(out, "<h", level);
    return true;
}

void Heading::format_children(std::wostream& out) { put(out, text); }
void Heading::format_children(std::ostream& out) { put(out, text); }

void Heading::format_end(std::wostream& out)
{
    write_heading_tag(out, "</h", level);
    line_break(out);
}

void Heading::format_end(std::ostream& out)
{
    write_heading_tag(out, "</h", level);
    line_break(out);
}

// ---- ImageTag --------------------------------------------------------------

ImageTag::ImageTag(const StrAsc& source) : Tag(StrAsc(), 0), source(source) {}

namespace {

template <typename Out>
void write_image(Out& out, const StrAsc& source)
{
    put(out, "<img src=\"");
    put(out, source);
    put(out, "\">\n");
}

} // namespace

// The whole image is written in the children step; true is returned only so that write_children
// gets there.
bool ImageTag::format_start(std::wostream&) { return true; }
bool ImageTag::format_start(std::ostream&) { return true; }
void ImageTag::format_children(std::wostream& out) { write_image(out, source); }
void ImageTag::format_children(std::ostream& out) { write_image(out, source); }
void ImageTag::format_end(std::wostream&) {}
void ImageTag::format_end(std::ostream&) {}

// ---- StringStreamTag -------------------------------------------------------

StringStreamTag::StringStreamTag(const StrAsc& name) : Text(StrAsc(), name, true) {}

// The stream is read at the time of writing, so everything put into it up to then appears.
void StringStreamTag::format_children(std::wostream& out) { put(out, content.str()); }
void StringStreamTag::format_children(std::ostream& out) { put(out, content.str()); }

// ---- Link ------------------------------------------------------------------

Link::Link(const StrAsc& href, const StrAsc& link_text) : Tag(StrAsc(), 0), href(href)
{
    // With no text the link starts without children, and content such as an image can be added as
    // its child.
    if (!link_text.empty())
        add(SharedPtr<Tag>(new Text(link_text, StrAsc(), true)));
}

namespace {

// The target "a?x=1&y=2" is written as href="a?x=1&amp;y=2".
template <typename Out>
void write_anchor_start(Out& out, const StrAsc& href)
{
    put(out, "<a href=\"");
    put(out, escape(href, true));
    put(out, "\">");
}

template <typename Out>
void write_anchor_end(Out& out)
{
    put(out, "</a>");
    out.put(out.widen('\n'));
}

} // namespace

bool Link::format_start(std::wostream& out)
{
    write_anchor_start(out, href);
    return true;
}

bool Link::format_start(std::ostream& out)
{
    write_anchor_start(out, href);
    return true;
}

void Link::format_end(std::wostream& out) { write_anchor_end(out); }
void Link::format_end(std::ostream& out) { write_anchor_end(out); }

// ---- Document --------------------------------------------------------------

Document::Document(const char* title)
    : Tag("html", 0),
      title_text(new Text(StrAsc(title), StrAsc(), true)),
      head(new Tag("head", 0)),
      body(new Tag("body", 0))
{
    SharedPtr<Tag> title_tag(new Tag("title", 1));
    title_tag->add_tag(title_text);
    head->add_tag(title_tag);
    // Here add is essential: this class's add_tag would put the head inside the body, and the body
    // inside itself.
    add(head);
    add(body);
}

SharedPtr<Tag> Document::add_tag(SharedPtr<Tag> child)
{
    return body->add_tag(child);
}

void Document::set_title(const char* title)
{
    // The title element holds this same Text object, so a new title shows in any later output.
    title_text->set_text(StrAsc(title));
}

void Document::set_charset(const StrAsc& charset)
{
    // The stored pointer also marks that the element exists. For "utf-8" the content reads
    // "text/html; charset=utf-8", placed after the title in the head.
    if (meta)
        return;
    meta = head->add_tag("meta", 0);
    meta->set_attr("http-equiv", "Content-Type");
    meta->set_attr("content", StrAsc("text/html; charset=") + charset);
}

} // namespace Tev::Html
