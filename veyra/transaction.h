// The plumbing every device and broker transaction shares: its client, its
// transaction state, the start checks and the version gate, and the events
// that carry results back to the client on the GUI thread (ClientEvent, for
// the transactions that make no event classes of their own).
#pragma once

#include "foundation/events.h"
#include "foundation/life_token.h"
#include "foundation/version_number.h"
#include "veyra/client_base.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Veyra {

// Posts an event; a dispatcher that cannot take it drops it (the
// transaction has finished already, so nothing waits for it).
inline void post_quietly(Tev::Event* event)
{
    try {
        event->post();
    } catch (const Tev::Event::BadPost&) {
    }
}

// A result on its way to a transaction's client: it carries the client the
// transaction had when it was posted and makes one callback on it. A
// terminal one (a completion or a failure) is posted once the transaction
// has finished.
template <typename Client>
class ClientEvent : public Tev::Event {
public:
    using Callback = std::function<void(Client*)>;
    ClientEvent(uint4 id, Tev::EventReceiver* receiver, Client* client, bool terminal, Callback callback)
        : Event(id, receiver), client(client), terminal(terminal), callback(std::move(callback))
    {
    }
    Client* const client;
    bool const terminal;
    Callback const callback;
};

// The events of their own that some transactions post, each known by its
// registered name: one number (an outcome, a count of bytes) for the client
// the transaction had when it was posted.
template <typename Client, uint4 Id>
class OutcomeEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Id;
    OutcomeEvent(Tev::EventReceiver* receiver, Client* client, uint4 outcome)
        : Event(event_id, receiver), client(client), outcome(outcome)
    {
    }
    Client* client;
    uint4 outcome;
};

template <typename Client, uint4 Id>
class ProgressEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Id;
    ProgressEvent(Tev::EventReceiver* receiver, Client* client, uint4 bytes)
        : Event(event_id, receiver), client(client), bytes(bytes)
    {
    }
    Client* client;
    uint4 bytes;
};

template <typename Base, typename Client>
class Transaction : public Base, public Tev::EventReceiver {
public:
    // State 3 is the sender's last fragment sent, the listers' first list
    // received; the advisor's 4 is a batch waiting for its client.
    enum transaction_state_type {
        tran_standby = 0,
        tran_starting = 1,
        tran_sent = 2,
        tran_last_sent = 3,
        tran_watching = 3,
        tran_batch_waiting = 4,
    };

    uint4 get_transaction_state() const { return transaction_state; }
    Client* get_client() const { return client; }

    void finish() override
    {
        client = nullptr;
        transaction_state = tran_standby;
        Base::finish();
    }

protected:
    ~Transaction() override = default;

    void check_setter() const
    {
        if (transaction_state != tran_standby)
            throw ClientBase::exc_invalid_state();
    }
    // The checks every start makes: standby, and a live client of the interface.
    void check_start(Client* new_client, const char* invalid_client_text = "Invalid client pointer") const
    {
        if (transaction_state != tran_standby)
            throw ClientBase::exc_invalid_state();
        if (!Tev::InstanceValidator::is_valid_instance<Client>(new_client))
            throw std::invalid_argument(invalid_client_text);
    }
    // Takes the client and starts the base; a start that the base refuses
    // (a bad other client, a missing name) leaves the transaction in standby,
    // so it can be set up and started again.
    template <typename StartBase>
    void begin_transaction(Client* new_client, StartBase start_base)
    {
        client = new_client;
        transaction_state = tran_starting;
        try {
            start_base();
        } catch (...) {
            this->finish();
            throw;
        }
    }
    // The checks and steps every start shares, around the class's own check.
    template <typename ExtraCheck>
    void start_transaction(Client* new_client, ClientBase* other_client, ExtraCheck extra_check)
    {
        check_start(new_client);
        extra_check();
        begin_transaction(new_client, [&] { Base::start(other_client); });
    }
    void start_transaction(Client* new_client, ClientBase* other_client)
    {
        start_transaction(new_client, other_client, [] {});
    }
    using Callback = typename ClientEvent<Client>::Callback;
    // Posts a report (a setting, an entry, "started") for the current client.
    void post_report(uint4 event_id, Callback callback)
    {
        post_quietly(new ClientEvent<Client>(event_id, this, client, false, std::move(callback)));
    }
    // Posts one report for a run of items (the settings of one list) that
    // calls back once an item, in order: one event a list rather than one an
    // item. Between items the checks of deliver() are made again, as a
    // callback may finish, restart or destroy the transaction. `then`, when
    // given, is called after the last item under the same checks, in the
    // same event (a lister's "started" after its first list); an empty run
    // posts `then` alone, and nothing without it.
    template <typename Item, typename Call>
    void post_report_list(uint4 event_id, std::vector<Item> items, Call call, Callback then = nullptr)
    {
        if (items.empty()) {
            if (then)
                post_report(event_id, std::move(then));
            return;
        }
        // Run by deliver(), so the transaction lives when the event starts;
        // after a callback nothing of it is touched before the watch says it
        // still lives.
        post_report(event_id, [this, items = std::move(items), call, then = std::move(then)](Client* to) {
            auto const alive = life.watch();
            auto reaches = [this, &alive, to] { return alive && still_reporting(to); };
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0 && !reaches())
                    return;
                call(to, items[i]);
            }
            if (then && reaches())
                then(to);
        });
    }
    // Finishes the transaction, then posts its outcome for the client it had,
    // so the client may start it again from the callback.
    void post_outcome(uint4 event_id, Callback callback)
    {
        Client* to = client;
        this->finish();
        post_quietly(new ClientEvent<Client>(event_id, this, to, true, std::move(callback)));
    }
    // Posts an outcome that finishes the transaction only when it is
    // delivered, so the reports posted before it (progress) still reach the
    // client first, in order.
    void post_final(uint4 event_id, Callback callback)
    {
        post_report(event_id, [this, callback](Client* to) {
            this->finish();
            callback(to);
        });
    }
    // Delivers what post_report, post_outcome and post_final posted. A report queued
    // before the transaction finished is dropped; a client gone meanwhile
    // hears nothing, and a report for it finishes the transaction.
    void deliver(Tev::SharedPtr<Tev::Event>& event)
    {
        auto* result = dynamic_cast<ClientEvent<Client>*>(event.get_rep());
        if (result == nullptr)
            return;
        if (!result->terminal && (transaction_state == tran_standby || result->client != client))
            return;
        if (!Tev::InstanceValidator::is_valid_instance<Client>(result->client)) {
            if (!result->terminal)
                this->finish();
            return;
        }
        result->callback(result->client);
    }
    // Whether a report for `to` still reaches this live transaction: running
    // for that client, and the client live (when it is gone, the transaction
    // is finished, as deliver() does).
    bool still_reporting(Client* to)
    {
        if (transaction_state == tran_standby || client != to)
            return false;
        if (!Tev::InstanceValidator::is_valid_instance<Client>(to)) {
            this->finish();
            return false;
        }
        return true;
    }
    // Marks the command sent and sends it.
    void send_command(Tev::Messaging::Message& command)
    {
        transaction_state = tran_sent;
        this->send_message(command);
    }
    // Whether the message is the answer of that type that a sent command
    // waits for.
    bool is_answer(Tev::Messaging::Message& message, uint4 answer_type) const
    {
        return message.get_message_type() == answer_type && transaction_state == tran_sent;
    }

    // Whether the server's interface version is at least the one given.
    bool server_from(const char* version) const
    {
        return this->get_server_interface_version() >= Tev::VersionNumber(version);
    }

    uint4 transaction_state = tran_standby;
    Client* client = nullptr;

private:
    // Whether a callback of a list report destroyed the transaction.
    Tev::LifeToken life;
};

// The entry of a code in a table indexed by code; `otherwise` beyond it.
template <std::size_t N>
uint4 by_code(const uint4 (&table)[N], uint4 code, uint4 otherwise = 0)
{
    return code < N ? table[code] : otherwise;
}

} // namespace Veyra
