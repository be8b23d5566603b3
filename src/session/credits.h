// The program's version and credits: one author and one concept author, named once, from which
// the usage banner, the main screen's two credit lines and the exit line are all made.
#pragma once
#include <string>

extern const char* const VersionText;         // "V1.3 - 21/02/96"
extern const std::string AuthorName;          // who wrote the program
extern const std::string ConceptAuthorName;   // whose idea it was
extern const std::string AuthorCredit;        // the usage banner's credit: the author's name
extern const std::string ExitCredit;          // the exit line's credit: initials and surnames of both
extern const std::string CreditLine;          // the main screen's credit line, 69 characters
extern const std::string ConceptCreditLine;   // "Concept Original : " and the concept's author, 34 characters
