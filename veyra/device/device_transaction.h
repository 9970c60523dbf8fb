// The base of the device transactions: the shared transaction plumbing on a
// device session.
#pragma once

#include "veyra/device/device_base.h"
#include "veyra/transaction.h"

namespace Veyra::Device {

template <typename Client>
using DeviceTransaction = Transaction<DeviceBase, Client>;
using Veyra::post_quietly;

} // namespace Veyra::Device
