// The plan as an XML document: the root "plotwise" holding the model's
// element, written as UTF-8 text without a declaration, indented by two
// spaces a level, lines ending in CR LF. The plan file keeps this text as
// its model entry; the developer tool rezevud-plan reads and writes it
// alone.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <istream>
#include <ostream>
#include <vector>

namespace Tev::Rezevud {

inline constexpr const char16_t* plan_root_name = u"plotwise";

// Writes the model's document (and clears its changed flags).
void write_plan_xml(std::ostream& out, Model& model);

struct PlanRead {
    SharedPtr<Model> model;
    // Activities of the file that no device could re-create: they are not
    // in the model, and saving it drops them for good, so the program warns.
    uint4 dropped_activities = 0;
    // The devices ("Station1:Logger1", in plan order) holding a secret that
    // this installation cannot read back: it is kept as it was read and
    // saved unchanged (stored_secret.h), so the program says so.
    std::vector<StrAsc> unreadable_secrets;
    // The devices ("Station1:Logger1", in plan order) whose element did not
    // load as a whole: they are not in the model, nor their links and
    // activities (which count among the dropped), so the program warns.
    std::vector<StrAsc> left_out_devices;
};

// Reads a document into a new model. Text that is not XML throws
// Xml::ParsingError; a plan the model cannot take throws with a text that
// names the element and attribute at fault. No partly read model is given
// back.
PlanRead read_plan_xml(std::istream& in);

} // namespace Tev::Rezevud
