// The objects behind the update library's handles: a product (one update
// client of the service for one model, version and serial number) and its
// three kinds of request (the versions list, one version's change log, and
// the download of one version's install file). They live on the library's
// worker thread only.
//
// Every request object registers with its product, which passes each of the
// client's reports to every live request object; a request object takes
// only the report of its own request (the client names it while it
// reports) and only once. It holds its product, so closing the product
// handle keeps the client working for the requests still open.
#pragma once

#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "libs/tev-update/hashing_file_writer.h"
#include "update/update_client.h"

#include <cstdio>
#include <deque>
#include <memory>

namespace Tev::UpdateLibrary {

class ProductServer : public SoftwareUpdate::UpdateClientDelegate {
public:
    // Throws std::invalid_argument for an unreadable version text.
    ProductServer(const StrAsc& model, const StrAsc& version, bool flags, const StrAsc& application,
                  const StrAsc& serial_number);
    ~ProductServer() override;

    SoftwareUpdate::UpdateClient& get_client() { return *client; }

    void add_delegate(SoftwareUpdate::UpdateClientDelegate* delegate);
    void remove_delegate(SoftwareUpdate::UpdateClientDelegate* delegate);

    void on_check_version_complete(SoftwareUpdate::UpdateClient* source, int outcome,
                                   const SharedPtr<Json::Array>& versions) override;
    bool on_update_data(SoftwareUpdate::UpdateClient* source, HttpClient::Request* request) override;
    void on_update_complete(SoftwareUpdate::UpdateClient* source, int outcome) override;
    void on_changelog_complete(SoftwareUpdate::UpdateClient* source, int outcome,
                               const SharedPtr<Json::Object>& changelog) override;

private:
    // The live delegates, the gone ones dropped from the list on the way.
    std::deque<SoftwareUpdate::UpdateClientDelegate*> live_delegates();

    SharedPtr<SoftwareUpdate::UpdateClient> client;
    std::deque<SoftwareUpdate::UpdateClientDelegate*> delegates;
};

// What the three request objects share: their product, the number of their
// request, and a state that moves once from -1 to the request's outcome.
class RequestObject : public SoftwareUpdate::UpdateClientDelegate {
public:
    explicit RequestObject(const SharedPtr<ProductServer>& product);
    ~RequestObject() override;

    int4 get_state() const { return state; }

protected:
    // Whether a report of the client is this object's to take.
    bool takes(SoftwareUpdate::UpdateClient* source) const;

    SharedPtr<ProductServer> product;
    uint4 request;
    int4 state;
};

// A request whose result is a text (the versions list, a change log).
class TextRequest : public RequestObject {
public:
    using RequestObject::RequestObject;
    // Empty until a successful completion; never changed after it.
    const StrAsc& get_text() const { return text; }

protected:
    void complete(int outcome, const Json::ValueBase* value);

    StrAsc text;
};

class GetVersions : public TextRequest {
public:
    explicit GetVersions(const SharedPtr<ProductServer>& product);
    void on_check_version_complete(SoftwareUpdate::UpdateClient* source, int outcome,
                                   const SharedPtr<Json::Array>& versions) override;
};

class ChangeLog : public TextRequest {
public:
    ChangeLog(const SharedPtr<ProductServer>& product, const VersionNumber& version);
    void on_changelog_complete(SoftwareUpdate::UpdateClient* source, int outcome,
                               const SharedPtr<Json::Object>& changelog) override;

private:
    VersionNumber version;
};

// A download. The bytes go to a temporary file beside the destination, which
// takes the destination's name only once the whole file has arrived and its
// SHA-256 matches the record's "checksum"; any other end removes it, so no
// file that looks complete is left by a failed, cut or abandoned download
// (and a file already at the destination stays as it was).
class Update : public RequestObject {
public:
    // Throws when the record is not a JSON object, and Tev::Win32::OsException
    // "file open failed" when no file can be made in the destination's
    // folder or the destination is a folder.
    Update(const SharedPtr<ProductServer>& product, const StrAsc& path, const StrAsc& record_text);
    ~Update() override;

    bool on_update_data(SoftwareUpdate::UpdateClient* source, HttpClient::Request* request) override;
    void on_update_complete(SoftwareUpdate::UpdateClient* source, int outcome) override;

    int8 get_file_size() const { return file_size; }
    int8 get_received() const { return received; }

private:
    // Ends the download with the state; the temporary file goes.
    void fail(int4 outcome);
    // Closes the temporary file and gives it the destination's name; false
    // when that cannot be done.
    bool put_in_place();
    void discard_file();

    StrAsc path;
    std::string temp_path;   // native
    std::FILE* file;
    // Writes and hashes the bytes as they arrive; goes before the file closes.
    std::unique_ptr<HashingFileWriter> writer;
    int8 file_size;
    int8 received;
    SharedPtr<Json::Object> record;
};

} // namespace Tev::UpdateLibrary
