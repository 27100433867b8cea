#pragma once

class QCoreApplication;

namespace shp {

// Loads Qt's own German texts (standard buttons and dialogs: "Abbrechen",
// "Öffnen", "Speichern") whatever the system language, and makes German the
// default locale of the widgets. Both programs call it at start.
void UseGermanTexts(QCoreApplication &app);

} // namespace shp
