// Placeholder until this unit is written.
#include "screen/layout.h"
const char* const CreditLine = "";
const char* const ConceptCreditLine = "";
void RaisedBox(int16_t, int16_t, int16_t, int16_t) {}
void SunkenPanel(int16_t, int16_t, int16_t, int16_t) {}
void CellText(double, double, const std::string&) {}
void ClearCellText(double, double, int16_t) {}
bool InCellBox(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return false; }
void DrawMainScreen() {}
