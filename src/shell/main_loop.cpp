// Placeholder until this unit is written.
#include "shell/main_loop.h"
void MainLoop() { for (;;) {} }
