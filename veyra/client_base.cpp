/*
 * Logs a client on to a server over a shared router and tells its subclass how that went. The
 * state runs from standby through logging on to ready: start opens a session and sends a version
 * query, and the answers arriving in on_message carry the exchange on from there. The server's
 * version decides between a challenge digest and a clear password. A client can also skip the
 * exchange by taking over the router and log-on data of one that is ready. Log-on data may be set
 * in standby only, and finish leads back there. A session number of 0 stands for no session
 * throughout.
 */
#include "veyra/client_base.h"

#include "foundation/message_digest.h"
#include "platform/random.h"
#include "transport/messaging_types.h"
#include "foundation/local_strings.h"

#include <stdexcept>

namespace Veyra {

namespace {

namespace Session = Tev::Messaging::MessageType;

namespace Type {
// The interface-version query and its answer are the session layer's stub
// query and answer.
constexpr uint4 rejected = Session::rejected;
constexpr uint4 version_query = Session::stub_query;
constexpr uint4 version_answer = Session::stub_answer;
constexpr uint4 logon = 124;
constexpr uint4 logon_ack = 125;
constexpr uint4 share_logon = 127;
constexpr uint4 server_value = 189;
constexpr uint4 challenge_request = 927;
constexpr uint4 challenge = 928;
constexpr uint4 challenge_response = 929;
constexpr uint4 challenge_ack = 930;
constexpr uint4 snapshot_restored = 969;
} // namespace Type

namespace Reason = Tev::Messaging::RejectReason;

// The first interface version that logs on by challenge.
const Tev::VersionNumber& challenge_version()
{
    // Built on the first call and not destroyed at exit, so the reference stays good even for code
    // that runs during static destruction.
    static const auto* version = new Tev::VersionNumber("1.3.13.1");
    return *version;
}

// Overwrites a secret before its storage is let go.
void wipe(StrUni& secret)
{
    // The characters are zeroed in place first; assigning an empty string alone would drop the
    // storage with the text still in it.
    for (uint4 i = 0; i < secret.length(); ++i)
        secret[i] = 0;
    secret = StrUni();
}

// The ids are the failure_type codes plus one, because id 0 closes the table: code 5, the refused
// clear log-on, has row 6. failure_text relies on this shift, so a new code needs its row at the
// matching place.
const Tev::LocalStringLoader::EnglishRow english[] = {
    {1, "An unrecognized failure has occurred", nullptr},
    {2, "Invalid logon information supplied to the server", nullptr},
    {3, "Communication with the server has been lost", nullptr},
    {4, "Attempted to use an unsupported transaction", nullptr},
    {5, "The Harvex account does not have enough access", nullptr},
    {6, "The server only accepts the password sent in clear text, which is not allowed by the setting "
        "allow_plain_logon", "allow_plain_logon is the name of the setting"},
    {0, nullptr, nullptr},
};

// Made on first use, so only programs that have clients carry the section.
const Tev::LocalStringLoader& strings()
{
    static const auto* section = new Tev::LocalStringLoader("veyratools", "1.38", "Veyra::ClientBase", english);
    return *section;
}

} // namespace

ClientBase::ClientBase()
    : server_value(default_server_value),
      session_no(0),
      transaction_no(0),
      state(state_standby),
      allow_plain_logon(false),
      awaiting_challenge(false)
{
}

ClientBase::~ClientBase()
{
    // Named with its class because virtual dispatch no longer reaches a subclass here. A subclass
    // that overrides finish has to do its own closing in its own destructor.
    ClientBase::finish();
    wipe(logon_password);
}

void ClientBase::set_logon_name(const StrUni& name)
{
    // The name is read again when the version answer and the challenge arrive, long after start
    // has returned, so it must not change while a log-on is under way. The other setters hold to
    // the same rule.
    if (state != state_standby)
        throw exc_invalid_state();
    logon_name = name;
}

void ClientBase::set_logon_password(const StrUni& password)
{
    if (state != state_standby)
        throw exc_invalid_state();
    // The former password is overwritten before the new one takes its place.
    wipe(logon_password);
    logon_password = password;
}

void ClientBase::set_application_name(const StrUni& name)
{
    if (state != state_standby)
        throw exc_invalid_state();
    application_name = name;
}

void ClientBase::set_allow_plain_logon(bool allow)
{
    if (state != state_standby)
        throw exc_invalid_state();
    allow_plain_logon = allow;
}

void ClientBase::start(Tev::SharedPtr<Router> new_router)
{
    if (state != state_standby)
        throw exc_invalid_state();
    if (new_router.get() == nullptr || new_router->session_count() != 0)
        throw std::invalid_argument("Invalid router");
    router = new_router;
    transaction_no = 0;
    awaiting_challenge = false;
    session_refused = false;
    // From here the setters and both forms of start throw, and on_session_closed treats a closing
    // as the end of the log-on.
    state = state_logging_on;
    try {
        session_no = router->open_session(this);
    } catch (...) {
        state = state_standby;
        router = Tev::SharedPtr<Router>();
        throw;
    }
    if (session_no == 0) {
        // A router without a live connection has no session to give.
        state = state_standby;
        router = Tev::SharedPtr<Router>();
        throw std::invalid_argument("Invalid router");
    }
    // The query is all that start sends. The log-on goes on in on_server_identified once the
    // answer comes in, and its outcome is told through the on_clientbase callbacks.
    Message query(session_no, Type::version_query);
    send_message(query);
}

void ClientBase::copy_logon_to(ClientBase& other) const
{
    // Going through the setters makes the other client check its own state. If it is not in
    // standby, this first call throws and nothing has been copied. This client may be in any
    // state.
    other.set_logon_name(logon_name);
    other.set_logon_password(logon_password);
    other.set_application_name(application_name);
    other.set_allow_plain_logon(allow_plain_logon);
}

void ClientBase::start(ClientBase* other)
{
    // The session has to be opened first, since its number is the content of the message. With the
    // other on session 3 and the new session 4, the message travels on session 3 and carries 4.
    uint4 new_session = take_logon_of(other, true);
    Message share(other->session_no, Type::share_logon);
    share.add_uint4(new_session);
    send_message(share);
    // No answer is awaited, so on_clientbase_ready runs before start returns.
    state = state_ready;
    on_clientbase_ready();
}

void ClientBase::start_without_session(ClientBase* other)
{
    // The session number stays 0 while the state becomes ready, so take_logon_of will refuse this
    // client as a source for others.
    take_logon_of(other, false);
    state = state_ready;
    on_clientbase_ready();
}

uint4 ClientBase::take_logon_of(ClientBase* other, bool own_session)
{
    if (state != state_standby)
        throw exc_invalid_state();
    // The instance check stands first so that a null or vanished pointer is not followed. A client
    // passed to itself is refused too: it is in standby at this point, not ready.
    if (!Tev::InstanceValidator::is_valid_instance<ClientBase>(other) || other->state != state_ready ||
        other->router.get() == nullptr || other->session_no == 0)
        throw std::invalid_argument("Invalid other_client parameter");
    uint4 new_session = 0;
    if (own_session) {
        // Opened before any member is changed, so a router without a session to give leaves this
        // client's own log-on data as it was.
        new_session = other->router->open_session(this);
        if (new_session == 0)
            throw std::invalid_argument("Invalid other_client parameter");
    }
    server_value = other->server_value;
    router = other->router;
    server_interface_version = other->server_interface_version;
    server_name = other->server_name;
    application_name = other->application_name;
    logon_name = other->logon_name;
    wipe(logon_password);
    logon_password = other->logon_password;
    allow_plain_logon = other->allow_plain_logon;
    // Numbering starts over for the new client: its first next_transaction_no gives 1, whatever
    // the other has reached.
    transaction_no = 0;
    awaiting_challenge = false;
    session_refused = false;
    session_no = new_session;
    return new_session;
}

bool ClientBase::cancel()
{
    return false;
}

void ClientBase::finish()
{
    // In standby no session is open; a router kept after a failed start is let go.
    if (session_no != 0)
        close_session(session_no);
    // With the number cleared, a second finish finds nothing to close. The log-on data and
    // session_refused are kept, so the client can be started again and was_session_refused still
    // answers afterwards.
    session_no = 0;
    state = state_standby;
    awaiting_challenge = false;
    router = Tev::SharedPtr<Router>();
}

void ClientBase::note_session_closed(uint4 reason)
{
    // Each call overwrites the last, so a session closed later for another reason sets this back
    // to false.
    session_refused = reason == Tev::Messaging::CloseReason::insufficient_resources;
}

void ClientBase::on_session_closed(Router*, uint4 closed_no, uint4 reason, const StrAsc&)
{
    // The test for 0 matters for a client started without a session: its session_no is 0, and a
    // closing reported with number 0 would otherwise pass for the loss of its own session.
    if (state == state_logging_on || (closed_no != 0 && closed_no == session_no))
        note_session_closed(reason);
    if (state == state_logging_on) {
        // Whichever session went, the log-on cannot go on; the router has
        // forgotten ours too when it was that one.
        if (closed_no != session_no)
            close_session(session_no);
        session_no = 0;
        state = state_standby;
        awaiting_challenge = false;
        on_clientbase_failure(failure_session_broken);
        return;
    }
    if (closed_no != 0 && closed_no == session_no) {
        // The state stays ready after this loss. The zero number keeps other clients from sharing
        // the log-on and keeps finish from closing the session again.
        session_no = 0;
        on_clientbase_session_failure();
    }
}

void ClientBase::on_message(Router*, Message& message)
{
    switch (message.get_message_type()) {
    case Type::version_answer:
        // Answers to the log-on count only while one is running; a late or repeated one is dropped
        // without a report.
        if (state == state_logging_on)
            on_server_identified(message);
        return;
    case Type::challenge:
        on_challenge(message);
        return;
    case Type::logon_ack:
    case Type::challenge_ack:
        if (state == state_logging_on)
            on_logon_answer(message);
        return;
    case Type::rejected: {
        // A rejection reports a failure but leaves state and session as they are, unlike
        // fail_logon. A message too short to hold a reason counts as unknown.
        uint4 reason = 0;
        if (!message.read_uint4(reason))
            on_clientbase_failure(failure_unknown);
        else if (reason == Reason::unsupported)
            on_clientbase_failure(failure_unsupported);
        else if (reason == Reason::no_access)
            on_clientbase_failure(failure_security);
        else
            on_clientbase_failure(failure_unknown);
        return;
    }
    case Type::server_value: {
        uint4 value = 0;
        // An unreadable message leaves the former value standing.
        if (message.read_uint4(value))
            server_value = value;
        return;
    }
    case Type::snapshot_restored:
        on_snapshot_restored();
        return;
    default:
        return;
    }
}

void ClientBase::on_server_identified(Message& message)
{
    StrUni version_text;
    if (!message.read_wstr(server_name) || !message.read_wstr(version_text)) {
        fail_logon(failure_unknown);
        return;
    }
    // Cleared first because a garbled text may set just some components, and those of an earlier
    // server must not fill in the rest.
    server_interface_version = Tev::VersionNumber();
    try {
        server_interface_version = version_text;
    } catch (const std::invalid_argument&) {
        // Garbled text: the components read before the fault stand, so a
        // version that cannot be told counts as an older one.
    }
    if (server_interface_version >= challenge_version()) {
        Message request(session_no, Type::challenge_request);
        request.add_uint4(next_transaction_no());
        request.add_wstr(logon_name);
        request.add_wstr(application_name);
        // Set before sending, so that a challenge handled as early as during the send is not
        // ignored by on_challenge.
        awaiting_challenge = true;
        send_message(request);
        return;
    }
    // Checked before the message is built, so the password is not put into one without permission.
    // A version text that could not be read also ends here.
    if (!allow_plain_logon) {
        fail_logon(failure_plain_logon_refused);
        return;
    }
    Message logon(session_no, Type::logon);
    logon.add_uint4(next_transaction_no());
    logon.add_wstr(logon_name);
    logon.add_wstr(logon_password);
    logon.add_wstr(application_name);
    send_message(logon);
}

void ClientBase::on_challenge(Message& message)
{
    if (state != state_logging_on || !awaiting_challenge)
        return;
    uint4 challenge_session = 0;
    unsigned char server_nonce[4];
    StrBin unused;
    // The closing byte string has to be present, though its content plays no part in the digest.
    if (!message.read_uint4(challenge_session) || !message.read_bytes(server_nonce, sizeof server_nonce) ||
        !message.read_bstr(unused)) {
        fail_logon(failure_invalid_logon);
        return;
    }
    // Cleared before the digest is made, so a second challenge in the same log-on is ignored by
    // the test at the top.
    awaiting_challenge = false;
    unsigned char client_nonce[4];
    Tev::Platform::random_bytes(client_nonce, sizeof client_nonce);
    Tev::Md5Digest md5;
    md5.reset();
    md5.update(client_nonce, sizeof client_nonce);
    md5.update(server_nonce, sizeof server_nonce);
    // Each unit goes in high byte first, whatever the byte order of the machine. A unit 0x0041
    // adds the bytes 00 41, so a password of two units gives a digest over 4 + 4 + 4 = 12 bytes.
    for (uint4 i = 0; i < logon_password.length(); ++i) {
        char16_t unit = logon_password[i];
        unsigned char bytes[2] = {static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit)};
        md5.update(bytes, 2);
        bytes[0] = bytes[1] = 0;
    }
    // Sent on the session named in the challenge, not on session_no. The state stays logging on
    // until on_logon_answer has the result.
    Message response(challenge_session, Type::challenge_response);
    response.add_uint4(challenge_session);
    response.add_wstr(logon_name);
    response.add_bytes(client_nonce, sizeof client_nonce);
    response.add_uint4(Tev::Md5Digest::digest_size);
    response.add_bytes(md5.final(), Tev::Md5Digest::digest_size);
    send_message(response);
}

void ClientBase::on_logon_answer(Message& message)
{
    uint4 transaction = 0;
    bool accepted = false;
    // Both kinds of answer share this layout, so one reader serves them. One that cannot be read
    // counts as a refusal.
    if (!message.read_uint4(transaction) || !message.read_bool(accepted) || !accepted) {
        fail_logon(failure_invalid_logon);
        return;
    }
    awaiting_challenge = false;
    // Set before the callback, so a subclass may at once start further clients from this one,
    // which take_logon_of allows only in the ready state.
    state = state_ready;
    on_clientbase_ready();
}

void ClientBase::fail_logon(uint4 code)
{
    if (session_no != 0)
        close_session(session_no);
    session_no = 0;
    // State and session are settled before the failure is reported, so the handler finds the
    // client in standby, where the setters work again.
    state = state_standby;
    awaiting_challenge = false;
    // The router stays held until finish or the next start: this runs inside
    // one of its callbacks.
    on_clientbase_failure(code);
}

void ClientBase::on_clientbase_session_failure()
{
    on_clientbase_failure(failure_session_broken);
}

void ClientBase::on_snapshot_restored() {}

void ClientBase::send_message(Message& message)
{
    if (router.get() == nullptr)
        throw Tev::SharedPtrException<Router>();
    router->send_message(message);
}

uint4 ClientBase::open_session()
{
    if (router.get() == nullptr)
        throw Tev::SharedPtrException<Router>();
    // The number is handed to the caller and session_no is untouched. finish closes just
    // session_no, so whoever opens a further session here must close it with close_session.
    return router->open_session(this);
}

void ClientBase::close_session(uint4 number)
{
    // Does nothing without a router or for number 0. It does not clear session_no; callers that
    // close the client's own session do so themselves.
    if (router.get() != nullptr && number != 0)
        router->close_session(number);
}

StrAsc ClientBase::failure_text(uint4 code)
{
    // The range is tested before adding, so the highest uint4 cannot wrap round to 0, the id that
    // closes the table. Code 5 reads row 6, and code 6 falls back to row 1.
    return strings().get_string(code <= failure_plain_logon_refused ? code + 1 : 1);
}

uint4 ClientBase::object_failure(uint4 client_code)
{
    // The two numberings part at 3, which object failures use for "not found": client codes 3, 4
    // and 5 become 4, 5 and 6. A client code must therefore not be passed on as an object code
    // unchanged.
    switch (client_code) {
    case failure_invalid_logon: return object_failure_logon;
    case failure_session_broken: return object_failure_session;
    case failure_unsupported: return object_failure_unsupported;
    case failure_security: return object_failure_security;
    case failure_plain_logon_refused: return object_failure_plain_logon_refused;
    default: return object_failure_unknown;
    }
}

StrAsc ClientBase::object_failure_text(uint4 code, const StrAsc& not_found_text)
{
    // Turns the object codes back into client codes for their texts, so a code added to
    // object_failure needs a case here too, or its text is empty.
    switch (code) {
    case object_failure_unknown: return failure_text(failure_unknown);
    case object_failure_logon: return failure_text(failure_invalid_logon);
    case object_failure_session: return failure_text(failure_session_broken);
    case object_failure_not_found: return not_found_text;
    case object_failure_unsupported: return failure_text(failure_unsupported);
    case object_failure_security: return failure_text(failure_security);
    case object_failure_plain_logon_refused: return failure_text(failure_plain_logon_refused);
    default: return StrAsc();
    }
}

void ClientBase::format_failure(std::ostream& out, uint4 code)
{
    out << failure_text(code).c_str();
}

} // namespace Veyra
