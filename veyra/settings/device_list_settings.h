// Device settings that hold a list of small records: a modem link's dial
// strings, the rules by which the server copies files from a logger (two
// generations), ranges of Pelgram addresses, the Pelgram addresses reached
// over outgoing TCP, a pool of terminal servers and a logger's input
// location identifiers. In messages: a uint4 element count, then each
// element's fields big endian. The text form is an argument list with one
// braced argument an element; JSON an array of one object an element (of
// [begin, end] pairs for address ranges). Clients replace whole settings, so
// the containers are plain public members.
#pragma once

#include "foundation/range_list.h"
#include "veyra/settings/structured_setting.h"

#include <map>
#include <vector>

namespace Veyra::Device {

class DialStringList : public StructuredSetting {
public:
    struct Element {
        uint4 delay = 0;
        Tev::StrAsc contents;
    };
    explicit DialStringList(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // Appends the elements read to those held.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    std::vector<Element> elements;

protected:
    // The count, then that many elements, appended to those held.
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class FileSynchControlEx : public StructuredSetting {
public:
    static constexpr uint4 no_file_limit = 0xFFFFFFFF;
    struct Element {
        Tev::StrAsc source_pattern;
        Tev::StrAsc dest_dir;
        bool force = false;
        uint4 max_files = no_file_limit;
        bool record_if_skipped = false;
    };
    explicit FileSynchControlEx(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // Empties the list first; a short message leaves the elements read.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    std::vector<Element> elements;

protected:
    // "{pattern} {dir} [--force=F] [--max-files=N] [--record-if-skipped=F]"
    // an element; max-files 0 is refused.
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class SettingFileSynchControl : public StructuredSetting {
public:
    struct Element {
        Tev::StrAsc source_pattern;
        Tev::StrAsc dest_dir;
        bool force = false;
    };
    explicit SettingFileSynchControl(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    std::vector<Element> elements;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

// Ranges of Pelgram addresses; ranges merge as they are added. Messages
// carry each bound in 16 bits; text bounds must lie in 1 to 4094.
class PelgramAddressesList : public StructuredSetting {
public:
    explicit PelgramAddressesList(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    Tev::RangeList ranges;

protected:
    // The held ranges change only when every argument is good.
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class AllowedPelgramNeighbours : public PelgramAddressesList {
public:
    using PelgramAddressesList::PelgramAddressesList;
};

class PelgramTcpOutAddresses : public StructuredSetting {
public:
    using map_type = std::map<uint2, Tev::StrAsc>;
    explicit PelgramTcpOutAddresses(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // The held map changes only when every entry was read.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    map_type addresses;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class PooledTerminalServersSetting : public StructuredSetting {
public:
    struct Element {
        Tev::StrAsc address;   // host or IP address, a colon, a port
        bool use_rfc2217 = false;
    };
    explicit PooledTerminalServersSetting(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // The held list changes only when every element was read.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    std::vector<Element> elements;

protected:
    // The address must end in a colon and a port of 1 to 65535.
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

class SettingInlocIds : public StructuredSetting {
public:
    struct Element {
        uint2 logger_id = 0;
        Tev::StrUni field_name;
    };
    explicit SettingInlocIds(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // Appends the elements read to those held.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    std::vector<Element> elements;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

} // namespace Veyra::Device
