/*
 * Turns the client's reports into the states and results that request objects hold. A
 * ProductServer is the client's one delegate and fans each report out to its registered objects,
 * and takes() lets an object accept only the report of its own pending request. The text requests
 * turn the reported JSON into text, while Update streams the bytes through a HashingFileWriter
 * into a temporary file and renames it after the checksum matches. In each completion the state
 * changes last, after the result is ready.
 */
#include "libs/tev-update/product_server.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "update/update_library_exports.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Tev::UpdateLibrary {

using SoftwareUpdate::UpdateClient;
using SoftwareUpdate::UpdateClientDelegate;

// ---- Product ----

ProductServer::ProductServer(const StrAsc& model, const StrAsc& version, bool, const StrAsc&,
                             const StrAsc& serial_number)
{
    // Parsed before the client exists, so an unreadable version throws with nothing to stop.
    VersionNumber running(version.c_str());
    client.bind(new UpdateClient(model, serial_number, running, StrAsc(), SharedPtr<OneShot>(),
                                 SoftwareUpdate::server_production));
    client->start(this);
}

ProductServer::~ProductServer()
{
    if (client)
        client->stop();
}

void ProductServer::add_delegate(UpdateClientDelegate* delegate) { delegates.push_back(delegate); }

void ProductServer::remove_delegate(UpdateClientDelegate* delegate)
{
    // A pointer that is not on the list is ignored. ~RequestObject relies on this: it also runs
    // when a derived constructor throws before registering, or after live_delegates() has dropped
    // the object.
    auto found = std::find(delegates.begin(), delegates.end(), delegate);
    if (found != delegates.end())
        delegates.erase(found);
}

std::deque<UpdateClientDelegate*> ProductServer::live_delegates()
{
    // A copy: a delegate may come or go during the calls.
    std::deque<UpdateClientDelegate*> walk = delegates;
    std::deque<UpdateClientDelegate*> live;
    for (UpdateClientDelegate* delegate : walk) {
        if (InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate))
            live.push_back(delegate);
        else
            remove_delegate(delegate);
    }
    return live;
}

void ProductServer::on_check_version_complete(UpdateClient* source, int outcome, const SharedPtr<Json::Array>& versions)
{
    // The validity check is repeated inside the loop because one delegate's call may destroy
    // another that live_delegates() has already returned.
    for (UpdateClientDelegate* delegate : live_delegates()) {
        if (InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate))
            delegate->on_check_version_complete(source, outcome, versions);
    }
}

bool ProductServer::on_update_data(UpdateClient* source, HttpClient::Request* request)
{
    // The first live delegate to refuse the data ends the walk, and the delegates after it do not
    // see this report. An object whose request this is not answers true, so it does not stop
    // another's download.
    for (UpdateClientDelegate* delegate : live_delegates()) {
        if (InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate) &&
            !delegate->on_update_data(source, request))
            return false;
    }
    return true;
}

void ProductServer::on_update_complete(UpdateClient* source, int outcome)
{
    for (UpdateClientDelegate* delegate : live_delegates()) {
        if (InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate))
            delegate->on_update_complete(source, outcome);
    }
}

void ProductServer::on_changelog_complete(UpdateClient* source, int outcome, const SharedPtr<Json::Object>& changelog)
{
    for (UpdateClientDelegate* delegate : live_delegates()) {
        if (InstanceValidator::is_valid_instance<UpdateClientDelegate>(delegate))
            delegate->on_changelog_complete(source, outcome, changelog);
    }
}

// ---- Requests ----

RequestObject::RequestObject(const SharedPtr<ProductServer>& product)
    : product(product), request(0), state(state_pending)
{
}

// The body runs before the members are destroyed, so the product is still held while the object
// leaves its list.
RequestObject::~RequestObject() { product->remove_delegate(this); }

bool RequestObject::takes(UpdateClient* source) const
{
    // The request number stays 0 until the client's call in the derived constructor has returned,
    // so a report made during that call is not taken. Once the state leaves pending, further
    // reports are refused as well.
    return state == state_pending && request != 0 && source == &product->get_client() &&
        source->get_reported_request() == request;
}

void TextRequest::complete(int outcome, const Json::ValueBase* value)
{
    // 1 is "retrieved" for the versions and the change log alike.
    if (outcome == 1 && value != nullptr) {
        // The text is filled before the state changes. With any other outcome, or with no value,
        // it stays empty and only the state moves.
        OStrAscStream out;
        value->format(out, true);
        text = out.str();
    }
    state = outcome;
}

GetVersions::GetVersions(const SharedPtr<ProductServer>& owner) : TextRequest(owner)
{
    // Registered first, so the object is already on the product's list when the client takes the
    // request.
    product->add_delegate(this);
    request = product->get_client().check_version();
}

void GetVersions::on_check_version_complete(UpdateClient* source, int outcome, const SharedPtr<Json::Array>& versions)
{
    if (!takes(source))
        return;
    // The array is wrapped in an object, giving text of the form {"versions": [...]}. The wrapper
    // can live on the stack because complete() formats it before returning.
    Json::Object list;
    if (versions)
        list.set_property("versions", Json::ValueHandle(versions));
    complete(outcome, versions ? &list : nullptr);
}

ChangeLog::ChangeLog(const SharedPtr<ProductServer>& owner, const VersionNumber& version)
    : TextRequest(owner), version(version)
{
    product->add_delegate(this);
    request = product->get_client().get_changelog(version);
}

void ChangeLog::on_changelog_complete(UpdateClient* source, int outcome, const SharedPtr<Json::Object>& changelog)
{
    if (!takes(source))
        return;
    complete(outcome, changelog.get());
}

// ---- Download ----

namespace {

SharedPtr<Json::Object> parse_record(const StrAsc& text)
{
    SharedPtr<Json::Object> record(new Json::Object);
    IBuffStream in(text.data(), text.length());
    record->parse(in);
    return record;
}

int8 record_file_size(const Json::Object& record)
{
    // A missing, negative, non-finite or too large size counts as 0. The limit of 9.2e18 lies just
    // under 2^63 (about 9.223e18), so the cast stays in range; it drops a fraction, so 1000.7
    // gives 1000.
    if (record.find("file_size") == record.end())
        return 0;
    double size = record.get_property_number("file_size");
    if (!std::isfinite(size) || size < 0 || size > 9.2e18)
        return 0;
    return int8(size);
}

} // namespace

Update::Update(const SharedPtr<ProductServer>& owner, const StrAsc& destination, const StrAsc& record_text)
    : RequestObject(owner), path(destination), file(nullptr), file_size(0), received(0)
{
    record = parse_record(record_text);
    file_size = record_file_size(*record);

    StrAsc folder;
    StrAsc name;
    split_file_path(&folder, &name, destination);
    Win32::FileSystemObject existing(destination);
    // Set in advance for the case where the block below is skipped, because the destination has no
    // file name or is a folder.
    Platform::set_last_error(EISDIR);
    if (!name.empty() && !(existing.get_exists() && existing.is_directory())) {
        std::string prefix = "." + name.to_string() + ".download-";
        temp_path = Platform::create_temp_file(folder.view(), prefix);
        if (!temp_path.empty()) {
            file = std::fopen(temp_path.c_str(), "wb");
            if (file == nullptr) {
                Platform::set_last_error(uint4(errno));
                // The destructor does not run for an object whose constructor throws, so the
                // temporary file is removed here, before the throw below.
                discard_file();
            }
        }
    }
    if (file == nullptr)
        throw Win32::OsException("file open failed");
    writer = std::make_unique<HashingFileWriter>(file);
    product->add_delegate(this);
    request = product->get_client().start_update(record);
}

Update::~Update() { discard_file(); }

void Update::discard_file()
{
    // The order matters: the writer's thread uses the stream, so it must be stopped before fclose.
    // Each step clears its own mark, so a second call, such as the destructor's after fail() or
    // put_in_place(), does nothing.
    writer.reset();
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temp_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_path, ignored);
        temp_path.clear();
    }
}

void Update::fail(int4 outcome)
{
    discard_file();
    state = outcome;
}

bool Update::on_update_data(UpdateClient* source, HttpClient::Request* request)
{
    if (!takes(source))
        return true;
    ByteQueue& body = request->get_response_queue();
    // Counted before take() empties the queue. The figure is therefore bytes received, which may
    // be ahead of the bytes written.
    received += body.size();
    if (!writer->take(body)) {
        // The disk is full or gone: the download cannot succeed.
        fail(state_unknown);
        return false;
    }
    return true;
}

bool Update::put_in_place()
{
    writer.reset();
    // Closing flushes what the stream still buffers, so a full disk may show only here. The
    // pointer is cleared whatever the result, since the stream may not be used after fclose.
    int closed = std::fclose(file);
    file = nullptr;
    if (closed != 0)
        return false;
    std::error_code error;
    // The temporary file was made in the destination's folder, so this renames within one folder
    // and replaces a file already there. On failure temp_path stays set, and the caller's fail()
    // removes the temporary file.
    std::filesystem::rename(temp_path, Platform::native_path(path.view()), error);
    if (error)
        return false;
    temp_path.clear();
    return true;
}

void Update::on_update_complete(UpdateClient* source, int outcome)
{
    if (!takes(source))
        return;
    if (outcome != SoftwareUpdate::update_downloaded) {
        fail(outcome);
        return;
    }
    // The digest may be read only after a successful finish(), which waits for the writer's thread
    // to work through the pieces still queued.
    if (!writer->finish()) {
        fail(state_unknown);
        return;
    }
    StrAsc checksum("sha256-");
    checksum += writer->digest_base64();
    auto expected = record->find("checksum");
    // A record whose checksum is missing, null or not a string counts as a mismatch, so such a
    // download is never put in place.
    bool matches = expected != record->end() && expected->second &&
        expected->second->get_type() == Json::type_string &&
        SharedPtr<Json::String>(expected->second)->get_value().compare(checksum, true) == 0 &&
        SharedPtr<Json::String>(expected->second)->get_value().length() == checksum.length();
    if (!matches) {
        fail(state_checksum_mismatch);
        return;
    }
    if (!put_in_place()) {
        fail(state_unknown);
        return;
    }
    state = outcome;
}

} // namespace Tev::UpdateLibrary
