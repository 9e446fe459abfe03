// The result codes of the peer session: the platform's table of result codes, under the name the
// session's calls use for their type.
#pragma once

#include "platform/ResultCode.h"

namespace platform::session {

// A result: 0 is success; a negative value is a failure. The session gives the DPN_ and DPNERR_
// codes of platform/ResultCode.h (DPNSUCCESS_PENDING for an operation whose outcome comes as a
// message), which inside this namespace are named without qualification.
using HRESULT = platform::Result;

} // namespace platform::session
