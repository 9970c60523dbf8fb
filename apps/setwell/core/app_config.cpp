#include "apps/setwell/core/app_config.h"

#include "foundation/config_file.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/registry_manager.h"
#include "foundation/trace.h"
#include "foundation/xml.h"
#include "platform/files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace Setwell {

namespace {

using Tev::Xml::Element;

const char16_t* const session_name = u"session";

} // namespace

StrAsc AppConfig::registry_work_dir()
{
    return Tev::Win32::get_work_dir(product_name, product_version);
}

AppConfig::AppConfig(const StrAsc& work_folder)
{
    try {
        work_dir = work_folder;
        if (work_dir.length() == 0 || (work_dir.last() != '\\' && work_dir.last() != '/'))
            Tev::add_path_separator(work_dir);
        StrAsc folder = work_dir;
        folder += "sys/inifiles/";
        sessions_file = folder;
        sessions_file += "setwell.sessions";
        config_file = folder;
        config_file += "setwell.xml";
        Tev::create_dir_path(folder);
        read();
    } catch (const std::exception&) {
        // Setwell starts with what was set up so far.
    }
}

AppConfig::~AppConfig()
{
    if (changed)
        save();
}

void AppConfig::read()
{
    std::ifstream in(Tev::Platform::native_path(config_file.c_str()), std::ios::binary);
    if (!in)
        return;
    Element root(u"setwell");
    try {
        root.input(in);
    } catch (const std::exception& e) {
        // A file cut short: the elements read before the fault still count.
        TEV_TRACE(config, "%s does not read whole: %s", config_file.c_str(), e.what());
    }
    try {
        for (const Tev::SharedPtr<Element>& child : root) {
            if (child->get_name().compare(StrUni(session_name), false) != 0)
                continue;
            ParamsHandle params(new SessionParams);
            if (!child->has_attr(u"name"))
                return;
            StrAsc key;
            child->get_attr_str(key, u"name");
            session_params.erase(key);   // a key differing in letter case only is replaced too
            session_params.emplace(key, params);
            // In this order; a missing attribute ends the reading there.
            int4* const numbers[] = {&params->height, &params->width, &params->x, &params->y};
            const char16_t* const names[] = {u"height", u"width", u"pos-x", u"pos-y"};
            for (std::size_t i = 0; i < std::size(names); ++i) {
                if (!child->has_attr(names[i]))
                    return;
                *numbers[i] = child->get_attr_int4(names[i]);
            }
            if (!child->has_attr(u"maximised"))
                return;
            params->maximised = child->get_attr_bool(u"maximised");
            if (child->has_attr(u"sash-pos"))
                params->sash_pos = child->get_attr_int4(u"sash-pos");
        }
    } catch (const std::exception& e) {
        // A file cut short or a value that does not read: what came before stays.
        TEV_TRACE(config, "%s read up to a failure: %s", config_file.c_str(), e.what());
    }
}

bool AppConfig::save() const
{
    try {
        Element root(u"setwell");
        for (const auto& [key, params] : session_params) {
            Tev::SharedPtr<Element> child(new Element(session_name));
            child->get_attr_str(u"name") = StrUni(key, true);
            child->set_attr_int4(params->width, u"width");
            child->set_attr_int4(params->height, u"height");
            child->set_attr_int4(params->x, u"pos-x");
            child->set_attr_int4(params->y, u"pos-y");
            child->set_attr_bool(params->maximised, u"maximised");
            child->set_attr_int4(params->sash_pos, u"sash-pos");
            root.add_child(child);
        }
        std::ostringstream out;
        root.output(out, true, 0, false, true);
        out << "\n";
        // In one step: a save cut off half-way leaves the old file whole.
        if (!Tev::ConfigFile::replace_private(config_file, out.str())) {
            TEV_TRACE(config, "%s not saved: %s", config_file.c_str(),
                      Tev::Win32::OsException("Unable to write the configuration file").what());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        TEV_TRACE(config, "%s not saved: %s", config_file.c_str(), e.what());
        return false;
    }
}

AppConfig::ParamsHandle AppConfig::find_session_params(const StrAsc& key) const
{
    auto found = session_params.find(key);
    return found == session_params.end() ? ParamsHandle() : found->second;
}

void AppConfig::set_session_params(int4 x, int4 y, int4 width, int4 height, bool maximised, const StrAsc& key)
{
    ParamsHandle& params = session_params[key];
    if (params == nullptr)
        params.bind(new SessionParams);
    params->x = x;
    params->y = y;
    params->width = width;
    params->height = height;
    params->maximised = maximised;
    changed = true;
}

void AppConfig::set_sash_pos(int4 sash_pos, const StrAsc& key)
{
    ParamsHandle& params = session_params[key];
    if (params == nullptr)
        params.bind(new SessionParams);
    params->sash_pos = sash_pos;
    changed = true;
}

Rect place_dialog(const AppConfigHelpers::SessionParams& params, bool point_on_display, const Rect& first_display,
                  int4 best_width, int4 best_height)
{
    Rect placed{params.x, params.y, params.width, params.height};
    if (point_on_display)
        return placed;
    const int4 width = params.width >= 0 ? params.width : best_width;
    const int4 height = params.height >= 0 ? params.height : best_height;
    placed.x = first_display.x + (first_display.width - width) / 2;
    placed.y = first_display.y + (first_display.height - height) / 2;
    return placed;
}

Rect cascade_dialog(const Rect& placed, const std::vector<Point>& taken, const Rect& area, int4 step)
{
    auto is_taken = [&](const Rect& at) {
        for (const Point& corner : taken)
            if (corner.x == at.x && corner.y == at.y)
                return true;
        return false;
    };
    Rect moved = placed;
    int4 rounds = 0;
    // Each open dialog takes one corner: one more step than there are dialogs finds a free one.
    for (std::size_t tries = 0; tries <= taken.size() && is_taken(moved); ++tries) {
        moved.x += step;
        moved.y += step;
        if (moved.x + moved.width > area.x + area.width || moved.y + moved.height > area.y + area.height) {
            ++rounds;
            moved.x = area.x + rounds * step;
            moved.y = area.y;
        }
    }
    return moved;
}

} // namespace Setwell
