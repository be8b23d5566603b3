// A format header that reaches the shell: caught although no library compiles it alone.
#pragma once
#include "shell/run.h"
