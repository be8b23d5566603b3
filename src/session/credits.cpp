// The program's version and credits.
#include "session/credits.h"

const char* const VersionText = "V1.3 - 21/02/96";
const char* const AuthorCredit = "A. Nonyme";
const char* const ExitCredit = "A. Nonyme & B. Calculette";
const char* const CreditLine =
    "Programm\x82 par Tanguy Lermoual, T.S.2, Lyc\x82" "e des Ajoncs, Morlaix, 1995";
const char* const ConceptCreditLine = "Concept Original : Oriane Valcourt";
