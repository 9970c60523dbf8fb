// AppConfig: Strandview's settings, one XML file per server
// ("<work dir>sys\inifiles\<host>_<port>.xml", the server named by the
// login store's current login; a server without a file of its own is read
// from "<host>.xml", where an earlier version kept each host's): the main
// frame's placement and pane layout, the display switches, the
// neighbour-search dialog's placement, the chosen Pelgram router, the last
// log folder, and a tree of per-network and per-node values that the canvas
// and the node dialogs keep:
//
//   <strandview version="2.24.03 Beta" last-language="0">
//     <frame> <xpos>100</xpos> ... <router_selection>r1</router_selection> </frame>
//     <networks>
//       <network name="r1" origin-x="0" origin-y="0" scale-factor="1">
//         <node address="4"> <value name="is-locked">true</value> </node>
//       </network>
//     </networks>
//   </strandview>
//
// Loading is forgiving: a missing, cut-short or foreign file leaves what
// was not read at its earlier value (the defaults, or the previous server's
// after a switch) and marks the object changed so the next save writes a
// complete file; a file that opened but did not load completely is first
// kept as "<name>.bad" beside it, so nothing stored is lost. Files are
// written in one step, readable by their owner only. GUI thread only.
#pragma once

#include "foundation/int_types.h"
#include "foundation/login_manager.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <memory>
#include <optional>

namespace Strandview {

class AppConfig {
public:
    static constexpr const char* product_name = "strandview";
    static constexpr const char* product_version = "2.24";
    static constexpr const char* file_version = "2.24.03 Beta";

    // The product's working folder from the registry ("WorkDir"), ending
    // with a separator.
    static StrAsc registry_work_dir();

    // Reads the login store from its file, derives the file of its current
    // login, creates the folder and loads. Throws std::logic_error "No
    // logins available" for an empty store.
    AppConfig(const StrAsc& work_dir, Tev::SharedPtr<Tev::LoginManager> logins);
    // Saves when changed.
    virtual ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Never throws; see the top of this file. Why the last load stopped is
    // in load_error (empty: the whole file was read).
    void load();
    // False when the file could not be written (changed stays set).
    bool save();
    // After a log-on to another server: saves this server's file when
    // changed, then reads the file of the store's current login.
    void reload_for_current_server();
    // Whether the file is the store's current login's (false once a log-on
    // went to another server).
    bool is_current_server() const;

    // Stores the language of the texts now in use; true when it differs
    // from the last run's (the saved pane layout is then ignored once).
    bool update_last_language();

    void set_internal_layout(const StrAsc& layout);
    void set_show_pan_buttons(bool show);
    void set_show_nav_window(bool show);

    // Values of a node of the current network (the router selection):
    // the fallback (false, 0, 0.0) when no router is selected or nothing
    // readable is stored; the setters store nothing without a router.
    bool get_node_bool(uint2 address, const StrAsc& name, bool fallback = false);
    int4 get_node_int(uint2 address, const StrAsc& name, int4 fallback = 0);
    double get_node_double(uint2 address, const StrAsc& name);
    // The stored number; none when nothing readable is stored.
    std::optional<double> find_node_double(uint2 address, const StrAsc& name);
    void set_node_bool(bool value, uint2 address, const StrAsc& name);
    void set_node_int(int4 value, uint2 address, const StrAsc& name);
    void set_node_double(double value, uint2 address, const StrAsc& name);

    // A network's view: origin 0.0 and scale 1.0 unless stored; the setters
    // create the network unless its name is empty.
    double get_origin_x(const StrAsc& network);
    double get_origin_y(const StrAsc& network);
    double get_scale_factor(const StrAsc& network);
    // Whether the network's scale was ever saved.
    bool has_scale_factor(const StrAsc& network);
    void set_origin(double x, double y, const StrAsc& network);
    void set_scale_factor(double factor, const StrAsc& network);

    // Public: the frame and dialogs write them directly and set changed.
    Tev::SharedPtr<Tev::LoginManager> logins;
    bool show_metrics = true;
    bool sort_by_name = false;
    // Wider and taller than the maker's 725 x 475: this toolkit's controls
    // are larger, and the toolbar must show all of its controls.
    int4 width = 880;
    int4 height = 560;
    int4 x = 100;
    int4 y = 100;
    bool maximised = false;
    StrAsc router_selection;
    int4 search_x = 100;
    int4 search_y = 100;
    int4 search_width = 400;
    int4 search_height = 300;
    StrAsc last_log_dir;
    StrAsc work_dir;
    StrAsc file_name;
    // The host's file, read while the server has none of its own.
    StrAsc host_file_name;
    StrAsc internal_layout;
    bool show_pan_buttons = true;
    bool show_nav_window = true;
    bool changed = false;
    int4 last_language = 0;
    StrAsc server_name;
    Tev::SharedPtr<Tev::Xml::Element> networks;
    StrAsc load_error;

private:
    void derive_file_name();
    Tev::SharedPtr<Tev::Xml::Element> find_network(const StrAsc& name, bool create);
    Tev::SharedPtr<Tev::Xml::Element> find_value(uint2 address, const StrAsc& name, bool create);
    // The networks, nodes and values of the tree by their names, each
    // level indexed at its first look (a network's first layout stores
    // every node's place, which a walk of the nodes at each store made
    // quadratic); made again when networks is another tree.
    struct TreeIndex;
    std::unique_ptr<TreeIndex> index;
    TreeIndex& tree_index();
};

} // namespace Strandview
