// Placeholder until this unit is written.
#include "platform/host_sdl.h"

void SdlHostInstall() {}
void SdlHostShutdown() {}
