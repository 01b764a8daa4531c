#include "app/app.h"

QString App::PossiblyCopyFileToSandBox(const QString& file) { return file; }
QString App::PossiblyDuplicateSandboxFile(const QString& file) { return file; }
void App::PossiblyDeleteSandboxFile(const QString&) {}
void App::CreateSandboxFilesFolderIfNeeded() {}
QString App::GetSandboxFilename(const QString&) { return {}; }
bool App::CopyFile(const QString&, const QString&) { return false; }
void App::DeleteAllTemporaryFiles() {}
