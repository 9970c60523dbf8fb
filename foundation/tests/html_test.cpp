/*
 * Builds small trees of HTML tags, renders each through a narrow and often also a wide stream, and
 * compares the exact characters, line breaks included. A tag is written in three steps: its start,
 * then its children, then its end, and the start decides whether the other two happen. The tests
 * show which kinds escape their text, which accept children or attributes, and which accept them
 * but do not write them. Trees share their tags through SharedPtr, so a tag changed after it was
 * added is rendered in its new state.
 */
#include "foundation/html.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

using namespace Tev::Html;
using Tev::SharedPtr;

// When format_start returns false, neither children nor end are written, so a root that writes no
// start tag would give an empty string.
std::string render(Tag& root)
{
    std::ostringstream out;
    if (root.format_start(out)) {
        root.format_children(out);
        root.format_end(out);
    }
    return out.str();
}

// The wide form, turned back into UTF-8 so both forms compare as one text.
std::string render_wide(Tag& root)
{
    std::wostringstream out;
    if (root.format_start(out)) {
        root.format_children(out);
        root.format_end(out);
    }
    std::string utf8;
    // Each wchar_t is taken as one whole code point. That holds on Linux, where it has 32 bits;
    // with 16-bit units, surrogate pairs would have to be joined first.
    for (wchar_t c : out.str()) {
        StrAsc one;
        one.append_utf8_char(uint4(c));
        utf8 += one.to_string();
    }
    return utf8;
}

// A root with an element name, so that children are written.
struct Page {
    // Built with 1, the div adds no line breaks of its own, so the breaks in the expected texts
    // come from the tags under test.
    SharedPtr<Tag> root{new Tag("div", 1)};
    std::string text() { return render(*root); }
    std::string wide_text() { return render_wide(*root); }
};

TEST(HtmlText, EscapesUnlessRaw)
{
    // Only &, < and > are replaced in text; quotes are replaced in attribute values alone. With a
    // name, the text gets an element around it with line breaks, otherwise it stands bare.
    struct Row {
        const char* what;
        const char* text;
        const char* name;
        bool raw;
        const char* written;
    } rows[] = {
        {"escaped", "a<b & c>d", "", false, "<div>a&lt;b &amp; c&gt;d</div>"},
        {"raw", "a<b & c>d", "", true, "<div>a<b & c>d</div>"},
        {"quotes stay in text", "say \"hi\"", "", false, "<div>say \"hi\"</div>"},
        {"named text on lines of its own", "x", "p", false, "<div>\n<p>\nx\n</p>\n</div>"},
        {"empty text", "", "", false, "<div></div>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Page page;
        page.root->add_tag(SharedPtr<Tag>(new Text(row.text, row.name, row.raw)));
        EXPECT_EQ(page.text(), row.written);
        EXPECT_EQ(page.wide_text(), row.written);
    }
}

TEST(HtmlText, RefusesAttributesAndChildren)
{
    Text text("x");
    try {
        text.set_attr("class", "a");
        ADD_FAILURE() << "set_attr did not throw";
    } catch (const Tag::invalid_tag_operation& e) {
        EXPECT_STREQ(e.what(), "An invalid operation was attempted on a tag");
    }
    // Both ways to add a child must refuse: a finished tag, and a name from which a new tag would
    // be made.
    EXPECT_THROW(text.add_tag(SharedPtr<Tag>(new Tag("b"))), Tag::invalid_tag_operation);
    EXPECT_THROW(text.add_tag("b", 1), Tag::invalid_tag_operation);
    text.set_text("<b>bold</b>");
    EXPECT_EQ(render(text), "<b>bold</b>") << "set_text does not escape";
}

TEST(HtmlWideText, WritesItsTextAsItStandsInBothForms)
{
    // Unlike Text, WideText does not escape. On the narrow stream its UTF-16 text becomes UTF-8:
    // U+00FC gives C3 BC and U+2192 gives E2 86 92.
    struct Row {
        const char* what;
        std::u16string text;
        const char* name;
        const char* written;
    } rows[] = {
        {"not escaped", u"a<b & c>d", "", "<div>a<b & c>d</div>"},
        {"beyond ASCII, as UTF-8", u"Gr\u00fcn \u2192 Nord", "", "<div>Gr\xC3\xBCn \xE2\x86\x92 Nord</div>"},
        {"named, on lines of its own", u"x", "td", "<div>\n<td>\nx\n</td>\n</div>"},
        {"empty", u"", "", "<div></div>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Page page;
        page.root->add_tag(SharedPtr<Tag>(new WideText(StrUni(row.text.c_str()), row.name)));
        EXPECT_EQ(page.text(), row.written);
        EXPECT_EQ(page.wide_text(), row.written);
    }
}

TEST(HtmlWideText, TakesANewTextAttributesAndChildrenAsAnyTag)
{
    Page page;
    // Held as WideText because set_text takes wide text here. The page shares the object, so the
    // changes made after adding it appear in the output.
    SharedPtr<WideText> cell(new WideText(StrUni(u"old"), "span"));
    page.root->add_tag(cell);
    cell->set_text(StrUni(u"<i>new</i> "));
    cell->set_attr("class", "name");
    cell->add_tag("b", 1)->add_tag(SharedPtr<Tag>(new Text("after")));
    // The tag's own text comes before its children, whatever the order of the calls that set them.
    const std::string expected = "<div>\n<span class=\"name\">\n<i>new</i> <b>after</b>\n</span>\n</div>";
    EXPECT_EQ(page.text(), expected);
    EXPECT_EQ(page.wide_text(), expected);
    EXPECT_EQ(cell->get_text().to_utf8().to_string(), "<i>new</i> ");
}

TEST(HtmlTable, CellsAndRows)
{
    SharedPtr<Table> table(new Table);
    // No row exists yet, so the first cell opens one and the second joins it. That is why the
    // table has a single child afterwards.
    table->add_tag(SharedPtr<Tag>(new Text("x")));
    table->add_tag(SharedPtr<Tag>(new Text("y")));
    ASSERT_EQ(table->get_children().size(), 1u);
    table->add_row();
    // The call returns the b element and not the cell made around it, so content can be added to
    // it directly.
    SharedPtr<Tag> z = table->add_tag("b", 1);
    z->add_tag(SharedPtr<Tag>(new Text("z")));
    // This reaches the last cell of the last row; the cells x and y stay as they are.
    table->set_cell_attr("colspan", "2");
    EXPECT_EQ(render(*table),
              "\n<table>\n"
              "\n<tr>\n<td>x</td><td>y</td>\n</tr>\n"
              "\n<tr>\n<td colspan=\"2\"><b>z</b></td>\n</tr>\n"
              "\n</table>\n");
}

TEST(HtmlTable, HeaderCellsOpenTheFirstRow)
{
    SharedPtr<Table> table(new Table);
    // As with ordinary cells, the first header opens a row by itself. add_row then starts the next
    // one, so calling it before the headers would leave an empty row on top.
    table->add_header(SharedPtr<Tag>(new Text("Target")));
    table->add_header(SharedPtr<Tag>(new Text("Through")));
    table->add_row();
    table->add_tag(SharedPtr<Tag>(new Text("a")));
    EXPECT_EQ(render(*table),
              "\n<table>\n"
              "\n<tr>\n<th>Target</th><th>Through</th>\n</tr>\n"
              "\n<tr>\n<td>a</td>\n</tr>\n"
              "\n</table>\n");
}

TEST(HtmlTable, CellAttributeNeedsACell)
{
    Table table;
    table.set_cell_attr("colspan", "2"); // no row: nothing
    table.add_row();
    table.set_cell_attr("colspan", "2"); // a row without cells: nothing
    EXPECT_EQ(render(table), "\n<table>\n\n<tr>\n\n</tr>\n\n</table>\n");
}

TEST(HtmlTable, LastChildNotARow)
{
    Table table;
    // add puts the tag straight under the table, without the row and cell that add_tag would make.
    // The table then finds a last child that is not a row, and the cast to a row reference throws.
    table.add(SharedPtr<Tag>(new Tag("caption", 1)));
    EXPECT_THROW(table.add_tag(SharedPtr<Tag>(new Text("x"))), std::bad_cast);
    EXPECT_THROW(table.set_cell_attr("colspan", "2"), std::bad_cast);
}

TEST(HtmlList, ItemsWrapTheirContent)
{
    for (bool ordered : {false, true}) {
        List list(ordered);
        list.add_tag(SharedPtr<Tag>(new Text("<a>")));
        // The item is made around the new tag, but the tag itself is returned, so the text goes
        // inside b and not beside it.
        SharedPtr<Tag> bold = list.add_tag("b", 1);
        bold->add_tag(SharedPtr<Tag>(new Text("x")));
        const std::string name = ordered ? "ol" : "ul";
        EXPECT_EQ(render(list), "\n<" + name + ">\n<li>&lt;a&gt;</li><li><b>x</b></li>\n</" + name + ">\n")
            << name;
    }
}

TEST(HtmlTag, AttributesIgnoreCaseAndAreEscaped)
{
    Tag tag("table", 1);
    tag.set_attr("border", "1");
    // "BORDER" finds the existing "border" and replaces its value. The spelling of the first call
    // stays, as the rendered tag shows.
    EXPECT_EQ(tag.set_attr("BORDER", "2").to_string(), "2");
    EXPECT_EQ(tag.set_attr("title", "a\"b<c>&d").to_string(), "a\"b<c>&d") << "stored as given";
    tag.set_attr("Align", "left");
    EXPECT_EQ(tag.get_attributes().size(), 3u);
    // Attributes come out sorted by name, not in the order they were set, and are escaped only
    // now, when written.
    EXPECT_EQ(render(tag), "<table Align=\"left\" border=\"2\" title=\"a&quot;b&lt;c&gt;&amp;d\"></table>");
}

TEST(HtmlTag, EmptyNameHidesItsChildren)
{
    Page page;
    // An ordinary tag with an empty name hides everything below it. To group tags without an
    // element around them, Empty is needed, as the next test shows.
    SharedPtr<Tag> hidden = page.root->add_tag("", 0);
    hidden->add_tag(SharedPtr<Tag>(new Text("secret")));
    page.root->add_tag(SharedPtr<Tag>(new Text("shown")));
    EXPECT_EQ(page.text(), "<div>shown</div>");
}

TEST(HtmlEmpty, WritesOnlyItsChildren)
{
    Page page;
    // Empty writes no start or end tag of its own but still has its children written, each with
    // its usual escaping.
    SharedPtr<Tag> group(new Empty);
    group->add_tag(SharedPtr<Tag>(new Text("a<")));
    group->add_tag("b", 1)->add_tag(SharedPtr<Tag>(new Text("x")));
    page.root->add_tag(group);
    EXPECT_EQ(page.text(), "<div>a&lt;<b>x</b></div>");
    EXPECT_EQ(page.wide_text(), "<div>a&lt;<b>x</b></div>");
}

TEST(HtmlStringStreamTag, ContentAsWrittenAndNoChildren)
{
    // The literal is split before the "e" because a hex escape takes all hex digits that follow,
    // and e is one of them. Text written to the stream is output without escaping, so its markup
    // stays.
    struct StreamTagRow {
        const char* name;
        const char* written;
    } rows[] = {
        {"h2", "<div>\n<h2>\nGr\xc3\xbc\xc3\x9f" "e <i>1</i>\n</h2>\n</div>"},
        {"", "<div>Gr\xc3\xbc\xc3\x9f" "e <i>1</i></div>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        SharedPtr<StringStreamTag> tag(new StringStreamTag(row.name));
        tag->stream() << "Gr\xc3\xbc\xc3\x9f" << "e <i>" << 1 << "</i>";
        page.root->add_tag(tag);
        EXPECT_EQ(page.text(), row.written);
        EXPECT_EQ(page.wide_text(), row.written);
    }
    StringStreamTag tag("p");
    EXPECT_THROW(tag.set_attr("class", "a"), Tag::invalid_tag_operation);
    EXPECT_THROW(tag.add_tag(SharedPtr<Tag>(new Text("x"))), Tag::invalid_tag_operation);
    EXPECT_THROW(tag.add_tag("b", 1), Tag::invalid_tag_operation);
}

TEST(HtmlTag, EmptyChildPointerThrows)
{
    Page page;
    // Adding an empty pointer is accepted; the error comes only when the page is rendered and the
    // pointer is followed.
    page.root->add(SharedPtr<Tag>());
    EXPECT_THROW(page.text(), Tev::SharedPtrException<Tag>);
}

TEST(HtmlLink, AnchorWithEscapedTarget)
{
    // The target is an attribute value and is escaped, quotes included; the link text is written
    // as given, so a caller with plain text has to escape it first. A line break follows each
    // closing tag.
    struct Row {
        const char* what;
        const char* href;
        const char* text;
        const char* written;
    } rows[] = {
        {"plain", "x", "y", "<div><a href=\"x\">y</a>\n</div>"},
        {"no link text", "x", "", "<div><a href=\"x\"></a>\n</div>"},
        {"target escaped", "a\"b<c>?d=1&e=2", "t", "<div><a href=\"a&quot;b&lt;c&gt;?d=1&amp;e=2\">t</a>\n</div>"},
        {"link text is raw", "x", "<b>y</b>", "<div><a href=\"x\"><b>y</b></a>\n</div>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Page page;
        SharedPtr<Link> link(new Link(row.href, row.text));
        // Setting the attribute is allowed, but a link writes only its href.
        link->set_attr("class", "ignored");
        page.root->add_tag(link);
        EXPECT_EQ(page.text(), row.written);
        EXPECT_EQ(page.wide_text(), row.written);
    }
}

TEST(HtmlDocument, WholePage)
{
    Document doc("Report <1>");
    doc.set_charset("utf-8");
    // The first character set stays: the expected page holds utf-8 and a single meta tag.
    doc.set_charset("iso-8859-1");
    doc.add_tag(SharedPtr<Tag>(new Text("caf\xC3\xA9 & more", "p")));
    SharedPtr<Table> table(new Table);
    table->set_attr("border", "1");
    doc.add_tag(table);
    // Added after the table went into the document; it still appears, because both share the same
    // table. The link gets a row and a cell around it.
    table->add_tag(SharedPtr<Tag>(new Link("dev?id=3", "Logger")));
    const std::string expected =
        "\n<html>\n"
        "\n<head>\n"
        "<title>Report <1></title>"
        "\n<meta content=\"text/html; charset=utf-8\" http-equiv=\"Content-Type\">\n"
        "\n</meta>\n"
        "\n</head>\n"
        "\n<body>\n"
        "\n<p>\ncaf\xC3\xA9 &amp; more\n</p>\n"
        "\n<table border=\"1\">\n"
        "\n<tr>\n<td><a href=\"dev?id=3\">Logger</a>\n</td>\n</tr>\n"
        "\n</table>\n"
        "\n</body>\n"
        "\n</html>\n";
    EXPECT_EQ(render(doc), expected);
    EXPECT_EQ(render_wide(doc), expected);

    // The title can be changed after a rendering and is written without escaping both times.
    doc.set_title("Other & new");
    std::string again = render(doc);
    EXPECT_NE(again.find("<title>Other & new</title>"), std::string::npos) << again;
}

TEST(HtmlDocument, ContentGoesIntoTheBody)
{
    Document doc("t");
    // Content added to the document goes into its body. The tag returned is the new one, so that
    // it can be filled.
    SharedPtr<Tag> h1 = doc.add_tag("h1", 1);
    EXPECT_EQ(doc.get_body()->get_children().size(), 1u);
    EXPECT_TRUE(doc.get_body()->get_children().front() == h1);
    EXPECT_EQ(doc.get_children().size(), 2u) << "html holds only head and body";
}

} // namespace

namespace {

TEST(HtmlBreak, ForcedLineBreak)
{
    // Each row has a function that fills the root, since the trees differ in shape and not only in
    // text. A Break writes its tag and a line break but no closing tag.
    struct Row {
        const char* what;
        std::function<void(Tag&)> build;
        std::string expected;
    } rows[] = {
        {"text, break, text",
         [](Tag& p) {
             p.add_tag(SharedPtr<Tag>(new Text("first")));
             p.add_tag(SharedPtr<Tag>(new Break));
             p.add_tag(SharedPtr<Tag>(new Text("second \xc3\xa4")));
         },
         "<div>first<br>\nsecond \xc3\xa4</div>"},
        {"a break with attributes writes none of them",
         [](Tag& p) {
             SharedPtr<Tag> br(new Break);
             br->set_attr("class", "wide");
             p.add_tag(br);
         },
         "<div><br>\n</div>"},
        {"an ordinary tag with an empty name still writes nothing",
         [](Tag& p) {
             p.add_tag("", 0)->add_tag(SharedPtr<Tag>(new Text("hidden")));
             p.add_tag(SharedPtr<Tag>(new Break));
         },
         "<div><br>\n</div>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Page page;
        row.build(*page.root);
        EXPECT_EQ(page.text(), row.expected);
        EXPECT_EQ(page.wide_text(), row.expected) << "the same characters on the wide stream";
    }
}

} // namespace

namespace {

// The planner's own kinds: what each writes, children and attributes included.
TEST(HtmlPlannerKinds, WriteTheirMarkupWhateverTheyHold)
{
    // Each function makes a new tag, so a row shares nothing with the others. Heading text is
    // written as given, while the Text child of an anchor is escaped as usual. Headings and images
    // take children and attributes without an error but do not write them.
    struct Row {
        const char* what;
        std::function<SharedPtr<Tag>()> build;
        std::string expected;
    } rows[] = {
        {"a heading of level 2 keeps its text as given",
         [] { return SharedPtr<Tag>(new Heading(2, "Pump <b>house</b> & co")); },
         "<div><h2>Pump <b>house</b> & co</h2>\n</div>"},
        {"heading children and attributes are not written",
         [] {
             SharedPtr<Tag> heading(new Heading(6, "Six"));
             heading->set_attr("class", "x");
             heading->add_tag(SharedPtr<Tag>(new Text("hidden")));
             return heading;
         },
         "<div><h6>Six</h6>\n</div>"},
        {"an image writes only its source",
         [] {
             SharedPtr<Tag> image(new ImageTag("kv2700.png"));
             image->set_attr("width", "64");
             image->add_tag(SharedPtr<Tag>(new Text("hidden")));
             return image;
         },
         "<div><img src=\"kv2700.png\">\n</div>"},
        {"an anchor wraps its children",
         [] {
             SharedPtr<Tag> anchor(new Anchor("s12"));
             anchor->add_tag(SharedPtr<Tag>(new Text("a < b")));
             anchor->set_attr("class", "x");
             return anchor;
         },
         "<div><a name=\"s12\">a &lt; b</a>\n</div>"},
        {"an empty anchor still closes",
         [] { return SharedPtr<Tag>(new Anchor("Logger")); },
         "<div><a name=\"Logger\"></a>\n</div>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Page page;
        page.root->add_tag(row.build());
        EXPECT_EQ(page.text(), row.expected);
        EXPECT_EQ(page.wide_text(), row.expected) << "the same characters on the wide stream";
    }
}

TEST(HtmlPlannerKinds, HeadingLevelsOutsideOneToSixAreRefused)
{
    // 1 and 6 are the ends of the allowed range, and 0 and 7 the first values outside it. The
    // constructor itself refuses them, so no heading with a bad level comes to exist.
    for (int level : {1, 6})
        EXPECT_NO_THROW(Heading(level, "ok")) << level;
    for (int level : {0, 7, -1}) {
        try {
            Heading heading(level, "no");
            ADD_FAILURE() << "level " << level << " was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "invalid heading level");
        }
    }
}

} // namespace
