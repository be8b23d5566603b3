// The main event loop: one key or one mouse poll per pass.
#pragma once

[[noreturn]] void MainLoop();
