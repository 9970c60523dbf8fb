#include "apps/tunevo/shell/core/connection_rules.h"

namespace Tev::Tunevo {

ConnectionView connection_view(int state)
{
    switch (state) {
    case connection_idle:
        return {false, true, true};
    case connection_search:
        return {false, true, false};
    default:
        return {true, false, false};
    }
}

bool menu_item_enabled(StateMenuItem item, const MenuFacts& facts)
{
    const bool idle = facts.state == connection_idle;
    switch (item) {
    case StateMenuItem::back_up:
    case StateMenuItem::restore:
    case StateMenuItem::data_recovery:
        return facts.has_type && !idle && facts.has_session && facts.supports_backup && facts.supports_backup();
    case StateMenuItem::offline_mode:
        return facts.has_type && idle && facts.has_summaries && facts.has_summaries();
    case StateMenuItem::own_address:
    case StateMenuItem::show_categories:
    case StateMenuItem::store_logs:
        return idle;
    }
    return false;
}

} // namespace Tev::Tunevo
