// The network-map comparison: tables of small server and planned maps with
// the change lists they give, the failures on input it cannot compare, and
// a property check on seeded random trees against a Python peer written
// from the change-list format alone, which also applies the lists: a server
// map brought to the plan that way compares empty on both sides.
#include "veyra/harvex/map_comparison.h"

#include "foundation/exceptions.h"
#include "veyra/harvex/network_map_xml.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Element = Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

namespace {

ElementHandle comparison_document(const std::string& text)
{
    std::istringstream in(text);
    return MapXml::read_document(in);
}

std::string comparison_text(const ElementHandle& root)
{
    std::ostringstream out;
    root->output(out, false);
    return out.str();
}

// A map from the rows' short form: the root's content.
ElementHandle comparison_map(const std::string& content)
{
    return comparison_document("<network-map>" + content + "</network-map>");
}

std::string changes_between(const std::string& server, const std::string& planned)
{
    return comparison_text(make_network_map_changes(comparison_map(server), comparison_map(planned)));
}

const std::string no_map_changes = "<network-map-changes />";

std::string expected_changes(const std::string& content)
{
    // In the form the list is written in, whatever the row's quotes and attribute order.
    return comparison_text(comparison_document("<network-map-changes>" + content + "</network-map-changes>"));
}

} // namespace

TEST(MapComparison, WhatEachDifferenceGives)
{
    struct Row {
        const char* what;
        std::string server;
        std::string planned;
        std::string expected;   // the change list's content
    } const rows[] = {
        {"identical maps, values and names differing only in letter case",
         "<custom-modem-types><custom-modem name='Dial' reset='ATZ' init='AT&amp;F'/></custom-modem-types>"
         "<settings><setting id='10'>Yes</setting></settings>"
         "<device name='North' type='1' indent='0' id='1'><device name='radio' type='3'><settings/></device>"
         "<settings><setting id='43'>Abc</setting></settings></device>",
         "<custom-modem-types><custom-modem name='DIAL' reset='atz' init='at&amp;f'/></custom-modem-types>"
         "<settings><setting id='10'>yes</setting></settings>"
         "<device name='north' type='1'><device name='RADIO' type='3'><settings/></device>"
         "<settings><setting id='43'>aBC</setting></settings></device>",
         ""},
        {"a server without its own settings takes every planned one, first",
         "<custom-modem-types/><device name='a' type='1'><settings/></device>",
         "<device name='a' type='1'><settings><setting id='43'>x</setting></settings></device>"
         "<settings><setting id='10'>1</setting><other id='11'>2</other></settings>",
         "<set-harvex-settings><setting id='10'>1</setting><setting id='11'>2</setting></set-harvex-settings>"
         "<set-device-settings device-name='a'><setting id='43'>x</setting></set-device-settings>"},
        {"a server setting the server lacks is not sent; a device setting it lacks is",
         "<settings><setting id='10'>1</setting></settings><device name='a' type='1'><settings/></device>",
         "<settings><setting id='10'>2</setting><setting id='12'>3</setting></settings>"
         "<device name='a' type='1'><settings><setting id='43'>x</setting></settings></device>",
         "<set-harvex-settings><setting id='10'>2</setting></set-harvex-settings>"
         "<set-device-settings device-name='a'><setting id='43'>x</setting></set-device-settings>"},
        {"a longer or shorter value is a change",
         "<device name='a' type='1'><settings><setting id='43'>ab</setting><setting id='48'>ab</setting>"
         "</settings></device>",
         "<device name='a' type='1'><settings><setting id='43'>abc</setting><setting id='48'>a</setting>"
         "</settings></device>",
         "<set-device-settings device-name='a'><setting id='43'>abc</setting><setting id='48'>a</setting>"
         "</set-device-settings>"},
        {"a password changed only in letter case is sent",
         "<settings><setting id='68'>Secret</setting></settings>"
         "<device name='a' type='1'><settings><setting id='6'>Secret</setting><setting id='43'>Plain</setting>"
         "</settings></device>",
         "<settings><setting id='68'>secret</setting></settings>"
         "<device name='a' type='1'><settings><setting id='6'>secret</setting><setting id='43'>plain</setting>"
         "</settings></device>",
         "<set-harvex-settings><setting id='68'>secret</setting></set-harvex-settings>"
         "<set-device-settings device-name='a'><setting id='6'>secret</setting></set-device-settings>"},
        {"a new device under a new parent: the parent, its settings, then the child after the parent's level",
         "<device name='top' type='1'><settings/></device>",
         "<device name='top' type='1'><device name='mid' type='2'><device name='leaf' type='3'><settings/></device>"
         "<settings><setting id='43'>m</setting></settings></device><settings/></device>"
         "<device name='new' type='4'><device name='kid' type='5'><settings/></device><settings/></device>",
         "<add-device device-name='new' device-type='4' anchor='' anchor-type='2'/>"
         "<add-device device-name='mid' device-type='2' anchor='top' anchor-type='1'/>"
         "<set-device-settings device-name='mid'><setting id='43'>m</setting></set-device-settings>"
         "<add-device device-name='kid' device-type='5' anchor='new' anchor-type='1'/>"
         "<add-device device-name='leaf' device-type='3' anchor='mid' anchor-type='1'/>"},
        {"a device under another parent moves as a child; at the top of the plan it stays",
         "<device name='a' type='1'><device name='b' type='2'><device name='c' type='3'><settings/></device>"
         "<settings/></device><settings/></device><device name='d' type='4'><settings/></device>",
         "<device name='d' type='4'><device name='c' type='3'><settings/></device><settings/></device>"
         "<device name='b' type='2'><settings/></device>",
         "<move-branch device-name='c' anchor='d' anchor-type='1'/>"},
        {"what the plan lacks never appears",
         "<custom-modem-types><custom-modem name='Old' reset='a' init='b'/></custom-modem-types>"
         "<device name='a' type='1'><device name='gone' type='2'><settings/></device><settings/></device>",
         "<custom-modem-types/><device name='a' type='1'><settings/></device>", ""},
        {"modem types: new, changed reset or init, and unchanged",
         "<custom-modem-types><custom-modem name='Same' reset='r' init='i'/>"
         "<custom-modem name='Reset' reset='r' init='i'/><custom-modem name='Init' reset='r' init='i'/>"
         "</custom-modem-types>",
         "<custom-modem-types><custom-modem name='Same' reset='r' init='i'/>"
         "<custom-modem name='Reset' reset='r2' init='i'/><anything name='Init' reset='r' init='i2'/>"
         "<custom-modem name='New' reset='' init=''/></custom-modem-types>",
         "<change-modem-type name='Reset' reset='r2' init='i'/><change-modem-type name='Init' reset='r' init='i2'/>"
         "<add-modem-type name='New' reset='' init=''/>"},
        {"a server map without modem types takes every planned one as new", "",
         "<custom-modem-types><custom-modem name='M' reset='r' init='i'/></custom-modem-types>",
         "<add-modem-type name='M' reset='r' init='i'/>"},
        {"a planned map without modem types has none to give",
         "<custom-modem-types><custom-modem name='M' reset='r' init='i'/></custom-modem-types>", "", ""},
        {"a server device's settings out of order and an id twice: the first of an id is compared",
         "<device name='a' type='1'><settings><setting id='48'>p</setting><setting id='43'>x</setting>"
         "<setting id='43'>y</setting></settings></device>",
         "<device name='a' type='1'><settings><setting id='43'>y</setting><setting id='48'>P</setting></settings>"
         "</device>",
         "<set-device-settings device-name='a'><setting id='43'>y</setting></set-device-settings>"},
        {"a server device's anchor is its parent's name, whatever that parent is",
         "<group name='g'><device name='a' type='1'><settings/></device></group><device name='g' type='3'><settings/>"
         "</device>",
         "<device name='g' type='3'><device name='a' type='1'><settings/></device><settings/></device>", ""},
        {"a value the server shows in its own form is the value planned; another value, or one the setting "
         "refuses or the server holds in another form, is sent",
         "<settings><setting id='10'>5</setting></settings>"
         "<device name='a' type='1'><settings><setting id='80'>1</setting><setting id='72'>0</setting>"
         "<setting id='5'>0 {19900101 00:00:00.000} 300000 120000 3 300000</setting><setting id='51'>1</setting><setting id='56'>1</setting>"
         "<setting id='57'>true</setting><setting id='43'>x</setting></settings></device>",
         "<settings><setting id='10'>05</setting></settings>"
         "<device name='a' type='1'><settings><setting id='80'>true</setting><setting id='72'>FALSE</setting>"
         "<setting id='5'>false 19900101 300000 120000 3 300000</setting><setting id='51'>false</setting>"
         "<setting id='56'>maybe</setting><setting id='57'>1</setting><setting id='43'>y</setting></settings>"
         "</device>",
         "<set-device-settings device-name='a'><setting id='51'>false</setting><setting id='56'>maybe</setting>"
         "<setting id='57'>1</setting><setting id='43'>y</setting></set-device-settings>"},
        {"the server's device is found below its first branches, by the search's order",
         "<device name='x' type='1'><device name='y' type='2'><settings/></device><settings/></device>",
         "<device name='x' type='1'><settings/></device><device name='Y' type='2'><settings/></device>", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(changes_between(row.server, row.planned), expected_changes(row.expected)) << row.what;
}

TEST(MapComparison, InputItCannotCompare)
{
    auto failure = [](const std::string& server, const std::string& planned) {
        try {
            make_network_map_changes(comparison_map(server), comparison_map(planned));
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    struct Row {
        const char* what;
        std::string server;
        std::string planned;
        std::string text;
    } const rows[] = {
        {"a type mismatch", "<device name='Logger1' type='6'><settings/></device>",
         "<device name='logger1' type='7'><settings/></device>",
         "The type of device logger1, 7, is not the same as the type of Logger1, 6"},
        {"a planned device without settings", "", "<device name='a' type='1'/>", "Specified element does not exist"},
        {"a server device without settings", "<device name='a' type='1'/>",
         "<device name='a' type='1'><settings/></device>", "Specified element does not exist"},
        {"a planned device without a type", "", "<device name='a'><settings/></device>",
         "no exception"},   // a new device's type is copied as it stands
        {"a matched device without a type", "<device name='a' type='1'><settings/></device>",
         "<device name='a'><settings/></device>", "Failed to get attribute \"type\" from element \"device\""},
        {"a setting without an id", "", "<settings><setting>1</setting></settings>",
         "Failed to get attribute \"id\" from element \"setting\""},
        {"a setting id that is no number", "", "<device name='a' type='1'><settings><setting id='x'/></settings>"
                                               "</device>",
         "Failed to get attribute \"id\" from element \"setting\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failure(row.server, row.planned), row.text) << row.what;
    // The input stays as it was: nothing read is added to it.
    ElementHandle planned = comparison_map("<device name='a'><settings/></device>");
    EXPECT_THROW(make_network_map_changes(comparison_map("<device name='a' type='1'><settings/></device>"), planned),
                 Tev::MsgExcept);
    EXPECT_FALSE((*planned->begin())->has_attr(u"type"));
    EXPECT_THROW(make_network_map_changes(ElementHandle(), comparison_map("")), Tev::SharedPtrException<Element>);
    // An empty element anywhere in the server's map, which is read on a
    // thread of its own: the error reaches the caller.
    ElementHandle server = comparison_map("<device name='a' type='1'><settings/></device>");
    *(*server->begin())->begin() = ElementHandle();
    EXPECT_THROW(make_network_map_changes(server, comparison_map("")), Tev::SharedPtrException<Element>);
    EXPECT_THROW(make_network_map_changes(comparison_map(""), ElementHandle()), Tev::SharedPtrException<Element>);
}

namespace {

std::string changes_peer_script() { return std::string(TEV_TEST_DIR) + "/peers/map_changes_peer.py"; }

void write_map_file(const std::string& path, const ElementHandle& root)
{
    std::ofstream out(path, std::ios::binary);
    MapXml::write_document(out, *root);
}

ElementHandle read_map_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return MapXml::read_document(in);
}

// Runs the peer; its standard output.
std::string run_changes_peer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{Tev::Testing::python_program(), changes_peer_script()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto result = Tev::Testing::run_process(argv);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

// Seeded random maps: a server tree, and a plan that keeps most of its
// devices (some at the top, some under their own parents, some moved under
// another root or under a new device, some with other values), leaves
// others out and adds new ones; all names unique. Moves only ever go under
// a device that cannot be inside the moved branch, as a real plan's would
// (a server refuses the others).
class RandomMapPair {
public:
    explicit RandomMapPair(unsigned seed) : random(seed) {}

    void build(ElementHandle& server, ElementHandle& planned)
    {
        server = ElementHandle(new Element(MapXml::network_map));
        planned = ElementHandle(new Element(MapXml::network_map));
        MapXml::append_element(*server, MapXml::custom_modem_types);
        struct Held {
            std::string name;
            uint4 type;
            int parent;   // index in held, -1 at the top
        };
        std::vector<Held> held;
        std::vector<Element*> server_devices;
        int const count = pick(0, 25);
        for (int i = 0; i < count; ++i) {
            int const parent = held.empty() || pick(0, 3) == 0 ? -1 : pick(0, int(held.size()) - 1);
            Held device{"dev" + std::to_string(i), uint4(pick(1, 9)), parent};
            Element& under = parent < 0 ? *server : *server_devices[std::size_t(parent)];
            server_devices.push_back(add_device(under, device.name, device.type));
            held.push_back(device);
        }
        if (pick(0, 1) == 1) {
            ElementHandle settings = MapXml::append_element(*server, MapXml::settings);
            add_setting(*settings, 10, "a");
            add_setting(*settings, 12, "b");
        }

        // The plan: the server's roots stay at the top, where nothing moves
        // them; new devices hang from the top, a root or each other.
        std::vector<Element*> roots{planned.get_rep()};
        std::vector<Element*> placed(held.size(), nullptr);
        for (std::size_t i = 0; i < held.size(); ++i)
            if (held[i].parent < 0 && pick(0, 4) != 0) {
                placed[i] = add_device(*planned, held[i].name, held[i].type);
                roots.push_back(placed[i]);
            }
        std::vector<Element*> fresh;
        int const new_count = pick(0, 8);
        for (int i = 0; i < new_count; ++i) {
            Element* parent = !fresh.empty() && pick(0, 2) == 0 ? fresh[std::size_t(pick(0, int(fresh.size()) - 1))]
                                                                 : roots[std::size_t(pick(0, int(roots.size()) - 1))];
            fresh.push_back(add_device(*parent, (pick(0, 1) ? "NEW" : "new") + std::to_string(i), uint4(pick(1, 9))));
        }
        // The others in the server's order, so a parent kept in place is
        // placed before its children.
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i].parent < 0 || pick(0, 4) == 0)
                continue;
            Element* parent = planned.get_rep();
            int const where = pick(0, 3);
            Element* own = placed[std::size_t(held[i].parent)];
            if (where == 1 && own != nullptr)
                parent = own;
            else if (where == 2)
                parent = roots[std::size_t(pick(0, int(roots.size()) - 1))];
            else if (where == 3 && !fresh.empty())
                parent = fresh[std::size_t(pick(0, int(fresh.size()) - 1))];
            placed[i] = add_device(*parent, held[i].name, held[i].type);
        }
        if (pick(0, 1) == 1) {
            ElementHandle settings = MapXml::append_element(*planned, MapXml::settings);
            add_setting(*settings, 10, pick(0, 1) ? "a" : "z");
            add_setting(*settings, 11, "c");
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    Element* add_device(Element& parent, const std::string& name, uint4 type)
    {
        ElementHandle device = MapXml::append_element(parent, MapXml::device);
        device->get_attr_str(MapXml::name) = Tev::StrUni(name.c_str(), true);
        device->set_attr_uint4(type, MapXml::type);
        // The settings element goes after any children the device gets;
        // readers find it by name.
        ElementHandle settings = MapXml::append_element(*device, MapXml::settings);
        for (uint4 id : {43u, 48u})
            if (pick(0, 2) != 0)
                add_setting(*settings, id, pick(0, 1) ? "v" : "w");
        return device.get_rep();
    }

    static void add_setting(Element& settings, uint4 id, const char* value)
    {
        ElementHandle setting = MapXml::append_element(settings, MapXml::setting);
        setting->set_attr_uint4(id, MapXml::id);
        setting->set_cdata(Tev::StrUni(value, true));
    }

    std::mt19937 random;
};

} // namespace

TEST(MapComparison, RandomTreesAgreeWithThePeerAndApplyToNothingLeft)
{
    Tev::Testing::TempDir dir;
    auto path = [&](const char* kind, unsigned n) { return dir.str() + "/" + kind + "-" + std::to_string(n) + ".xml"; };
    unsigned const seeds = 40;
    std::vector<ElementHandle> planned_maps;
    std::vector<ElementHandle> lists;
    for (unsigned n = 0; n < seeds; ++n) {
        RandomMapPair maps(n + 1);
        ElementHandle server;
        ElementHandle planned;
        maps.build(server, planned);
        lists.push_back(make_network_map_changes(server, planned));
        planned_maps.push_back(planned);
        write_map_file(path("server", n), server);
        write_map_file(path("planned", n), planned);
        write_map_file(path("changes", n), lists.back());
    }
    // One run of the peer for every seed: it compares each pair itself,
    // applies our list to the server's map and compares the result again.
    run_changes_peer({"batch", dir.str(), std::to_string(seeds)});
    for (unsigned n = 0; n < seeds; ++n) {
        SCOPED_TRACE("seed " + std::to_string(n + 1));
        EXPECT_EQ(comparison_text(read_map_file(path("peer", n))), comparison_text(lists[n]));
        ElementHandle applied = read_map_file(path("applied", n));
        EXPECT_EQ(comparison_text(make_network_map_changes(applied, planned_maps[n])), no_map_changes);
        EXPECT_EQ(comparison_text(read_map_file(path("again", n))), no_map_changes);
    }
}

namespace {

// Every element of that name in the tree, in document order.
void collect_named(Element& top, const Tev::StrUni& name, std::vector<Element*>& found)
{
    for (const ElementHandle& child : top) {
        if (child->get_name().compare(name, false) == 0)
            found.push_back(child.get_rep());
        collect_named(*child, name, found);
    }
}

// The attribute rewritten in a form only the attribute reader reads as the
// same number (leading blanks, or zeros past nine digits).
void rewrite_numbers(Element& top, const Tev::StrUni& element_name, const Tev::StrUni& attribute, const char16_t* prefix)
{
    std::vector<Element*> found;
    collect_named(top, element_name, found);
    for (Element* element : found) {
        Tev::StrUni& value = element->get_attr_str(attribute);
        Tev::StrUni written(prefix);
        written.append(value);
        value = written;
    }
}

} // namespace

// Maps in the plain form the maps are written in are compared from a flat
// reading of both trees; anything else from the elements, with the
// attribute reader's rules. Both readings give the same list: the random
// maps compared as written, and again with their numbers in forms only the
// reader takes (each side in turn and both), give one list.
TEST(MapComparison, NumbersOnlyTheReaderReadsGiveTheSameList)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int odd_side = 1; odd_side <= 3; ++odd_side) {
            ElementHandle server;
            ElementHandle planned;
            RandomMapPair(seed).build(server, planned);
            std::string const plain = comparison_text(make_network_map_changes(server, planned));
            if (odd_side & 1) {
                rewrite_numbers(*server, MapXml::device, MapXml::type, u"0000000000");
                rewrite_numbers(*server, MapXml::setting, MapXml::id, u" ");
            }
            if (odd_side & 2)
                rewrite_numbers(*planned, MapXml::setting, MapXml::id, u" ");
            EXPECT_EQ(comparison_text(make_network_map_changes(server, planned)), plain) << "side " << odd_side;
        }
    }
}

namespace {

// A long pair of maps: a root every 40 devices, each other device under an
// earlier one of its root's branch; in the plan every seventh device moved
// under the next root, every fifth with another value and every ninth new.
void build_long_pair(int count, ElementHandle& server, ElementHandle& planned)
{
    server = ElementHandle(new Element(MapXml::network_map));
    planned = ElementHandle(new Element(MapXml::network_map));
    std::vector<Element*> held(std::size_t(count), nullptr);
    std::vector<Element*> placed(std::size_t(count), nullptr);
    auto add = [](Element& under, int n, const char* value) {
        ElementHandle device = MapXml::append_element(under, MapXml::device);
        device->get_attr_str(MapXml::name) = Tev::StrUni(("dev" + std::to_string(n)).c_str(), true);
        device->set_attr_uint4(uint4(1 + n % 5), MapXml::type);
        ElementHandle settings = MapXml::append_element(*device, MapXml::settings);
        for (uint4 id : {43u, 48u}) {
            ElementHandle setting = MapXml::append_element(*settings, MapXml::setting);
            setting->set_attr_uint4(id, MapXml::id);
            setting->set_cdata(Tev::StrUni(id == 43 ? value : "x", true));
        }
        return device.get_rep();
    };
    for (int n = 0; n < count; ++n) {
        bool const root = n % 40 == 0;
        int const parent = root ? -1 : n - 1 - (n * 7) % (n % 40);
        if (n % 9 != 4 || root)
            held[std::size_t(n)] = add(parent < 0 || held[std::size_t(parent)] == nullptr ? *server : *held[std::size_t(parent)],
                                       n, "a");
        Element* under = parent < 0 ? planned.get_rep() : placed[std::size_t(parent)];
        if (n % 7 == 3 && !root && n + 40 < count)
            under = nullptr;   // placed under the next root below
        placed[std::size_t(n)] = under == nullptr ? nullptr : add(*under, n, n % 5 == 2 ? "b" : "a");
    }
    // The moved ones, under the root that follows their own.
    for (int n = 0; n < count; ++n)
        if (placed[std::size_t(n)] == nullptr)
            placed[std::size_t(n)] = add(*placed[std::size_t((n / 40 + 1) * 40)], n, "a");
}

} // namespace

// A long plan is compared in two halves at once; the list is the one its
// elements' reading gives (one half after the other), and an error in the
// first half is the error, before one in the second.
TEST(MapComparison, ALongPlanComparedInHalvesGivesOneList)
{
    ElementHandle server;
    ElementHandle planned;
    build_long_pair(3000, server, planned);
    ElementHandle const list = make_network_map_changes(server, planned);
    std::set<std::string> kinds;
    for (const ElementHandle& change : *list)
        kinds.insert(change->get_name().to_utf8().c_str());
    EXPECT_EQ(kinds, (std::set<std::string>{"add-device", "move-branch", "set-device-settings"}));
    std::string const flat = comparison_text(list);
    rewrite_numbers(*planned, MapXml::setting, MapXml::id, u" ");
    EXPECT_EQ(comparison_text(make_network_map_changes(server, planned)), flat);

    // The planned devices the server also has, in the comparison's order.
    std::vector<int> order;
    std::vector<Element*> queue{planned.get_rep()};
    for (std::size_t at = 0; at < queue.size(); ++at)
        for (const ElementHandle& child : *queue[at])
            if (child->get_name() == MapXml::device) {
                queue.push_back(child.get_rep());
                int const n = std::stoi(child->get_attr_str(MapXml::name).to_utf8().c_str() + 3);
                if (n % 9 != 4 || n % 40 == 0)
                    order.push_back(n);
            }
    ASSERT_GT(order.size(), 2000u);
    auto failure = [&](std::initializer_list<int> retyped) {
        build_long_pair(3000, server, planned);
        std::vector<Element*> devices;
        collect_named(*planned, MapXml::device, devices);
        for (int n : retyped)
            for (Element* device : devices)
                if (device->get_attr_str(MapXml::name) == Tev::StrUni(("dev" + std::to_string(n)).c_str(), true))
                    device->set_attr_uint4(9, MapXml::type);
        try {
            make_network_map_changes(server, planned);
        } catch (const Tev::MsgExcept& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    auto mismatch = [](int n) {
        std::string const name = "dev" + std::to_string(n);
        return "The type of device " + name + ", 9, is not the same as the type of " + name + ", " +
               std::to_string(1 + n % 5);
    };
    EXPECT_EQ(failure({order.back(), order.front()}), mismatch(order.front()));
    EXPECT_EQ(failure({order.back()}), mismatch(order.back()));
}
