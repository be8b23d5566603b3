// Test support: points that the tests click, inside the buttons of the main screen and the dialogs.
#pragma once

constexpr int SaveDocumentX = 580, SaveDocumentY = 30;   // "  Sauve  " / " Fichier "
constexpr int QuitX = 580, QuitY = 108;                  // " Quitter "
constexpr int BoldX = 580, BoldY = 164;                  // "  Gras"
constexpr int SuiteX = 110, SuiteY = 68;                 // " Suite" of the save dialogs
constexpr int YesX = 70, YesY = 68;                      // " Oui" of the quit dialog
constexpr int NoX = 150, NoY = 68;                       // " Non" of the quit dialog
constexpr int OkX = 200, OkY = 90;                       // "  Ok  " of the glyph editor
constexpr int CancelX = 200, CancelY = 150;              // "Annuler" of the glyph editor
