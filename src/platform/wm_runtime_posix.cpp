// POSIX has no Windows Media runtime.
#include "platform/wm_runtime.h"

namespace platform {

WmRuntimeAnswer WmReadAuthorAndTitle(const Char*, Char*, Char*) { return WmRuntimeAnswer::Unavailable; }

}  // namespace platform
