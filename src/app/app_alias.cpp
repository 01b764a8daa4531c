#include "app/app.h"

QString App::ReadAlias(BigEndianReader&) { return {}; }
void App::WriteAlias(const QString&, BigEndianWriter&) {}
