// The activities a KV5xx makes: the data activities with the help of their
// Tavscript instruction (SetValue, GetValue, SendData) for the logger's
// program, its port and addresses taken from the plan's Pelgram route to
// the target; without a route, a text that says so.
#pragma once

#include "rezevud/framework/data_activities.h"

namespace Tev::Rezevud::Kv5xxActivities {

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

} // namespace Tev::Rezevud::Kv5xxActivities
