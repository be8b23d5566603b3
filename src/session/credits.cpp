// The program's version and credits, all made from the two names.
#include "session/credits.h"

namespace {

// "T. Lermoual" for "Tanguy Lermoual": the initial of the first name and the surname.
std::string ShortName(const std::string& name)
{
    return name.substr(0, 1) + "." + name.substr(name.find(' '));
}

}   // namespace

const char* const VersionText = "V1.3 - 21/02/96";
const std::string AuthorName = "Tanguy Lermoual";
const std::string ConceptAuthorName = "Oriane Valcourt";
const std::string AuthorCredit = AuthorName;
const std::string ExitCredit = ShortName(AuthorName) + " & " + ShortName(ConceptAuthorName);
const std::string CreditLine = "Programm\x82 par " + AuthorName +
                               ", T.S.2, Lyc\x82"
                               "e des Ajoncs, Morlaix, 1995";
const std::string ConceptCreditLine = "Concept Original : " + ConceptAuthorName;
