#pragma once
// Connects the toolbar's and menus' commands to the dialogs that serve them.

namespace quorvane {

void Wire_Commands();

}  // namespace quorvane
