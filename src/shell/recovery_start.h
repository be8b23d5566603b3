// At start-up: the recovery files left by editors that ended without saving, or kept by ones that run.
#pragma once

// With the main screen shown and the document loaded: answers every recovery file found for the
// document (beside it and in the recovery folder, the plain name and those of second editors).
// Those of editors that run now say that the document is open there, first; damaged ones are
// moved aside and said so; each one whose editor is gone is offered in turn: " Oui" takes its work
// up as unsaved changes (a work taken up before at this start goes to emergency copies), " Non"
// keeps it as emergency copies.
void CheckRecoveryAtStart();
