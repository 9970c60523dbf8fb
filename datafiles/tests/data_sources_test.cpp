#include "datafiles/data_sources.h"

#include <gtest/gtest.h>

namespace {

using Veyra::DataSources::Manager;
using Veyra::DataSources::SourceBase;
using Veyra::DataSources::SourceHandle;
using Veyra::DataSources::UriPart;
using Veyra::DataSources::UriParts;

// A source that splits "name:a.b" at its colon and dots; the last part has kind 6.
class DotSource : public SourceBase {
public:
    explicit DotSource(const char16_t* name) : name(name) {}
    StrUni get_name() const override { return name; }
    void breakdown_uri(UriParts& parts, const StrUni& uri) const override
    {
        seen = uri;
        StrUni current;
        for (char16_t c : uri.view()) {
            if (c == u':' || c == u'|') {
                parts.push_back({current, 1});
                current = StrUni();
            } else {
                current.append(c);
            }
        }
        parts.push_back({current, 6});
    }
    StrUni name;
    mutable StrUni seen;
};

TEST(DataSources, SourceNameOfAValueName)
{
    struct Case {
        const char16_t* uri;
        const char16_t* source;
    };
    const Case cases[] = {
        {u"server:st.tb.col", u"server"},
        {u"server", u"server"},                 // no colon: the whole text
        {u"a:b:st.tb.col", u"a:b"},             // before the last colon
        {u"\"my:server\":st.tb", u"my:server\""},
        {u":col", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Manager::get_source_name(c.uri), StrUni(c.source)) << StrUni(c.uri).to_utf8().c_str();
}

TEST(DataSources, FindSourceIgnoresCaseAndQuotes)
{
    Manager manager;
    SourceHandle first(new DotSource(u"Server"));
    SourceHandle second(new DotSource(u"server"));
    SourceHandle quoted(new DotSource(u"my:server"));
    manager.add_source(first);
    manager.add_source(second);
    manager.add_source(quoted);
    EXPECT_THROW(manager.add_source(SourceHandle()), Tev::SharedPtrException<SourceBase>);
    EXPECT_EQ(manager.get_sources().size(), 3u);
    EXPECT_EQ(manager.find_source(u"SERVER"), first);    // the first in list order
    EXPECT_EQ(manager.find_source(u"\"my:server\""), quoted);
    EXPECT_EQ(manager.find_source(u"my:server\"tail"), quoted);
    EXPECT_TRUE(manager.find_source(u"serve").is_null());
    EXPECT_TRUE(manager.find_source(u"servers").is_null());
}

TEST(DataSources, BreakdownUri)
{
    Manager manager;
    auto* source = new DotSource(u"db");
    manager.add_source(SourceHandle(source));

    UriParts parts{{u"stale", 0}};
    manager.breakdown_uri(parts, u"DB:st|x.y..z", false);
    EXPECT_EQ(source->seen, StrUni(u"DB:st|x.y..z"));  // the whole value name
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2].name, StrUni(u"x.y..z"));
    EXPECT_EQ(parts[2].kind, 6u);

    manager.breakdown_uri(parts, u"db:st|x.y..z", true);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, StrUni(u"db"));
    EXPECT_EQ(parts[2].name, StrUni(u"x\\.y\\.\\.z"));

    manager.breakdown_uri(parts, u"other:st.tb", true);
    EXPECT_TRUE(parts.empty());
    manager.breakdown_uri(parts, u"db", false);   // a name without colon names the source
    EXPECT_EQ(parts.size(), 1u);
}

} // namespace
