#include "apps/strandview/core/app_config.h"

#include "apps/strandview/core/server_names.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/local_strings.h"
#include "foundation/number_format.h"
#include "foundation/config_file.h"
#include "foundation/registry_manager.h"
#include "foundation/trace.h"
#include "foundation/version_number.h"
#include "platform/files.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Strandview {

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;

namespace ConfigKey {
constexpr char16_t root[] = u"strandview";
constexpr char16_t version[] = u"version";
constexpr char16_t last_language[] = u"last-language";
constexpr char16_t frame[] = u"frame";
constexpr char16_t x[] = u"xpos";
constexpr char16_t y[] = u"ypos";
constexpr char16_t width[] = u"width";
constexpr char16_t height[] = u"height";
constexpr char16_t maximised[] = u"maximized";
constexpr char16_t layout[] = u"internal-layout";
constexpr char16_t pan_buttons[] = u"show-pan-btns";
constexpr char16_t nav_window[] = u"show-nav-window";
constexpr char16_t metrics[] = u"show_metrics";
constexpr char16_t sort[] = u"sort_by_name";
constexpr char16_t search_width[] = u"search_width";
constexpr char16_t search_height[] = u"search_height";
constexpr char16_t search_x[] = u"search_xpos";
constexpr char16_t search_y[] = u"search_ypos";
constexpr char16_t log_dir[] = u"last_log_file_dir";
constexpr char16_t router[] = u"router_selection";
constexpr char16_t networks[] = u"networks";
constexpr char16_t network[] = u"network";
constexpr char16_t node[] = u"node";
constexpr char16_t value[] = u"value";
constexpr char16_t name[] = u"name";
constexpr char16_t address[] = u"address";
constexpr char16_t origin_x[] = u"origin-x";
constexpr char16_t origin_y[] = u"origin-y";
constexpr char16_t scale[] = u"scale-factor";
} // namespace ConfigKey

// The first file version that holds the pane layout.
const Tev::VersionNumber first_layout_version("2.8.3");

SharedPtr<Element> new_element(const char16_t* name) { return SharedPtr<Element>(new Element(name)); }

void add_text(Element& parent, const char16_t* name, const StrAsc& value)
{
    parent.add_child(SharedPtr<Element>(new Element(name, StrUni(value, true))));
}

void add_int(Element& parent, const char16_t* name, int4 value) { parent.add_child(new_element(name))->set_cdata_int4(value); }

void add_flag(Element& parent, const char16_t* name, bool value) { parent.add_child(new_element(name))->set_cdata_bool(value); }

StrAsc text_of(Element& parent, const char16_t* name) { return parent.find_elem(name)->get_cdata().to_utf8(); }

// The children of parent named child_name by their attribute key, the
// first of each key (the first match counts, as a walk finds it).
template <class Entry>
void index_children(Element& parent, const char16_t* child_name, const char16_t* key,
                    std::unordered_map<std::string, Entry>& entries)
{
    const StrUni wanted(child_name);
    for (const SharedPtr<Element>& child : parent) {
        if (child->get_name() != wanted || !child->has_attr(key))
            continue;
        StrAsc value;
        child->get_attr_str(value, key);
        auto [entry, made] = entries.try_emplace(std::string(value.c_str(), value.length()));
        if (made)
            entry->second.element = child;
    }
}

// The entry of the key, its element appended to parent (named child_name,
// its attribute key the key) when missing and create is set; null when
// missing otherwise.
template <class Entry>
Entry* entry_of(Element& parent, const char16_t* child_name, const char16_t* key,
                std::unordered_map<std::string, Entry>& entries, const std::string& value, bool create)
{
    auto found = entries.find(value);
    if (found != entries.end())
        return &found->second;
    if (!create)
        return nullptr;
    SharedPtr<Element> child = parent.add_child(SharedPtr<Element>(new Element(child_name)));
    child->set_attr_str(StrAsc(value.c_str()), key);
    Entry& made = entries[value];
    made.element = child;
    return &made;
}

double attr_double(Element& element, const char16_t* name, double otherwise)
{
    if (!element.has_attr(name))
        return otherwise;
    try {
        return element.get_attr_double(name);
    } catch (const std::exception&) {
        return otherwise;
    }
}

void set_attr_double(Element& element, const char16_t* name, double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << value;
    element.set_attr_str(StrAsc(text.str().c_str()), name);
}

} // namespace

struct AppConfig::TreeIndex {
    struct Value {
        SharedPtr<Element> element;
    };
    struct Node {
        SharedPtr<Element> element;
        bool indexed = false;
        std::unordered_map<std::string, Value> values;
    };
    struct Network {
        SharedPtr<Element> element;
        bool indexed = false;
        std::unordered_map<std::string, Node> nodes;
    };
    // The tree indexed (not held: the configuration holds it).
    const Element* tree = nullptr;
    std::unordered_map<std::string, Network> networks;
};

AppConfig::TreeIndex& AppConfig::tree_index()
{
    if (!index)
        index = std::make_unique<TreeIndex>();
    if (index->tree != networks.get_rep()) {
        index->networks.clear();
        index->tree = networks.get_rep();
        if (networks.get_rep())
            index_children(*networks, ConfigKey::network, ConfigKey::name, index->networks);
    }
    return *index;
}

StrAsc AppConfig::registry_work_dir()
{
    Tev::Win32::RegistryManager registry(product_name, product_version);
    StrAsc dir;
    registry.read_work_dir(dir);
    return dir;
}

AppConfig::AppConfig(const StrAsc& work_folder, SharedPtr<Tev::LoginManager> store)
    : logins(store), work_dir(work_folder), networks(new_element(ConfigKey::networks))
{
    if (work_dir.length() == 0 || (work_dir.last() != '\\' && work_dir.last() != '/'))
        Tev::add_path_separator(work_dir);
    last_log_dir = work_dir;
    logins->load();
    derive_file_name();
    load();
}

AppConfig::~AppConfig()
{
    if (changed)
        save();
}

void AppConfig::derive_file_name()
{
    server_name = config_server_name(logins->get_server_address());
    StrAsc folder = work_dir;
    folder += "sys\\inifiles\\";
    file_name = folder;
    file_name += server_name;
    file_name += ".xml";
    host_file_name = folder;
    host_file_name += config_host_name(logins->get_server_address());
    host_file_name += ".xml";
    try {
        Tev::create_dir_path(folder);
    } catch (const std::exception& e) {
        // The load that follows says so.
        TEV_TRACE(config, "%s: %s", folder.c_str(), e.what());
    }
}

void AppConfig::load()
{
    router_selection.clear();
    internal_layout.clear();
    load_error.clear();
    std::string bytes;
    bool opened = false;
    SharedPtr<Element> root(new_element(u""));
    bool parsed = false;
    StrAsc read_from = file_name;
    try {
        if (!Tev::Platform::read_file(file_name.view(), bytes)) {
            // A server without a file of its own yet: what an earlier version
            // kept for its host, written to the server's own file next time.
            if (!Tev::Platform::read_file(host_file_name.view(), bytes))
                throw Tev::Win32::OsException("Unable to open INI file");
            read_from = host_file_name;
            changed = true;
        }
        opened = true;
        try {
            std::istringstream in(bytes);
            root->input(in);
        } catch (const std::exception&) {
            throw Tev::MsgExcept("Invalid INI file contents");
        }
        if (root->get_name() != StrUni(ConfigKey::root))
            throw Tev::MsgExcept("Invalid INI file contents");
        parsed = true;
        StrAsc version_text;
        if (root->has_attr(ConfigKey::version))
            root->get_attr_str(version_text, ConfigKey::version);
        Tev::VersionNumber version(version_text.c_str());
        SharedPtr<Element> frame = root->find_elem(ConfigKey::frame);
        x = frame->find_elem(ConfigKey::x)->get_cdata_int4();
        y = frame->find_elem(ConfigKey::y)->get_cdata_int4();
        width = frame->find_elem(ConfigKey::width)->get_cdata_int4();
        height = frame->find_elem(ConfigKey::height)->get_cdata_int4();
        maximised = frame->find_elem(ConfigKey::maximised)->get_cdata_bool();
        if (version >= first_layout_version)
            internal_layout = text_of(*frame, ConfigKey::layout);
        show_pan_buttons = frame->find_elem(ConfigKey::pan_buttons)->get_cdata_bool();
        show_nav_window = frame->find_elem(ConfigKey::nav_window)->get_cdata_bool();
        show_metrics = frame->find_elem(ConfigKey::metrics)->get_cdata_bool();
        sort_by_name = frame->find_elem(ConfigKey::sort)->get_cdata_bool();
        search_width = frame->find_elem(ConfigKey::search_width)->get_cdata_int4();
        search_height = frame->find_elem(ConfigKey::search_height)->get_cdata_int4();
        search_x = frame->find_elem(ConfigKey::search_x)->get_cdata_int4();
        search_y = frame->find_elem(ConfigKey::search_y)->get_cdata_int4();
        last_log_dir = text_of(*frame, ConfigKey::log_dir);
        router_selection = text_of(*frame, ConfigKey::router);
    } catch (const std::exception& e) {
        load_error = e.what();
        changed = true;
    }
    // The network tree and the language are read even when a frame value
    // was missing: they hold what the user placed and locked.
    if (parsed) {
        try {
            networks = root->find_elem(ConfigKey::networks, 0, true);
            if (root->has_attr(ConfigKey::last_language))
                last_language = root->get_attr_int4(ConfigKey::last_language);
        } catch (const std::exception& e) {
            if (load_error.length() == 0)
                load_error = e.what();
            changed = true;
        }
    }
    if (!networks.get_rep())
        networks = new_element(ConfigKey::networks);
    if (opened && load_error.length() != 0)
        Tev::ConfigFile::keep_unread(read_from, bytes, load_error.c_str());
}

bool AppConfig::save()
{
    std::ostringstream out;
    try {
        SharedPtr<Element> root(new_element(ConfigKey::root));
        root->set_attr_str(file_version, ConfigKey::version);
        SharedPtr<Element> frame = root->add_child(new_element(ConfigKey::frame));
        root->add_child(networks);
        add_int(*frame, ConfigKey::x, x);
        add_int(*frame, ConfigKey::y, y);
        add_int(*frame, ConfigKey::width, width);
        add_int(*frame, ConfigKey::height, height);
        add_flag(*frame, ConfigKey::maximised, maximised);
        add_text(*frame, ConfigKey::layout, internal_layout);
        add_flag(*frame, ConfigKey::pan_buttons, show_pan_buttons);
        add_flag(*frame, ConfigKey::nav_window, show_nav_window);
        add_flag(*frame, ConfigKey::metrics, show_metrics);
        add_flag(*frame, ConfigKey::sort, sort_by_name);
        add_int(*frame, ConfigKey::search_width, search_width);
        add_int(*frame, ConfigKey::search_height, search_height);
        add_int(*frame, ConfigKey::search_x, search_x);
        add_int(*frame, ConfigKey::search_y, search_y);
        add_text(*frame, ConfigKey::log_dir, last_log_dir);
        add_text(*frame, ConfigKey::router, router_selection);
        root->set_attr_int4(last_language, ConfigKey::last_language);
        root->output(out, true, 0, true, true);
    } catch (const std::exception& e) {
        TEV_TRACE(config, "%s not saved: %s", file_name.c_str(), e.what());
        changed = true;
        return false;
    }
    if (!Tev::ConfigFile::replace_private(file_name, out.str())) {
        TEV_TRACE(config, "%s could not be written", file_name.c_str());
        changed = true;
        return false;
    }
    changed = false;
    return true;
}

void AppConfig::reload_for_current_server()
{
    if (changed)
        save();
    derive_file_name();
    load();
}

bool AppConfig::is_current_server() const
{
    return !logins->logins.empty() && config_server_name(logins->get_server_address()) == server_name;
}

bool AppConfig::update_last_language()
{
    int4 current = int4(Tev::StringLoader::get_current_language());
    if (current == last_language)
        return false;
    last_language = current;
    changed = true;
    return true;
}

void AppConfig::set_internal_layout(const StrAsc& layout)
{
    internal_layout = layout;
    changed = true;
}

void AppConfig::set_show_pan_buttons(bool show)
{
    show_pan_buttons = show;
    changed = true;
}

void AppConfig::set_show_nav_window(bool show)
{
    show_nav_window = show;
    changed = true;
}

SharedPtr<Element> AppConfig::find_network(const StrAsc& name, bool create)
{
    TreeIndex& tree = tree_index();
    TreeIndex::Network* network = entry_of(*networks, ConfigKey::network, ConfigKey::name, tree.networks,
                                           std::string(name.c_str(), name.length()), create && name.length() != 0);
    return network ? network->element : SharedPtr<Element>();
}

SharedPtr<Element> AppConfig::find_value(uint2 address, const StrAsc& name, bool create)
{
    if (router_selection.length() == 0)
        return SharedPtr<Element>();
    TreeIndex& tree = tree_index();
    TreeIndex::Network* network =
        entry_of(*networks, ConfigKey::network, ConfigKey::name, tree.networks,
                 std::string(router_selection.c_str(), router_selection.length()), create);
    if (!network)
        return SharedPtr<Element>();
    if (!network->indexed) {
        index_children(*network->element, ConfigKey::node, ConfigKey::address, network->nodes);
        network->indexed = true;
    }
    TreeIndex::Node* node = entry_of(*network->element, ConfigKey::node, ConfigKey::address, network->nodes,
                                     std::to_string(address), create);
    if (!node)
        return SharedPtr<Element>();
    if (!node->indexed) {
        index_children(*node->element, ConfigKey::value, ConfigKey::name, node->values);
        node->indexed = true;
    }
    TreeIndex::Value* value = entry_of(*node->element, ConfigKey::value, ConfigKey::name, node->values,
                                       std::string(name.c_str(), name.length()), create);
    return value ? value->element : SharedPtr<Element>();
}

bool AppConfig::get_node_bool(uint2 address, const StrAsc& name, bool fallback)
{
    SharedPtr<Element> value = find_value(address, name, false);
    try {
        return value.get_rep() ? value->get_cdata_bool() : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

int4 AppConfig::get_node_int(uint2 address, const StrAsc& name, int4 fallback)
{
    SharedPtr<Element> value = find_value(address, name, false);
    try {
        return value.get_rep() ? value->get_cdata_int4() : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

double AppConfig::get_node_double(uint2 address, const StrAsc& name)
{
    return find_node_double(address, name).value_or(0.0);
}

std::optional<double> AppConfig::find_node_double(uint2 address, const StrAsc& name)
{
    SharedPtr<Element> value = find_value(address, name, false);
    if (!value.get_rep())
        return std::nullopt;
    try {
        return Tev::str_to_double(value->get_cdata().c_str(), std::locale::classic(), true);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AppConfig::set_node_bool(bool value, uint2 address, const StrAsc& name)
{
    if (SharedPtr<Element> element = find_value(address, name, true); element.get_rep()) {
        element->set_cdata_bool(value);
        changed = true;
    }
}

void AppConfig::set_node_int(int4 value, uint2 address, const StrAsc& name)
{
    if (SharedPtr<Element> element = find_value(address, name, true); element.get_rep()) {
        element->set_cdata_int4(value);
        changed = true;
    }
}

void AppConfig::set_node_double(double value, uint2 address, const StrAsc& name)
{
    if (SharedPtr<Element> element = find_value(address, name, true); element.get_rep()) {
        element->set_cdata_double(value);
        changed = true;
    }
}

double AppConfig::get_origin_x(const StrAsc& network)
{
    SharedPtr<Element> element = find_network(network, false);
    return element.get_rep() ? attr_double(*element, ConfigKey::origin_x, 0.0) : 0.0;
}

double AppConfig::get_origin_y(const StrAsc& network)
{
    SharedPtr<Element> element = find_network(network, false);
    return element.get_rep() ? attr_double(*element, ConfigKey::origin_y, 0.0) : 0.0;
}

double AppConfig::get_scale_factor(const StrAsc& network)
{
    SharedPtr<Element> element = find_network(network, false);
    return element.get_rep() ? attr_double(*element, ConfigKey::scale, 1.0) : 1.0;
}

bool AppConfig::has_scale_factor(const StrAsc& network)
{
    SharedPtr<Element> element = find_network(network, false);
    return element.get_rep() && element->has_attr(ConfigKey::scale);
}

void AppConfig::set_origin(double origin_x, double origin_y, const StrAsc& network)
{
    if (SharedPtr<Element> element = find_network(network, true); element.get_rep()) {
        set_attr_double(*element, ConfigKey::origin_x, origin_x);
        set_attr_double(*element, ConfigKey::origin_y, origin_y);
        changed = true;
    }
}

void AppConfig::set_scale_factor(double factor, const StrAsc& network)
{
    if (SharedPtr<Element> element = find_network(network, true); element.get_rep()) {
        set_attr_double(*element, ConfigKey::scale, factor);
        changed = true;
    }
}

} // namespace Strandview
