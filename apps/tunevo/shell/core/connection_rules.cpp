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

BackupNeed backup_need(const MenuFacts& facts)
{
    if (menu_item_enabled(StateMenuItem::back_up, facts))
        return BackupNeed::nothing;
    if (!facts.has_type || !facts.offers_backup)
        return BackupNeed::logger_type;
    if (facts.state != connection_session || !facts.has_session)
        return BackupNeed::connection;
    return BackupNeed::settings_read;
}

} // namespace Tev::Tunevo
