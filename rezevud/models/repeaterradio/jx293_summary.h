// The JX293's baud-code scales: the RS-232 port's (setting 6) and the QR
// I/O ME port's (setting 7), each naming the first rate the port's does not
// exceed.
#pragma once

#include "rezevud/models/common/summary_kit.h"

namespace Tev::Rezevud {

const BaudScale& jx293_rs232_baud_scale();
const BaudScale& jx293_me_baud_scale();

} // namespace Tev::Rezevud
