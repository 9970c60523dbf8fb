// Setwell's configuration: the working folder (shared with the graph
// viewer's registry product "strandview" 1.0), the hand-off file and
// "setwell.xml" in its "sys/inifiles" folder, and for every server and
// station ever opened the placement of its session dialog. The file is read
// when the object is built and written when it goes, only when something
// changed; neither ever reports a failure (Setwell then starts with no
// remembered placements).
//
//   <setwell>
//     <session name="KEY" width="W" height="H" pos-x="X" pos-y="Y"
//              maximised="false" sash-pos="S"/>
//   </setwell>
#pragma once

#include "apps/setwell/core/session.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <functional>
#include <map>
#include <vector>

namespace Setwell {

namespace AppConfigHelpers {

// -1 means "not known".
struct SessionParams {
    int4 width = -1;
    int4 height = -1;
    int4 x = -1;
    int4 y = -1;
    bool maximised = false;
    int4 sash_pos = -1;
};

} // namespace AppConfigHelpers

class AppConfig {
public:
    using SessionParams = AppConfigHelpers::SessionParams;
    using ParamsHandle = Tev::SharedPtr<SessionParams>;
    static constexpr const char* product_name = "strandview";
    static constexpr const char* product_version = "1.0";

    // The working folder the registry names for the product, or its default.
    static StrAsc registry_work_dir();

    // Builds the paths under the working folder, creates the configuration
    // folder and reads the file; never throws.
    explicit AppConfig(const StrAsc& work_folder);
    virtual ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    const StrAsc& get_sessions_file() const { return sessions_file; }
    const StrAsc& get_work_dir() const { return work_dir; }
    const StrAsc& get_config_file() const { return config_file; }
    bool is_changed() const { return changed; }

    ParamsHandle find_session_params(const StrAsc& key) const;
    // Sets the placement (not the sash) of the key's entry, made when missing.
    void set_session_params(int4 x, int4 y, int4 width, int4 height, bool maximised, const StrAsc& key);
    // The editor's splitter position of the key's entry, made when missing.
    void set_sash_pos(int4 sash_pos, const StrAsc& key);
    const std::map<StrAsc, ParamsHandle, KeyLess>& get_session_params() const { return session_params; }

    // Writes the file now (the destructor does so when something changed);
    // false when it cannot be written.
    bool save() const;

private:
    void read();

    StrAsc sessions_file;
    std::map<StrAsc, ParamsHandle, KeyLess> session_params;
    bool changed = false;
    StrAsc work_dir;
    StrAsc config_file;
};

// Where a dialog goes: its remembered position when that point lies on a
// display, else centred on the work area of the first display (halves
// rounded toward zero). A width or height not known (-1) stays -1 for the
// toolkit to choose, and the dialog's own best size is centred instead.
struct Rect {
    int4 x = 0;
    int4 y = 0;
    int4 width = 0;
    int4 height = 0;
};
Rect place_dialog(const AppConfigHelpers::SessionParams& params, bool point_on_display, const Rect& first_display,
                  int4 best_width, int4 best_height);

// A dialog placed with its top left corner where another open session's
// dialog has its own would hide that one exactly (two stations without a
// saved place both come centred): it moves right and down by `step` until
// its corner is nobody's, starting again at the work area's top left
// (shifted by a step for each time round) when the next step would take it
// past the area's right or bottom edge. A corner that is free stays.
struct Point {
    int4 x = 0;
    int4 y = 0;
};
Rect cascade_dialog(const Rect& placed, const std::vector<Point>& taken, const Rect& area, int4 step);

} // namespace Setwell
