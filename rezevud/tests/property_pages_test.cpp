// The properties dialog's rules over pages without windows: fake owners with
// fake pages, and the plan's own owners for what they offer.
#include "rezevud/framework/property_pages.h"

#include "rezevud/framework/property_owner.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

class FakeOwner;

// A page editing an owner's "value"; what it saves is what a user typed.
class FakePage : public PageHost {
public:
    FakePage(FakeOwner* owner, StrAsc title) : owner(owner), title(std::move(title)) {}

    void load_properties(Xml::Element& element) override
    {
        value = element.get_attr_int4(u"value");
        loaded = true;
    }
    void save_properties(Xml::Element& element) override { element.set_attr_int4(value, u"value"); }
    bool validate(std::vector<StrAsc>& errors) override
    {
        if (value >= 0)
            return true;
        errors.push_back("negative");
        return false;
    }
    bool assigns_pelgram_address(uint2 address) const override { return address == pelgram_address; }
    PropertyOwnerBase* get_owner() const override;
    const StrAsc& get_title() const override { return title; }

    FakeOwner* owner;
    StrAsc title;
    int4 value = 0;
    uint2 pelgram_address = 0;
    bool loaded = false;
};

// Owns its pages (a dialog's window tree would); fails to read a value of
// fail_on when asked.
class FakeOwner : public PropertyOwnerBase {
public:
    explicit FakeOwner(int4 value, int pages = 1) : value(value), page_count(pages) {}

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override { element.set_attr_int4(value, u"value"); }
    void read_properties(Xml::Element& element) override
    {
        const int4 taken = element.get_attr_int4(u"value");
        if (taken == fail_on)
            throw std::runtime_error("the owner refuses " + std::to_string(taken));
        value = taken;
        ++reads;
    }
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow*, PageDialog*) override
    {
        for (int i = 0; i < page_count; ++i) {
            made.push_back(std::make_unique<FakePage>(this, StrAsc(("Page <" + std::to_string(i) + ">").c_str())));
            pages.push_back(made.back().get());
        }
    }

    int4 value;
    int page_count;
    int4 fail_on = -1000;
    int reads = 0;
    std::vector<std::unique_ptr<FakePage>> made;
};

PropertyOwnerBase* FakePage::get_owner() const { return owner; }

FakePage& page(PageHost* host) { return *static_cast<FakePage*>(host); }

// What the dialog does on opening: the owners' pages, each loaded from its
// owner's snapshot.
PageHosts opened(std::vector<PropertyOwnerBase*> owners)
{
    PageHosts pages = make_owner_pages(owners, nullptr, nullptr);
    for (PageHost* host : pages) {
        Xml::Element element(StrUni(u"properties"));
        host->get_owner()->write_properties(element);
        host->load_properties(element);
    }
    return pages;
}

TEST(PropertyPages, AnOwnerListedTwiceGivesItsPagesOnceInTheOrderOfFirstOccurrence)
{
    FakeOwner a(1), b(2, 2), c(3);
    std::vector<PropertyOwnerBase*> owners{&a, &b, &a, &c, &b};
    PageHosts pages = make_owner_pages(owners, nullptr, nullptr);
    EXPECT_EQ(owners, (std::vector<PropertyOwnerBase*>{&a, &b, &c}));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0]->get_owner(), &a);
    EXPECT_EQ(pages[1]->get_owner(), &b);
    EXPECT_EQ(pages[2]->get_owner(), &b);
    EXPECT_EQ(pages[3]->get_owner(), &c);
}

TEST(PropertyPages, AnApplyRecordsOnlyThePagesThatChangeTheirOwner)
{
    FakeOwner a(1), b(2), c(3);
    PageHosts pages = opened({&a, &b, &c});
    EXPECT_TRUE(collect_changes(pages).empty()) << "no change, no step";

    page(pages[0]).value = 10;
    page(pages[2]).value = 30;
    PropertyChanges changes = collect_changes(pages);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].owner, &a);
    EXPECT_EQ(changes[1].owner, &c);
    EXPECT_EQ(changes[0].snapshot->get_name(), StrUni(u"properties"));
    EXPECT_EQ(changes[0].snapshot->find_elem(u"before")->get_attr_int4(u"value"), 1);
    EXPECT_EQ(changes[0].snapshot->find_elem(u"after")->get_attr_int4(u"value"), 10);
    EXPECT_EQ(a.reads + b.reads + c.reads, 0) << "finding the changes writes nothing";

    apply_changes(changes, true);
    EXPECT_EQ(a.value, 10);
    EXPECT_EQ(c.value, 30);
    EXPECT_EQ(b.reads, 0);
    apply_changes(changes, false);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(c.value, 3);
}

TEST(PropertyPages, ApplyingDirectlyHandsEveryPageToItsOwner)
{
    FakeOwner a(1), b(2);
    PageHosts pages = opened({&a, &b});
    page(pages[1]).value = 20;
    apply_directly(pages);
    EXPECT_EQ(a.reads, 1) << "unchanged pages are stored too";
    EXPECT_EQ(b.reads, 1);
    EXPECT_EQ(b.value, 20);
}

TEST(PropertyPages, AFailedStepPutsTheOwnersBackAndReportsTheOwnersText)
{
    FakeOwner a(1), b(2);
    PageHosts pages = opened({&a, &b});
    page(pages[0]).value = 10;
    page(pages[1]).value = 20;
    PropertyChanges changes = collect_changes(pages);
    b.fail_on = 20;
    try {
        apply_changes(changes, true);
        FAIL() << "the step went through";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the owner refuses 20");
    }
    EXPECT_EQ(a.value, 1) << "the first owner got its values back";
    EXPECT_EQ(b.value, 2);

    // A snapshot without "after" (or "before") fails the step.
    b.fail_on = -1000;
    changes[1].snapshot->erase_child(changes[1].snapshot->find_child(u"after"));
    try {
        apply_changes(changes, true);
        FAIL() << "the step went through";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Specified element does not exist");
    }
    EXPECT_EQ(a.value, 1);
}

TEST(PropertyPages, TwoPagesGivingOneAddressBothReportIt)
{
    FakeOwner a(1), b(2), c(3);
    std::vector<PropertyOwnerBase*> owners{&a, &b, &c};
    PageHosts pages = make_owner_pages(owners, nullptr, nullptr);
    page(pages[0]).pelgram_address = 7;
    page(pages[1]).pelgram_address = 7;
    page(pages[2]).pelgram_address = 8;
    EXPECT_TRUE(pages_assign_address(pages, 7, pages[0]));
    EXPECT_TRUE(pages_assign_address(pages, 7, pages[1]));
    EXPECT_FALSE(pages_assign_address(pages, 8, pages[2])) << "a page's own address is not another's";
    EXPECT_FALSE(pages_assign_address(pages, 9, nullptr));
}

TEST(PropertyPages, TheHelpPaneListsEachErrorAfterItsEscapedTitleAboveTheHelp)
{
    FakeOwner a(1), b(2);
    std::vector<PropertyOwnerBase*> owners{&a, &b};
    PageHosts pages = make_owner_pages(owners, nullptr, nullptr);
    std::vector<PageError> errors;
    EXPECT_TRUE(validate_pages(pages, errors));
    EXPECT_STREQ(help_pane_text(errors, "<p>help</p>").c_str(), "<p>help</p>");

    page(pages[1]).value = -1;
    EXPECT_FALSE(validate_pages(pages, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_STREQ(help_pane_text(errors, "<p>help</p>").c_str(),
                 "<font color=\"red\"><hr>\nPage &lt;0&gt;: negative<br>\n<hr></font><br>\n<p>help</p>");
}

TEST(PropertyPages, WithoutRegisteredMakersThePlansOwnersMakeNoPage)
{
    clear_page_makers();
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type});
    std::vector<PropertyOwnerBase*> owners{station.get(), &device_at(*station, 0)};
    EXPECT_TRUE(make_owner_pages(owners, nullptr, nullptr).empty());

    // With makers each owner asks for its kind, titled as it says.
    std::vector<std::pair<PageKind, std::string>> asked;
    for (PageKind kind : {PageKind::station_notes, PageKind::pelgram})
        register_page_maker(kind, [&asked](const PageRequest& request) -> PageHost* {
            asked.emplace_back(request.kind, request.title.c_str());
            return nullptr;
        });
    device_at(*station, 0).set_name("Logger <1>");
    make_owner_pages(owners, nullptr, nullptr);
    clear_page_makers();
    EXPECT_EQ(asked, (std::vector<std::pair<PageKind, std::string>>{{PageKind::station_notes, "Station Notes"},
                                                                     {PageKind::pelgram, "Logger <1>"}}));
}

TEST(PropertyPages, ADevicesOwnerCountIncludesTheActivitiesItIsSourceOf)
{
    Model model;
    auto a = add_test_station(model, {activity_logger_type});
    auto b = add_test_station(model, {activity_logger_type});
    TestDevice& source = device_at(*a, 0);
    const uint4 alone = source.count_property_owners();
    model.add_activity(source.create_activity(device_at(*b, 0), test_activity_kind));
    model.add_activity(source.create_activity(device_at(*b, 0), test_activity_kind));
    std::vector<PropertyOwnerBase*> owners;
    source.get_property_owners(owners);
    EXPECT_EQ(source.count_property_owners(), alone + 2);
    EXPECT_EQ(source.count_property_owners(), owners.size());
    EXPECT_EQ(device_at(*b, 0).count_property_owners(), alone) << "the target's count is its own";
}

} // namespace
