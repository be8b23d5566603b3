// The program's version and credits, as the usage text, the main screen and the exit line show them.
#pragma once

extern const char* const VersionText;         // "V1.3 - 21/02/96"
extern const char* const AuthorCredit;        // the author credit of the usage banner
extern const char* const ExitCredit;          // the authors' short credit of the exit line
extern const char* const CreditLine;          // the main screen's credit line, at most 69 characters
extern const char* const ConceptCreditLine;   // "Concept Original : " and a name, at most 34 characters
