#include "apps/tunevo/manage_os/operations/service_operations.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "foundation/file_system.h"
#include "foundation/html.h"
#include "foundation/message_digest.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace DevKvu::ManageOsHelpers {

using Tev::SharedPtr;
using Tev::StrAsc;
namespace Json = Tev::Json;
namespace Update = Tev::SoftwareUpdate;
namespace Text = ManageOsText;

namespace {


template <typename Describe>
StrAsc described(Describe describe, int outcome)
{
    std::ostringstream out;
    describe(out, outcome);
    return StrAsc(out.str().c_str());
}

SharedPtr<Update::UpdateClient> service_client(const StrAsc& model, const Tev::VersionNumber& version,
                                               const ServiceAccess& access)
{
    return SharedPtr<Update::UpdateClient>(
        new Update::UpdateClient(model, StrAsc(), version, StrAsc(), access.timer, access.server));
}

} // namespace

StrAsc image_cache_path(const StrAsc& work_dir, const StrAsc& file_name)
{
    StrAsc path = work_dir;
    if (path.length() != 0 && path.last() != '/')
        path.append('/');
    path.append("OperatingSystems/");
    path.append(file_name);
    return path;
}

// --- the check -------------------------------------------------------------

OpCheckUpdates::OpCheckUpdates(OperationHost* host, const OsRecord& record, const ServiceAccess& access)
    : OperationBase(host), record(record), access(access)
{
}

void OpCheckUpdates::start()
{
    host->log(manage_os_text(Text::checking_updates, {record.name.c_str()}));
    client = service_client(record.name, record.version, access);
    client->start(this);
    client->check_version();
}

void OpCheckUpdates::on_check_version_complete(Update::UpdateClient*, int outcome,
                                               const SharedPtr<Json::Array>& versions)
{
    if (outcome != Update::check_retrieved)
        return fail(described(Update::describe_failure, outcome) + "\n");
    try {
        host->on_versions_received(record, versions);
    } catch (const std::exception& failure) {
        return fail(manage_os_text(Text::malformed_reply, {failure.what()}));
    }
    host->log(done_text());
    complete(true);
}

void OpCheckUpdates::fail(const StrAsc& error)
{
    host->log(error);
    host->set_page(manage_os_text(Text::check_failed_page, {Tev::Html::escape(error, false).c_str()}));
    complete(false);
}

// --- a change log ------------------------------------------------------------

OpGetChangelog::OpGetChangelog(OperationHost* host, const SharedPtr<OsState>& state,
                               const SharedPtr<Json::Object>& version, const ServiceAccess& access)
    : OperationBase(host), state(state), version(version), access(access)
{
}

void OpGetChangelog::start()
{
    Tev::VersionNumber wanted(version->get_property_str("version").c_str());
    host->log(manage_os_text(Text::retrieving_change_log, {state->get_name().c_str(), wanted.to_str(true).c_str()}));
    client = service_client(state->get_name(), state->get_version(), access);
    client->start(this);
    client->get_changelog(wanted);
}

void OpGetChangelog::on_changelog_complete(Update::UpdateClient*, int outcome, const SharedPtr<Json::Object>& change_log)
{
    if (outcome != Update::changelog_retrieved) {
        host->log(described(Update::describe_changelog_failure, outcome) + "\n");
        return complete(false);
    }
    try {
        // A log the report could not show is refused here, so that the
        // version stays without one and the plan never meets it.
        check_change_log(version->get_property_str("version"), *change_log);
        version->set_property("change_log", Json::ValueHandle(change_log));
        host->log(done_text());
        host->render_report();
    } catch (const std::exception& failure) {
        host->log(manage_os_text(Text::malformed_reply, {failure.what()}));
        return complete(false);
    }
    complete(true);
}

// --- the image ---------------------------------------------------------------

OpRetrieveOs::OpRetrieveOs(OperationHost* host, const SharedPtr<OsState>& state, const SharedPtr<Json::Object>& version,
                           const ServiceAccess& access)
    : OperationBase(host), state(state), version(version), access(access)
{
    if (!version)
        throw Tev::SharedPtrException<Json::Object>();
    file_name = state->os_file_name(*version);
    destination = image_cache_path(access.work_dir, file_name);
}

OpRetrieveOs::~OpRetrieveOs()
{
    if (poll_timer && access.timer)
        access.timer->disarm(poll_timer);
    close_download();
}

void OpRetrieveOs::start()
{
    // The name comes from the device and the service: it must stay a plain
    // name inside the cache folder.
    StrAsc refused = refuse_cache_file_name(file_name);
    if (!refused.empty())
        return end(false, manage_os_text(Text::image_name_refused, {refused.c_str()}));
    if (check_cached_file(true))
        return complete(true);

    Tev::create_dir_for_file(destination);
    host->log(manage_os_text(Text::retrieving_file, {file_name.c_str()}));
    try {
        loader.reset(new Tev::UpdateLibraryLoader);
    } catch (const std::exception& failure) {
        return end(false, manage_os_text(Text::library_failed, {failure.what()}));
    }
    product = loader->initialise("", state->get_name().c_str(), state->get_version().to_str(false).c_str(), "", 0);
    if (product) {
        std::ostringstream record;
        version->format(record, true);
        download = loader->update(product, destination.c_str(), record.str().c_str());
    }
    if (!download)
        return end(false, manage_os_text(Text::library_no_handle));
    poll_timer = access.timer->arm(this, poll_interval_ms);
}

void OpRetrieveOs::on_one_shot_fired(uint4 id)
{
    if (id != poll_timer)
        return;
    poll_timer = 0;
    std::int32_t download_state = -2;
    std::int64_t file_size = 0;
    std::int64_t received = 0;
    loader->check_update(download, &download_state, &file_size, &received);
    host->set_operation_gauge(file_size > 0 ? int(received * 100 / file_size) : 0);
    if (download_state == -1) {
        poll_timer = access.timer->arm(this, poll_interval_ms);
        return;
    }
    close_download();
    switch (download_state) {
    case 1:
        return end(true, done_text());
    case -2:
        return end(false, manage_os_strings().get_string(Text::download_open_failed));
    case -3:
        return end(false, manage_os_strings().get_string(Text::download_checksum));
    default:
        return end(false, described(Update::describe_update_failure, download_state));
    }
}

bool OpRetrieveOs::check_cached_file(bool log_check)
{
    std::FILE* file = Tev::open_file(destination, StrAsc("rb"));
    if (log_check)
        host->log(manage_os_text(Text::checking_for_file, {file_name.c_str()}));
    if (!file) {
        host->log(manage_os_strings().get_string(Text::no_file_cached));
        return false;
    }
    Tev::Sha256Digest digest;
    digest.reset();
    unsigned char block[2048];
    while (std::size_t count = std::fread(block, 1, sizeof block, file))
        digest.update(block, uint4(count));
    std::fclose(file);
    StrAsc computed = StrAsc("sha256-") + digest.final_base64();
    // A version without a checksum cannot be trusted from the cache.
    auto expected = version->find("checksum");
    auto expected_text = expected == version->end() ? nullptr : dynamic_cast<Json::String*>(expected->second.get());
    if (!expected_text || expected_text->get_value().view() != computed.view()) {
        host->log(manage_os_strings().get_string(Text::wrong_checksum));
        return false;
    }
    if (log_check)
        host->log(done_text());
    return true;
}

void OpRetrieveOs::close_download()
{
    if (loader) {
        if (download)
            loader->close_update(download);
        if (product)
            loader->close(product);
    }
    download = nullptr;
    product = nullptr;
    loader.reset();
}

void OpRetrieveOs::end(bool succeeded, const StrAsc& text)
{
    close_download();
    host->log(text);
    complete(succeeded);
}

} // namespace DevKvu::ManageOsHelpers
