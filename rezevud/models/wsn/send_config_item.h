// The HKB300's task of giving its datalogger the sensors' configuration
// file. It keeps the send dialog's connection choices with the plan
// ("send-config-file": port, baud rate, TCP, file name, security code),
// offers a link naming the base (cmd "configure", "device", "station",
// "special" "send-config"), and hands itself to the send dialog the
// program registers when the link is followed. A linked sensor's change
// makes it due again (the base station's on_wsn_changed).
#pragma once

#include "rezevud/framework/todo_item.h"

#include <array>
#include <functional>
#include <iosfwd>

namespace Tev::Rezevud {

class DevHkb300;
class SendConfigFileItem;

// What the program opens for a followed link: its send dialog over the item.
using SendConfigOpener = std::function<void(SendConfigFileItem& item)>;
// Registered by the program at start; an empty opener takes it back.
void set_send_config_opener(SendConfigOpener opener);

class SendConfigFileItem : public TodoItemBase {
public:
    static constexpr int4 default_baud_rate = 115200;
    static constexpr const char* default_file_name = "CPU:HKSConfig.txt";

    explicit SendConfigFileItem(DevHkb300* owner);

    const StrAsc& get_com_port_id() const { return com_port_id; }
    int4 get_baud_rate() const { return baud_rate; }
    bool get_use_tcp() const { return use_tcp; }
    uint2 get_security_code() const { return security_code; }
    const StrAsc& get_file_name() const { return file_name; }
    const std::array<int4, 4>& get_window_rect() const { return window_rect; }
    // A different value is stored and sets the changed flag.
    void set_com_port_id(const StrAsc& value);
    void set_file_name(const StrAsc& value);
    void set_baud_rate(int4 value);
    void set_use_tcp(bool value);
    void set_security_code(uint2 value);
    // Memory only.
    void set_window_rect(const std::array<int4, 4>& value) { window_rect = value; }

    // The owner's configuration file text.
    void write_sensor_config(std::ostream& out) const;

    // "Send a sensor configuration file to the datalogger attached to station:device".
    StrAsc get_title() const override;
    // Due: text 7; done: text 8 with the long date; names escaped.
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override;
    // Its own link (compared exactly; a link without "station" matches by
    // device): hands the item to the send dialog and answers true. Without
    // a registered dialog std::logic_error. Any other link: false.
    bool execute(const Uri& link) override;
    // The "send-config-file" child is optional; in it "baud-rate" and
    // "use-tcp" are required, an absent port or file name reads empty and
    // an absent security code keeps the value held.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

private:
    DevHkb300* owner;
    StrAsc com_port_id;
    int4 baud_rate = default_baud_rate;
    bool use_tcp = false;
    uint2 security_code = 0;
    std::array<int4, 4> window_rect{};
    StrAsc file_name = default_file_name;
};

} // namespace Tev::Rezevud
