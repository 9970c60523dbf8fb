// The steps of the manage-operating-system page that talk to the update
// service rather than to the logger: which newer versions one system has,
// the change log of one version, and the image of a version, taken from the
// local cache ("OperatingSystems" in the working directory) when its digest
// is right and otherwise downloaded through the update library. Each ends
// with its text in the log; none lets an exception out of a callback.
#pragma once

#include "apps/tunevo/manage_os/operation.h"
#include "foundation/one_shot.h"
#include "update/update_client.h"
#include "update/update_library_loader.h"

#include <memory>

namespace DevKvu::ManageOsHelpers {

// What the update-service steps need of the program.
struct ServiceAccess {
    Tev::SharedPtr<OneShot> timer;   // the main frame's timer service
    Tev::StrAsc work_dir;                  // images go to its "OperatingSystems"
    int server = Tev::SoftwareUpdate::server_production;
};

// The local path of a version's image: the working directory's
// "OperatingSystems" and the image file name.
Tev::StrAsc image_cache_path(const Tev::StrAsc& work_dir, const Tev::StrAsc& file_name);

class OpCheckUpdates : public OperationBase, public Tev::SoftwareUpdate::UpdateClientDelegate {
public:
    OpCheckUpdates(OperationHost* host, const OsRecord& record, const ServiceAccess& access);
    void start() override;
    void on_check_version_complete(Tev::SoftwareUpdate::UpdateClient*, int outcome,
                                   const Tev::SharedPtr<Tev::Json::Array>& versions) override;

private:
    void fail(const Tev::StrAsc& error);

    OsRecord record;
    ServiceAccess access;
    Tev::SharedPtr<Tev::SoftwareUpdate::UpdateClient> client;
};

class OpGetChangelog : public OperationBase, public Tev::SoftwareUpdate::UpdateClientDelegate {
public:
    OpGetChangelog(OperationHost* host, const Tev::SharedPtr<OsState>& state,
                   const Tev::SharedPtr<Tev::Json::Object>& version, const ServiceAccess& access);
    void start() override;
    void on_changelog_complete(Tev::SoftwareUpdate::UpdateClient*, int outcome,
                               const Tev::SharedPtr<Tev::Json::Object>& change_log) override;

private:
    Tev::SharedPtr<OsState> state;
    Tev::SharedPtr<Tev::Json::Object> version;
    ServiceAccess access;
    Tev::SharedPtr<Tev::SoftwareUpdate::UpdateClient> client;
};

class OpRetrieveOs : public OperationBase, public OneShotClient {
public:
    // An empty version object throws Tev::SharedPtrException.
    OpRetrieveOs(OperationHost* host, const Tev::SharedPtr<OsState>& state,
                 const Tev::SharedPtr<Tev::Json::Object>& version, const ServiceAccess& access);
    ~OpRetrieveOs() override;

    void start() override;
    void on_one_shot_fired(uint4 id) override;
    // True when the cached image's digest is the version's "checksum"
    // (exactly, letter case counts); logs its checking when asked.
    bool check_cached_file(bool log_check);

    const Tev::StrAsc& get_destination() const { return destination; }

    // How long one poll waits; tests shorten it.
    uint4 poll_interval_ms = 1000;

private:
    void close_download();
    void end(bool succeeded, const Tev::StrAsc& text);

    Tev::SharedPtr<OsState> state;
    Tev::SharedPtr<Tev::Json::Object> version;
    ServiceAccess access;
    Tev::StrAsc file_name;
    Tev::StrAsc destination;
    std::unique_ptr<Tev::UpdateLibraryLoader> loader;
    void* product = nullptr;
    void* download = nullptr;
    uint4 poll_timer = 0;
};

} // namespace DevKvu::ManageOsHelpers
