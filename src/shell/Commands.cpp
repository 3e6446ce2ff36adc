#include "Commands.h"

#include "ScreenLock.h"

namespace quorvane {

Commands &commands()
{
    static Commands theCommands;
    return theCommands;
}

void runCommand(const Commands::Command &command, QWidget *owner)
{
    // Behind the screen saver nothing runs (the lock is the saver's alone).
    if (command && !platform::screenLocked())
        command(owner);
}

}  // namespace quorvane
