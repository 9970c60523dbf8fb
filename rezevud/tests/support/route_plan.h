// A small plan with a Pelgram route for the summary and activity tests:
// station "Pump" holds the logger "Logger" (address 10, its serial port
// known to its settings as "COMSDC7"), linked to the network link "Link" of
// "Hill" (address 2), which is linked to "Server" of "Office" (address
// 4094); "Lone" of "Far" (address 20) has no route.
#pragma once

#include "rezevud/tests/support/plan_fixtures.h"

#include <ostream>

namespace Tev::Rezevud::Testing {

class ComsLogger : public TestDevice {
public:
    explicit ComsLogger(uint4 id);
    void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const override;
};

struct RoutePlan {
    RoutePlan();

    Model model;
    SharedPtr<Station> pump;
    SharedPtr<Station> hill;
    SharedPtr<Station> office;
    SharedPtr<Station> far;
    ComsLogger* logger = nullptr;
    TestDevice* link = nullptr;
    TestDevice* server = nullptr;
    TestDevice* lone = nullptr;
};

} // namespace Tev::Rezevud::Testing
