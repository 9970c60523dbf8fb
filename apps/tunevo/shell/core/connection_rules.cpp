/*
 * Turns the connection state and a few facts into what the frame shows, allows or explains, and
 * stores nothing. The two need functions mirror menu_item_enabled: each names the first condition
 * that is missing, and answers nothing exactly when its item is on.
 */
#include "apps/tunevo/shell/core/connection_rules.h"

namespace Tev::Tunevo {

ConnectionView connection_view(int state)
{
    switch (state) {
    case connection_idle:
        return {false, true, true};
    case connection_search:
        return {false, true, false};
    // A session, off-line mode and any unlisted number share this view, so an unknown state keeps
    // the controls locked.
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
        // The order matters: the callback is called last, after a test that it is set, because
        // calling an empty std::function throws.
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

OfflineNeed offline_need(const MenuFacts& facts)
{
    if (!facts.has_type)
        return OfflineNeed::device_type;
    if (facts.state != connection_idle)
        return OfflineNeed::disconnection;
    if (!facts.has_summaries || !facts.has_summaries())
        return OfflineNeed::saved_settings;
    return OfflineNeed::nothing;
}

BackupNeed backup_need(const MenuFacts& facts)
{
    if (menu_item_enabled(StateMenuItem::back_up, facts))
        return BackupNeed::nothing;
    if (!facts.has_type || !facts.offers_backup)
        return BackupNeed::logger_type;
    if (facts.state != connection_session || !facts.has_session)
        return BackupNeed::connection;
    // The session exists and the type backs up once connected, so what remains is that
    // supports_backup is unset or still answers false.
    return BackupNeed::settings_read;
}

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool is_network_address(std::string_view text)
{
    text = trimmed(text);
    // Device paths may hold dots and colons (the by-path names do).
    if (text.empty() || text.front() == '/')
        return false;
    // So "COM3" is a port, while "host:80" and "logger.local" are addresses.
    return text.find_first_of(".:") != std::string_view::npos;
}

PortProblem port_problem(std::string_view text, bool ip)
{
    if (trimmed(text).empty())
        return PortProblem::empty;
    // Over IP any text that is not blank passes.
    if (!ip && is_network_address(text))
        return PortProblem::address_as_serial;
    return PortProblem::none;
}

SwitchLink link_on_switch(bool found_over_ip, bool new_type_networks)
{
    // Only a device found over IP whose new type has no network changes the link; the other three
    // combinations keep it.
    return found_over_ip && !new_type_networks ? SwitchLink::choose_serial_port : SwitchLink::same_link;
}

} // namespace Tev::Tunevo
