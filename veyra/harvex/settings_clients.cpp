/*
 * Turns the settings exchange into three transactions: one that lists settings and goes on
 * watching them, one that sets a single setting and one that sets a list. The enumerator sends its
 * command when the client base is ready, reads the lists that come back and posts what they hold
 * as reports. The two setters are mostly configuration: they hand message numbers and outcome
 * tables to their base classes, which run the exchange. A list setter must be filled before it is
 * started.
 */
#include "veyra/harvex/settings_clients.h"

#include "veyra/harvex/harvex_strings.h"
#include "veyra/outcome_texts.h"
#include "veyra/settings/setting_factories.h"

#include <stdexcept>

namespace Veyra::Harvex {

namespace {

namespace Type {
constexpr uint4 settings_advise = 101;
constexpr uint4 settings = 102;
constexpr uint4 set_settings = 103;
constexpr uint4 set_settings_ack = 123;
} // namespace Type

// The setters' outcomes of the client base's failure codes.
constexpr uint4 single_setter_failures[] = {0, 3, 2, 5, 4};
// Position is the client base's failure code, value the setter's outcome: position 3 holds 6,
// outcome_unsupported, and position 4 holds 5, outcome_security.
constexpr uint4 list_setter_failures[] = {0, 3, 4, 6, 5};

} // namespace

// ---------------------------------------------------------------- enumerator

SettingsEnumerator::SettingsEnumerator() : SettingsLister(new HarvexSettingFactory) {}

SettingsEnumerator::~SettingsEnumerator()
{
    // Virtual calls no longer reach derived classes in a destructor; the qualified name says
    // plainly which finish runs.
    SettingsEnumerator::finish();
}

void SettingsEnumerator::start(SettingsEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] { check_factory(); });
}

void SettingsEnumerator::on_clientbase_ready()
{
    Message command(get_session_no(), Type::settings_advise);
    send_command(command);
}

void SettingsEnumerator::on_clientbase_failure(uint4 code)
{
    // Positions 1 and 2 hold 2 and 1 because this client numbers session before log-on; an
    // unswapped table would report one as the other.
    static const uint4 failures[5] = {0, 2, 1, 3, 4};
    uint4 const failure = by_code(failures, code);
    post_outcome(SettingsEnumeratorHelpers::event_failure,
                 [this, failure](SettingsEnumeratorClient* to) { to->on_failure(this, failure); });
}

void SettingsEnumerator::on_message(Router* router, Message& message)
{
    // Settings are taken both for the first answer and for later changes; anything else, or a list
    // in another state, is left to the base class.
    bool const listing = transaction_state == tran_sent || transaction_state == tran_watching;
    if (message.get_message_type() != Type::settings || !listing) {
        Transaction::on_message(router, message);
        return;
    }
    // A list cut short reports the settings before the cut.
    read_settings(message, *factory, Type::settings);
    // The first list alone moves the state on, so "started" is posted once and after that list's
    // settings.
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post_report(SettingsEnumeratorHelpers::event_started, [this](SettingsEnumeratorClient* to) { to->on_started(this); });
    }
}

void SettingsEnumerator::on_setting(const SettingHandle& setting, uint4)
{
    // The handle is captured by value because the report may run after the caller's reference has
    // gone.
    post_report(SettingsEnumeratorHelpers::event_setting_changed,
                [this, setting](SettingsEnumeratorClient* to) { to->on_setting_changed(this, setting); });
}

// ---------------------------------------------------------------- single setter

// "seting": the text this start has always refused with.
SettingSetter::SettingSetter()
    : SingleSetterTransaction(Type::set_settings, Type::set_settings_ack, single_setter_failures, {1, 6, 7, 8, 9},
                              "Invalid seting object")
{
}

// ---------------------------------------------------------------- list setter

SettingsSetter::SettingsSetter()
    : ListSetterTransaction(Type::set_settings, Type::set_settings_ack, list_setter_failures)
{
}

void SettingsSetter::add_setting(const SettingHandle& setting)
{
    // Checked first, so a refused call leaves the list as it was.
    check_setter();
    settings.push_back(setting);
}

void SettingsSetter::clear_settings()
{
    check_setter();
    settings.clear();
}

void SettingsSetter::start(SettingsSetterClient* new_client, Tev::SharedPtr<Router> router)
{
    // The list is checked before the client, so an empty list is refused even when the client is
    // dead.
    check_list_start();
    if (!Tev::InstanceValidator::is_valid_instance<SettingsSetterClient>(new_client))
        return;
    begin_transaction(new_client, [&] { ClientBase::start(router); });
}

void SettingsSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = SettingsSetterClient;
    const char* const own = section_settings_setter;
    // Rows with a null section carry a client base failure code instead of a text number of this
    // class's own section.
    format_outcome_text(out, outcome,
                        {{C::outcome_success, own, 1},
                         {C::outcome_some_errors, own, 2},
                         {C::outcome_network_locked, own, 3},
                         {C::outcome_logon, nullptr, ClientBase::failure_invalid_logon},
                         {C::outcome_session, nullptr, ClientBase::failure_session_broken},
                         {C::outcome_security, nullptr, ClientBase::failure_security},
                         {C::outcome_unsupported, nullptr, ClientBase::failure_unsupported}},
                        {&section, &ClientBase::format_failure});
}

} // namespace Veyra::Harvex
