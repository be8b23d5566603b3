// Keys read by the dialogs: each one answers the dialog or is dropped, so none reaches the document.
#pragma once

constexpr int NoDialogKey = -1;   // no key was waiting
constexpr int DialogEnter = 13, DialogEscape = 27, DialogSpace = 32;

// The waiting key's character code, or NoDialogKey; an extended key is used up whole and gives 0.
// It takes no input from the host: the dialog's mouse poll of the same pass does.
int ReadDialogKey();
