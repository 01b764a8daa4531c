#include "app/app.h"

void App::ReadPrefs() {}
void App::WritePrefs() {}
QString App::PrefsFilePath() const { return {}; }
