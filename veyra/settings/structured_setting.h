// The base of the settings whose text form is an argument list (records and
// lists): the text is split as a command line before the type takes its
// arguments, and a type's reader of text or JSON refuses by throwing, which
// parse and read_json turn into false. Fields taken before the refusal keep
// their new values, unless the type reads into a copy first.
#pragma once

#include "veyra/settings/setting.h"

#include <vector>

namespace Veyra {

class StructuredSetting : public Setting {
public:
    using Setting::Setting;
    // False for unbalanced braces or quotes, an option where none is
    // expected, or whatever parse_arguments refuses.
    bool parse(const char* text) final;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) final;

protected:
    virtual void parse_arguments(const std::vector<Tev::StrAsc>& arguments) = 0;
    virtual void read_json_value(const Tev::Json::ValueHandle& json) = 0;
};

} // namespace Veyra
