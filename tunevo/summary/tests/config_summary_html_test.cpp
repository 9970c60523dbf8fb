// The HTML form of a summary: heading, date line, read errors and the table
// of settings, with every text from a device or a file escaped.
#include "tunevo/summary/config_summary.h"

#include "foundation/local_strings.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <sstream>
#include <string>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
using Tev::ZirDate;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;

// The user's locale for one test, put back when it goes.
class UserLocaleForPage {
public:
    explicit UserLocaleForPage(const std::locale& locale) { Tev::Testing::set_user_locale(locale); }
    ~UserLocaleForPage() { Tev::Testing::set_user_locale(std::nullopt); }
};

std::string body_of(Tev::Html::Document& document)
{
    std::ostringstream out;
    document.get_body()->format_children(out);
    return out.str();
}

class SummaryPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("lib/page.dd",
                  "<device-description model-no='PG1' present-model-no='PG1 &lt;rev&gt; &amp; co' device-type='4600'>"
                  "<setting-catalog major-version='1'>"
                  "<setting id='1' name='Gain &lt;dB&gt; &amp; more'><uint2 name='Gain'/></setting>"
                  "<setting id='2' name='Pair'><uint1 name='A'/><uint1 name='B'/></setting>"
                  "<setting id='3' name='Level'><uint1 name='&lt;em&gt;Level' max='10'/></setting>"
                  "</setting-catalog></device-description>");
        library.bind(new LibraryManager((dir / "lib").string().c_str()));
    }

    // A summary read from a file's element, its serial number and read errors
    // as the file gave them.
    std::unique_ptr<ConfigSummary> read(const std::string& attributes, const std::string& settings)
    {
        Tev::Xml::Element root{StrUni()};
        std::istringstream in("<device-config device-type='4600' major-version='1' minor-version='0' "
                              "timestamp='2024-05-01T10:20:30' " + attributes + ">" + settings + "</device-config>");
        root.input(in);
        return std::make_unique<ConfigSummary>(root, library);
    }

    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
    UserLocaleForPage classic{std::locale::classic()};
};

TEST_F(SummaryPage, HeadingDateErrorsAndTable)
{
    auto summary = read("serial-no='&lt;i&gt;7&lt;/i&gt;'",
                        "<setting id='1'><component>5</component></setting>"
                        "<setting id='3'><component>30</component></setting>"
                        "<setting id='2'><component>1</component><component>2</component></setting>");
    Tev::Html::Document document("Summary");
    summary->format_html(document);
    const std::string expected =
        "\n<h2>\nConfiguration of PG1 &lt;rev&gt; &amp; co, &lt;i&gt;7&lt;/i&gt;\n</h2>\n"
        "\n<p>\nConfigured on: Wednesday, May 01, 2024, 10:20:30<br>\n</p>\n"
        "<hr><br>"
        "\n<font color=\"red\">\n"
        "\n<ul>\n<li>The setting, &lt;em&gt;Level, has a value that is out of range</li>\n</ul>\n"
        "\n</font>\n"
        "<hr><br>"
        "\n<table border=\"1\">\n"
        "\n<tr>\n<td><b>Setting Name</b></td><td><b>Setting Value</b></td>\n</tr>\n"
        "\n<tr>\n<td>\n<b>\nGain &lt;dB&gt; &amp; more\n</b>\n</td><td>\n<pre>\n5\n</pre>\n</td>\n</tr>\n"
        "\n<tr>\n<td>\n<b>\nPair\n</b>\n</td><td>"
        "\n<table>\n\n<tr>\n<td>\n<b>\nA\n</b>\n</td><td>\n<b>\nB\n</b>\n</td>\n</tr>\n"
        "\n<tr>\n<td>\n<pre>\n1\n</pre>\n</td><td>\n<pre>\n2\n</pre>\n</td>\n</tr>\n\n</table>\n"
        "</td>\n</tr>\n"
        "\n</table>\n";
    EXPECT_EQ(body_of(document), expected);
}

TEST_F(SummaryPage, WithoutSerialNumberErrorsOrSettings)
{
    auto summary = read("", "");
    Tev::Html::Document document("Summary");
    summary->format_html(document);
    const std::string expected =
        "\n<h2>\nConfiguration of PG1 &lt;rev&gt; &amp; co\n</h2>\n"
        "\n<p>\nConfigured on: Wednesday, May 01, 2024, 10:20:30<br>\n</p>\n"
        "<hr><br>"
        "\n<table border=\"1\">\n"
        "\n<tr>\n<td><b>Setting Name</b></td><td><b>Setting Value</b></td>\n</tr>\n"
        "\n</table>\n";
    EXPECT_EQ(body_of(document), expected);
}

TEST_F(SummaryPage, ReadErrorsStayText)
{
    auto summary = read("", "<setting id='3'><component>90</component></setting>");
    Tev::Html::Document document("Summary");
    summary->format_html(document);
    std::string body = body_of(document);
    EXPECT_NE(body.find("<li>The setting, &lt;em&gt;Level, has a value that is out of range</li>"), std::string::npos)
        << body;
}

TEST_F(SummaryPage, TheDateLineFollowsTheUsersLocale)
{
    auto summary = read("", "");
    std::locale german;
    try {
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no German locale";
    }
    UserLocaleForPage user(german);
    Tev::Html::Document document("Summary");
    summary->format_html(document);
    std::ostringstream date;
    date.imbue(german);
    summary->get_timestamp().format(date, "%#c<br>");
    std::ostringstream classic_date;
    summary->get_timestamp().format(classic_date, "%#c<br>");
    ASSERT_NE(date.str(), classic_date.str());
    std::string body = body_of(document);
    EXPECT_NE(body.find("Configured on: " + date.str()), std::string::npos) << body;
}

} // namespace
