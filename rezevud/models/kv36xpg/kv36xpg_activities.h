// The activities a KV36X-PG makes: the data activities with the help of
// the numbered instruction the logger's program needs, as a table: P190
// (set and get variable, callback, followed by the P68 options that spell
// "callback") or P191 (one-way data), with the port and target address of
// the plan's Pelgram route; without a route, a paragraph that says so.
#pragma once

#include "rezevud/framework/data_activities.h"

namespace Tev::Rezevud::Kv36xPgActivities {

class MyActCallback : public ActCallback {
public:
    using ActCallback::ActCallback;
    void describe_html(Html::Tag& container) const override;
};

class MyActSetVariable : public ActSetVariable {
public:
    using ActSetVariable::ActSetVariable;
    void describe_html(Html::Tag& container) const override;
};

class MyActGetVariable : public ActGetVariable {
public:
    using ActGetVariable::ActGetVariable;
    void describe_html(Html::Tag& container) const override;
};

class MyActOneWayData : public ActOneWayData {
public:
    using ActOneWayData::ActOneWayData;
    void describe_html(Html::Tag& container) const override;
};

} // namespace Tev::Rezevud::Kv36xPgActivities
