#include "app/app.h"

QString App::SecondsToTimeString(qint64) { return {}; }
QString App::SecondsToFractionalTimeString(double) { return {}; }
qint64 App::StringToSeconds(const QString&) { return 0; }
qint64 App::TimeStringToSeconds(const QString&) { return 0; }
bool App::MyStrCompare(const QString&, const QString&) { return false; }
QString App::GetFileExtension(const QString&) { return {}; }
