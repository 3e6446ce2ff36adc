#pragma once
// Whether the screen saver holds the screen. While it does, no window of the
// program may come above it and no command runs: only the unlock dialog
// ends it.

namespace quorvane::platform {

bool screenLocked();
void setScreenLocked(bool locked);

}  // namespace quorvane::platform
