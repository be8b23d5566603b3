// Placeholder until this unit is written.
#include "shell/startup.h"
const char* const VersionText = "V1.3 - 21/02/96";
const char* const AuthorCredit = "";
const char* const ExitCredit = "";
void ReadCommandLine(const std::vector<std::string>&) {}
void CheckMouse() {}
void StartGraphics() {}
void StartDevices() {}
int RunProgram(const std::vector<std::string>&) { return 0; }
