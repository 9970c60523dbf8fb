// What the settings enumerators of a device session and of the server's own
// session share: the reports their clients take, the events that carry them,
// and the factory that reads the lists, which each start checks for.
#pragma once

#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "veyra/settings/setting.h"
#include "veyra/transaction.h"

namespace Veyra {

template <typename Enumerator>
class SettingsListerClient : public Tev::InstanceValidator {
public:
    // After the settings of the first list.
    virtual void on_started(Enumerator*) {}
    virtual void on_failure(Enumerator* enumerator, uint4 failure) = 0;
    virtual void on_setting_changed(Enumerator*, const SettingHandle&) {}
};

// The ids of the events every settings lister posts, registered under the
// lister's class's full name (Names::class_name): "...::event_started",
// "...::event_failure" and "...::event_setting_changed". Names, a lister's
// helpers, adds the ids of its other events.
template <typename Names>
struct SettingsListerEvents {
    static constexpr uint4 event_started = Tev::register_event_type(Names::class_name, "event_started");
    static constexpr uint4 event_failure = Tev::register_event_type(Names::class_name, "event_failure");
    static constexpr uint4 event_setting_changed =
        Tev::register_event_type(Names::class_name, "event_setting_changed");
};

template <typename Base, typename Client>
class SettingsLister : public Transaction<Base, Client>, public SettingHandler {
public:
    // Only in standby; the factory that reads the lists.
    void set_setting_factory(const SettingFactoryHandle& new_factory)
    {
        this->check_setter();
        factory = new_factory;
    }
    const SettingFactoryHandle& get_setting_factory() const { return factory; }

protected:
    // Takes the factory the lister reads with until another is set.
    explicit SettingsLister(SettingFactory* default_factory) : factory(default_factory) {}
    ~SettingsLister() override = default;

    // A start's own check: the SharedPtrException of SettingFactory without one.
    void check_factory() const
    {
        if (factory == nullptr)
            throw Tev::SharedPtrException<SettingFactory>();
    }

    SettingFactoryHandle factory;
};

} // namespace Veyra
