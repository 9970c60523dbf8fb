// The network-map description: golden HTML for small documents, secrets
// masked, every text from the document escaped, and the guarded section of
// a device that cannot be described whole.
#include "veyra/harvex/network_map_description.h"

#include "foundation/exceptions.h"
#include "veyra/harvex/network_map_xml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Veyra::Harvex;

namespace {

// Turns a map document given as text into one line of HTML, which the tests compare whole, so a
// change in tag order or nesting shows up as well as a change in content. The path is the one a
// caller takes: MapXml::read_document() parses, describe_network_map() fills a tag and the tag is
// written out. Errors thrown on the way are not caught here, and the second test depends on that.
std::string described(const std::string& document)
{
    std::istringstream in(document);
    Tev::SharedPtr<Tev::Xml::Element> root = MapXml::read_document(in);
    Tev::Html::Tag page("body");
    describe_network_map(page, *root);
    std::ostringstream out;
    // Start, children and end are written separately, so the body tag is part of the result and a
    // map without devices gives "<body></body>".
    page.format_start(out);
    page.format_children(out);
    page.format_end(out);
    // Compared without the writer's line breaks.
    std::string html = out.str();
    // Removes all line breaks, including those that came from the document's own texts, so a row
    // cannot test a value with a line break in it.
    std::erase(html, '\n');
    return html;
}

// A settings table up to its header row.
const std::string table_head = "<table border=\"1\"><tr><th><b>Setting ID</b></th><th><b>Value</b></th></tr>";

} // namespace

// The rows fix the layout of a device's section: heading, settings table, collect areas, a rule,
// then the nested list of its devices. That order holds whatever the document's order, as the
// logger's row shows with its child device placed before the settings.
TEST(NetworkMapDescription, GoldenPages)
{
    // Setting names depend on where the setting stands: 2 is max-time-on-line in a device and
    // schedule-enabled in a collect area. An unknown identifier leaves its cell empty but keeps
    // the value. A bad identifier such as "x" keeps the rows written before it and closes the
    // table, but drops the rule, and the child devices still follow.
    struct Row {
        const char* what;
        std::string document;
        std::string html;
    } rows[] = {
        {"no devices: nothing, and neither the server's settings nor the modem types",
         "<network-map><custom-modem-types><custom-modem name=\"m\" reset=\"r\" init=\"i\"/></custom-modem-types>"
         "<settings><setting id=\"9\">1</setting></settings></network-map>",
         "<body></body>"},
        {"a logger with a child device",
         "<network-map><device name=\"north\" type=\"6\"><device name=\"radio\" type=\"3\"><settings/></device>"
         "<settings><setting id=\"2\">12</setting><setting id=\"999\">x</setting></settings></device></network-map>",
         "<body><ul><li><b>north (KV36T)</b><br>" + table_head +
             "<tr><td>max-time-on-line</td><td><pre>12</pre></td></tr><tr><td></td><td><pre>x</pre></td></tr></"
             "table><hr><ul><li><b>radio (KV1X)</b><br>" +
             table_head + "</table><hr></li></ul></li></ul></body>"},
        {"no settings element: heading and break only, then its devices",
         "<network-map><device name=\"bare\" type=\"6\"><device name=\"kid\" type=\"6\"><settings/></device>"
         "</device></network-map>",
         "<body><ul><li><b>bare (KV36T)</b><br><ul><li><b>kid (KV36T)</b><br>" + table_head +
             "</table><hr></li></ul></li></ul></body>"},
        {"a type without a name", "<network-map><device name=\"odd\" type=\"4000\"><settings/></device></network-map>",
         "<body><ul><li><b>odd ()</b><br>" + table_head + "</table><hr></li></ul></body>"},
        {"collect areas, an empty list of them adds nothing",
         "<network-map><device name=\"l\" type=\"6\"><settings/><collect-areas>"
         "<collect-area name=\"Public\" persistence=\"1\"><settings><setting id=\"2\">1</setting></settings>"
         "</collect-area></collect-areas></device>"
         "<device name=\"m\" type=\"6\"><settings/><collect-areas/></device></network-map>",
         "<body><ul><li><b>l (KV36T)</b><br>" + table_head + "</table><DL><DT><b>Public</b></DT><DD>" + table_head +
             "<tr><td>schedule-enabled</td><td><pre>1</pre></td></tr></table></DD></DL><hr></li><li><b>m "
             "(KV36T)</b><br>" +
             table_head + "</table><hr></li></ul></body>"},
        {"texts from the document are escaped, names too",
         "<network-map><device name=\"a&lt;b&amp;\" type=\"6\"><settings><setting id=\"17\">&lt;i&gt;&amp;"
         "</setting></settings><collect-areas><collect-area name=\"&lt;x&gt;\" persistence=\"2\"><settings/>"
         "</collect-area></collect-areas></device></network-map>",
         "<body><ul><li><b>a&lt;b&amp; (KV36T)</b><br>" + table_head +
             "<tr><td></td><td><pre>&lt;i&gt;&amp;</pre></td></tr></table><DL><DT><b>&lt;x&gt;</b></DT><DD>" +
             table_head + "</table></DD></DL><hr></li></ul></body>"},
        {"secrets show one star a character",
         "<network-map><device name=\"l\" type=\"6\"><settings><setting id=\"116\">secret</setting>"
         "<setting id=\"130\">key</setting><setting id=\"6\"></setting><setting id=\"2\">7</setting>"
         "</settings></device></network-map>",
         "<body><ul><li><b>l (KV36T)</b><br>" + table_head +
             "<tr><td>tcp-password</td><td><pre>******</pre></td></tr><tr><td>pelgram-encryption-key</td><td><pre>***</"
             "pre></td></tr><tr><td>security-code</td><td><pre>*</pre></td></tr><tr><td>max-time-on-line</"
             "td><td><pre>7</pre></td></tr></table><hr></li></ul></body>"},
        {"an identifier that is no number ends the device's section; its devices follow",
         "<network-map><device name=\"l\" type=\"6\"><device name=\"k\" type=\"3\"><settings/></device>"
         "<settings><setting id=\"2\">7</setting><setting id=\"x\">8</setting></settings></device></network-map>",
         "<body><ul><li><b>l (KV36T)</b><br>" + table_head +
             "<tr><td>max-time-on-line</td><td><pre>7</pre></td></tr></table><ul><li><b>k (KV1X)</b><br>" + table_head +
             "</table><hr></li></ul></li></ul></body>"},
    };
    // Uses EXPECT, so a row that differs does not hide the ones after it, and names the row
    // because the long strings are hard to tell apart.
    for (const Row& row : rows)
        EXPECT_EQ(described(row.document), row.html) << row.what;
}

// A device type that cannot be read is not contained in the device's section, as a bad setting
// identifier is: the exception leaves describe_network_map(). Callers must be ready for it.
TEST(NetworkMapDescription, ADeviceTypeThatIsNoNumberReachesTheCaller)
{
    // The empty string leaves the attribute out altogether, the other gives it a word. Both must
    // fail the same way.
    for (const char* type : {"", " type=\"six\""}) {
        try {
            described(std::string("<network-map><device name=\"l\"") + type + "><settings/></device></network-map>");
            // Reached when nothing was thrown. FAIL returns from the test, so the second case is
            // then not tried.
            FAIL() << type;
        } catch (const Tev::MsgExcept& e) {
            // Compares just the start of the message; position 0 in rfind makes it a prefix test,
            // and the rest may vary between the two cases.
            EXPECT_EQ(std::string(e.what()).rfind("Failed to get attribute", 0), 0u) << e.what();
        }
    }
}
