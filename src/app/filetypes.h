#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One declared file type. Linux keeps no type or creator codes with a file;
// the codes are kept for the record and the program names a type by name.
struct FileType {
    QString name;
    QString macType; // four characters, trailing blanks included; empty for none
    QString macCreator; // likewise
    QStringList extensions;
    QString mimeType;
    QStringList conformsTo;
    bool imported = true;
};

// The program's set of file types, in the order they are declared.
class FileTypes {
public:
    static const FileType& TEXT();
    static const FileType& Mp3();
    static const FileType& Untitled();
    static const FileType& Rack();
    static const FileType& Myprefs();
    static const FileType& Playlist();
    static const FileType& TimedList();
    static const FileType& arcv();

    // All nine, in declaration order.
    static const QList<FileType>& pAllFileTypes();
    // The type of that name; none (nullptr) for a name the set does not declare.
    static const FileType* ByName(const QString& name);
};
