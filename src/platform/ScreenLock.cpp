/*
 * Keeps the lock state in one process-wide flag, read and set directly.
 */
#include "ScreenLock.h"

namespace quorvane::platform {

namespace {
bool locked = false;
}

bool screenLocked() { return locked; }
void setScreenLocked(bool on) { locked = on; }

}  // namespace quorvane::platform
