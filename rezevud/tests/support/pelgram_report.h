// The Pelgram facts of a plan as lines of text, in the form the independent
// checker (rezevud/tests/peers/pelgram_checker.py) prints them, so the two
// can be compared line by line:
//   device STATION:DEVICE router|leaf
//   message STATION:DEVICE TEXT
//   route KEY FIRST LAST cost N path DEVICE/TYPE.ID ...
//   stack STATION:DEVICE/TYPE.ID activity N beacon N verify N constrained yes|no
//   packet STATION:DEVICE N
#pragma once

#include "rezevud/model/model.h"

#include <iosfwd>

namespace Tev::Rezevud::Testing {

void write_pelgram_report(std::ostream& out, const Model& model);

} // namespace Tev::Rezevud::Testing
