// A device behind a Pelgram node that understands Tunevo requests itself:
// what a configuration session over Pelgram reaches in its pass-through
// mode. Each request comes as the payload of a PelCtrl message of the
// request's type (its body after the Tunevo header); the answer's type and
// body go back in the reply.
//
// The device is read from a model file in the format of the Tunevo device
// stand-in (standins/tunevo_device/models/*.json: "device-type", "major",
// "minor", "security-code", "record-space", "fragment-size", and "settings",
// each with "id", "value" and "default" as hex, "read-only" and "inline").
// It answers as that stand-in does, written apart from the client's code:
//   15 get settings {code, [uint2 after (bit 15 ignored)] | [uint2 first,
//      uint2 end]: the run of identifiers first .. end-1 alone}
//      143 {1, uint2 type, major, minor, more, records {uint2 id, uint2
//      length | 0x4000 read-only | 0x8000 more by fragments, bytes}} within
//      the record space; 2 alone for a wrong code
//   16 set settings {code, records {uint2 id, uint2 length | 0x8000 more, bytes}}
//      144 {1, per record {uint2 id, status}}: 1 kept until the commit,
//      2 unknown, 4 read-only
//   17 get fragment {code, uint2 id, uint4 offset}
//      145 {1, uint2 length | 0x8000 more, bytes}; 3 for an unknown id
//   18 set fragment {code, uint2 id, uint4 offset, uint2 length | 0x8000, bytes}
//      146 {1}; 0 when it does not continue the setting's pieces
//   19 control {code, action}
//      147 {outcome}: commit 1 (the pending values stored), cancel 1,
//      revert 5 (the defaults; read-only settings kept), keep-alive 5,
//      alternate cancel 1, Wi-Fi scan 10, anything else 0; 2 for a wrong
//      code to commit, revert or scan
// A request it cannot read is answered with outcome 0.
// It logs what it was asked to change ("set ID" a record, "control ACTION")
// so that a test can check what a client sent, not only what was stored,
// and counts the get-settings requests it answered (a status page's polls
// among them) apart from that log, in all and by the setting whose record
// an answer held.
// Scripted faults, each used up by the request it hits: the next commit
// refused with an outcome (nothing stored, the pending values dropped), and
// the next request (of one type, or of any) left unanswered as though it
// never arrived.
#pragma once

#include "foundation/int_types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

class TunevoNodeDevice {
public:
    // Throws std::invalid_argument naming the file and what is wrong.
    static TunevoNodeDevice load(const std::string& path);

    enum class Answer { answered, unknown_type, withheld };
    // The answer's body to a request of that type (body after the Tunevo
    // header) in `reply`, when it is answered.
    Answer answer(uint1 type, const std::string& body, std::string& reply);

    // The stored value of a setting; false when there is none.
    bool value(uint2 identifier, std::string& bytes) const;
    // A value changed on the logger itself, as a later read finds it; false
    // for an unknown setting.
    bool set_value(uint2 identifier, const std::string& bytes);
    void refuse_next_commit(uint1 outcome) { commit_refusal = outcome; }
    // Type 0 withholds the next request of any type.
    void withhold_next(uint1 type) { withheld_type = type; }
    uint4 get_commits() const { return commits; }
    uint4 get_settings_reads() const { return settings_reads; }
    // The answers that held the setting's record (or its first part).
    uint4 get_setting_reads(uint2 identifier) const;
    const std::vector<std::string>& get_log() const { return log; }

private:
    struct Setting {
        uint2 id = 0;
        std::string value;
        std::string default_value;
        bool read_only = false;
        uint4 inline_limit = 0xFFFFFFFF;
    };

    std::string get_settings(const std::string& body);
    std::string set_settings(const std::string& body);
    std::string get_fragment(const std::string& body);
    std::string set_fragment(const std::string& body);
    std::string control(const std::string& body);
    bool code_ok(uint2 code) const { return security_code == 0 || code == security_code; }
    Setting* find(uint2 identifier);
    // The status of a set-settings record or piece.
    uint1 store(uint2 identifier, const std::string& value, bool more);

    uint2 device_type = 1;
    uint1 major = 1;
    uint1 minor = 0;
    uint2 security_code = 0;
    uint4 record_space = 990;
    uint4 fragment_size = 512;
    std::vector<Setting> settings;
    std::map<uint2, std::string> pending;
    std::map<uint2, std::string> partial;
    uint4 commits = 0;
    uint4 settings_reads = 0;
    std::map<uint2, uint4> reads_by_setting;
    std::vector<std::string> log;
    std::optional<uint1> commit_refusal;
    std::optional<uint1> withheld_type;
};

} // namespace Standin
