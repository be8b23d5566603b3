// Keys read by the dialogs: each one answers the dialog or is dropped, so none reaches the document.
#include "dialogs/dialog_keys.h"

#include "machine/keyboard.h"

int ReadDialogKey()
{
    if (!KeyBuffered())
        return NoDialogKey;
    int code = ReadKey();
    if (code == 0)
        ReadKey();   // the scan code of an extended key
    return code;
}
