// The three wireless sensor models over HksBase: the HKS410 radiometer
// (type 58, Tunevo type 34), the HKS835 reflectometer (57, 35; its class
// keeps the number 830 its family and picture carry) and the configurable
// HKS970 interface (56, 36), whose measurement and excitation choices are
// the enumerations of its settings 8 and 9. Each takes its catalogue from
// the summaries' library set when it is made.
#pragma once

#include "rezevud/framework/wsn_sensor_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 hks410_type_code = 58;
inline constexpr uint4 hks830_type_code = 57;
inline constexpr uint4 hks970_type_code = 56;

class DevHks410 : public HksBase {
public:
    explicit DevHks410(uint4 id);
};

class DevHks830 : public HksBase {
public:
    explicit DevHks830(uint4 id);
};

class DevHks970 : public HksBase {
public:
    explicit DevHks970(uint4 id);

    bool has_measurement_config() const override { return true; }
    void list_measurement_configs(HksChoices& out) const override;
    void list_excitation_voltages(HksChoices& out) const override;
};

} // namespace Tev::Rezevud
