// At start-up: a recovery file left by an editor that ended without saving, or kept by one that runs.
#pragma once

// With the main screen shown and the document loaded: names this run's recovery file, and
// answers a recovery file found for the document. A damaged one is moved aside and said so; one
// of an editor that runs now says that the document is open there; one whose editor is gone is
// offered: " Oui" takes its work up as unsaved changes, " Non" keeps it as emergency copies.
void CheckRecoveryAtStart();
