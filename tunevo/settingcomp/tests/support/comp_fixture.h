// Builds descriptions and components of the setting components from
// catalogue XML text, as the catalogue reader does, and reads their forms
// back as text for the tests' tables.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

#include <functional>
#include <string>

namespace Tev::Tunevo {
class Message;
}

namespace Tev::Tunevo::SettingComp::Testing {

// The element of the text.
SharedPtr<Xml::Element> element_of(const std::string& xml);
// The factory's description for the element's name, read from it (with the
// library folder given); fails the test when the factory knows no such kind.
SharedPtr<DescBase> desc_of(const std::string& xml, const StrAsc& library_dir = "lib");
// The error text of reading the description, or "" when it reads.
std::string read_error(const std::string& xml);
// The description's JSON form.
std::string json_of(const DescBase& desc);
// A new component of the description.
SharedPtr<CompBase> comp_of(const SharedPtr<DescBase>& desc);
SharedPtr<CompBase> comp_of(const std::string& xml);

// The component's forms as text: the binary form as hex, the text form in
// the given form, the JSON form of a one-element array.
std::string binary_of(const CompBase& comp);
std::string text_of(const CompBase& comp, bool readable);
std::string json_of(const CompBase& comp);
// The body of a message (after its header) as hex.
std::string body_hex(Message& message);
// Reads the form into the component.
void read_binary(CompBase& comp, const std::string& hex);
void read_text(CompBase& comp, const std::string& text, bool readable);
void read_json(CompBase& comp, const std::string& json_array);

// What became of a change handed to a component: kind "stored", or the kind
// of refusal ("out_of_range", "range_error", "invalid_argument", "bad_cast",
// "conversion", "read_error", "MsgExcept") with its text. A refusal must
// leave the value and the changed mark as they were (checked here).
struct Attempt {
    std::string kind;
    std::string text;
};
Attempt attempt(CompBase& comp, const std::function<void(CompBase&)>& change);
// The attempt as one text for a table: "stored: " and the component's text
// in the form given, or the refusal's kind, ": " and its text.
std::string outcome_of(CompBase& comp, const std::function<void(CompBase&)>& change, bool readable);

} // namespace Tev::Tunevo::SettingComp::Testing
