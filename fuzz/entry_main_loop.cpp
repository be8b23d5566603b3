// libFuzzer entry of the main_loop target.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzMainLoop(data, size);
}
