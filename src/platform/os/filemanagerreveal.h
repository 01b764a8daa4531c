#pragma once

#include <QString>

// Shows a file or folder selected in the desktop's file manager. Production
// asks the file manager over the session bus; tests give App their own.
class FileManagerReveal {
public:
    virtual ~FileManagerReveal() = default;
    // False when no file manager took the request.
    virtual bool reveal(const QString& item) = 0;
};

// The freedesktop FileManager1 service's ShowItems call.
class DBusFileManagerReveal : public FileManagerReveal {
public:
    bool reveal(const QString& item) override;
};
