#include "tunevo/settings/setting.h"

#include "tunevo/settings/tests/support/setting_fixture.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

// The HTML the setting adds to an empty element, on one line.
std::string html_of(const Setting& setting, const std::locale& numbers = std::locale::classic())
{
    Tev::Html::Tag parent("div", 1);
    setting.format_html(parent, numbers);
    Tev::OStrAscStream out;
    parent.format_children(out);
    std::string text = out.str().to_string();
    std::string joined;
    for (char c : text)
        if (c != '\n')
            joined += c;
    return joined;
}

SharedPtr<Setting> reading(const std::string& xml, const char* text)
{
    SharedPtr<Setting> setting = setting_of(xml);
    setting->read_formatted_str(text, false);
    return setting;
}

TEST(SettingHtml, SingleValuesAndTables)
{
    struct Case {
        const char* what;
        const char* xml;
        const char* value;   // plain text
        const char* html;
    } cases[] = {
        {"single value", "<setting id='1' name='S'><enum name='Mode'><item name='On' value='1'/></enum></setting>", "1",
         "<pre>On</pre>"},
        // A yes-or-no value as the editor shows it, not its digit.
        {"set flag", "<setting id='1' name='S'><bool name='Logging'/></setting>", "1", "<pre>True</pre>"},
        {"cleared flag", "<setting id='1' name='S'><bool name='Logging'/></setting>", "0", "<pre>False</pre>"},
        {"single hidden value", "<setting id='1' name='S'><line name='t' hidden='1'/></setting>", "x\n", ""},
        {"single password", "<setting id='1' name='S'><line name='pw' password='1'/></setting>", "secret\n",
         "<pre>value is protected</pre>"},
        // A private key is a secret as a password is.
        {"private key", "<setting id='1' name='S'><tls-private-key name='key'/></setting>",
         "-----BEGIN EC PRIVATE KEY-----\nMHcCAQEE\n-----END EC PRIVATE KEY-----\n", "<pre>value is protected</pre>"},
        {"no levels", "<setting id='1' name='S' repeat-count='4'><uint2 name='Port'/></setting>", "",
         "<table><tr><td><b>Port</b></td></tr></table>"},
        {"levels", "<setting id='1' name='S' repeat-count='4'><uint2 name='Port'/></setting>", "1 2",
         "<table><tr><td><b>Port</b></td></tr><tr><td><pre>1</pre></td></tr><tr><td><pre>2</pre></td></tr></table>"},
        {"two components", "<setting id='1' name='S'><uint2 name='a'/><line name='b'/></setting>", "5\n x\n\n",
         "<table><tr><td><b>a</b></td><td><b>b</b></td></tr><tr><td><pre>5</pre></td><td><pre>x</pre></td></tr>"
         "</table>"},
        // A hidden component loses its header and its cells alike.
        {"hidden column", "<setting id='1' name='S' repeat-count='2'><line name='h' hidden='1'/><uint2 name='n'/></setting>",
         "x\n\n 1\n y\n\n 2\n",
         "<table><tr><td><b>n</b></td></tr><tr><td><pre>1</pre></td></tr><tr><td><pre>2</pre></td></tr></table>"},
        {"all hidden", "<setting id='1' name='S' repeat-count='2'><line name='h' hidden='1'/></setting>", "x\n y\n",
         "<table></table>"},
        {"passwords in every level",
         "<setting id='1' name='S' repeat-count='2'><line name='user'/><line name='pw' password='1'/></setting>",
         "a\n\n p\n\n b\n\n q\n\n",
         "<table><tr><td><b>user</b></td><td><b>pw</b></td></tr><tr><td><pre>a</pre></td><td><pre>value is protected"
         "</pre></td></tr><tr><td><pre>b</pre></td><td><pre>value is protected</pre></td></tr></table>"},
        // Up to four components stand side by side; more stand one a row,
        // name beside value, so a long status record keeps the page's width.
        {"four components", "<setting id='1' name='S'><uint2 name='a'/><uint2 name='b'/><uint2 name='c'/>"
         "<uint2 name='d'/></setting>", "1\n 2\n 3\n 4\n",
         "<table><tr><td><b>a</b></td><td><b>b</b></td><td><b>c</b></td><td><b>d</b></td></tr><tr><td><pre>1</pre>"
         "</td><td><pre>2</pre></td><td><pre>3</pre></td><td><pre>4</pre></td></tr></table>"},
        {"five components", "<setting id='1' name='S'><uint2 name='a'/><uint2 name='b'/><line name='h' hidden='1'/>"
         "<uint2 name='c'/><line name='pw' password='1'/><uint2 name='d'/></setting>", "1\n 2\n x\n\n 3\n p\n\n 4\n",
         "<table><tr><td><b>a</b></td><td><pre>1</pre></td></tr><tr><td><b>b</b></td><td><pre>2</pre></td></tr>"
         "<tr><td><b>c</b></td><td><pre>3</pre></td></tr><tr><td><b>pw</b></td><td><pre>value is protected</pre>"
         "</td></tr><tr><td><b>d</b></td><td><pre>4</pre></td></tr></table>"},
        // Values are escaped, names are not.
        {"markup", "<setting id='1' name='S' repeat-count='2'><line name='&lt;i&gt;x'/></setting>", "a<b & c>d\n &amp;\n",
         "<table><tr><td><b><i>x</b></td></tr><tr><td><pre>a&lt;b &amp; c&gt;d</pre></td></tr>"
         "<tr><td><pre>&amp;amp;</pre></td></tr></table>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_of(*reading(c.xml, c.value)), c.html) << c.what;
}

TEST(SettingHtml, NumbersFollowTheUsersLocale)
{
    auto german = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!german)
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    SharedPtr<Setting> setting = reading("<setting id='1' name='S'><double name='d'/></setting>", "1.5");
    EXPECT_EQ(html_of(*setting, *german), "<pre>1,5</pre>");
    // The text form keeps the point.
    EXPECT_EQ(text_of(*setting, true), "1.5");
}

} // namespace
