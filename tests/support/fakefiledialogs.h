#pragma once

#include "platform/ui/colorpicker.h"
#include "platform/ui/filedialogs.h"

#include <QStringList>

// File choosers that answer what the test set, once given to the App.
class FakeFileDialogs : public FileDialogs {
public:
    QString SaveFile(const QString&, const QString& proposedName, const QString& title) override
    {
        proposed = proposedName;
        saveTitle = title;
        return saveAnswer;
    }
    QString OpenFile(const QString&) override
    {
        ++opensAsked;
        return openAnswer;
    }
    QString SelectFolder(const QString&, const QString&, const QString&) override
    {
        ++foldersAsked;
        return folderAnswer;
    }
    QString saveAnswer;
    QString openAnswer;
    QString folderAnswer;
    QString proposed;
    QString saveTitle;
    int opensAsked = 0;
    int foldersAsked = 0;
};

// A colour chooser that picks the colour the test set, or cancels, once
// given to the App.
class FakeColorPicker : public ColorPicker {
public:
    std::optional<QColor> PickColor(const QString& prompt, const QColor& start) override
    {
        prompts << prompt;
        startedWith = start;
        return answer;
    }
    std::optional<QColor> answer;
    QStringList prompts;
    QColor startedWith;
};
