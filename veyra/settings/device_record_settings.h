// Device settings that are small records: the clock-check and collection
// schedules, the last program compilation on a logger, the low-level poll
// schedule and a modem's country code. In messages the fields follow one
// another big endian (a flag one byte, a date int8 nanoseconds since 1990, a
// text a counted byte string); the text form is an argument list in which a
// date stands in braces and a name in double quotes; the JSON form an object
// whose members carry the field names below.
#pragma once

#include "foundation/zir_date.h"
#include "veyra/settings/structured_setting.h"

namespace Veyra::Device {

class ClockCheckSchedule : public StructuredSetting {
public:
    explicit ClockCheckSchedule(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // The date is stored only when the whole record was read.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    bool schedule_on = false;
    Tev::ZirDate base;
    uint4 interval = 0;
    uint4 max_deviation = 0;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class CollectSchedule : public StructuredSetting {
public:
    explicit CollectSchedule(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    bool schedule_on = false;
    Tev::ZirDate base;
    uint4 collect_interval = 0;
    uint4 primary_collect_interval = 0;
    uint4 primary_max_retry_count = 0;
    uint4 secondary_collect_interval = 0;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class LoggerProgramInfo : public StructuredSetting {
public:
    explicit LoggerProgramInfo(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    uint4 resp_code = 0;
    Tev::StrAsc program_name;
    Tev::ZirDate when_compiled;
    Tev::StrAsc result_text;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class LowLevelPollSchedule : public StructuredSetting {
public:
    explicit LowLevelPollSchedule(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    uint4 interval = 0;
    int4 router_offset = 0;
    int4 computer_offset = 0;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class TapiCountryCode : public StructuredSetting {
public:
    explicit TapiCountryCode(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    uint4 country_code = 1;
    Tev::StrAsc country_name{"United States of America"};

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

} // namespace Veyra::Device
