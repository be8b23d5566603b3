// A file format that asks the user: an include against the layers.
#include "formats/reader.h"

#include "dialogs/ask.h"
