#include "Commands.h"

namespace quorvane {

Commands &commands()
{
    static Commands theCommands;
    return theCommands;
}

void runCommand(const Commands::Command &command, QWidget *owner)
{
    if (command)
        command(owner);
}

}  // namespace quorvane
