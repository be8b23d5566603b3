// Placeholder until this unit is written.
#include "platform/host.h"

void SetHost(const HostInterface* host) {}
static HostInterface NoHost{}; const HostInterface& Host() { return NoHost; }
void ExitProgram(int code) { throw ProgramExit{code}; }
void Delay(uint16_t ms) {}
void PollHost() {}
void NoteHostInput() {}
void RequestQuit() {}
bool QuitRequested() { return {}; }
void ClearQuitRequest() {}
void SetDisplayTitle(const std::string& title) {}
static std::string Title; const std::string& DisplayTitle() { return Title; }
