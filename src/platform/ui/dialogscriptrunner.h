#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// One value of a dialog script's result: its four-character type ("furl" for
// a file URL) and its data, or a list of such values.
struct ScriptDescriptor {
    QByteArray descriptorType;
    QByteArray data;
    QList<ScriptDescriptor> items;

    // 0 for a single value, else the number of items of the list.
    int numberOfItems() const { return int(items.size()); }
    // `index` counts from 1.
    const ScriptDescriptor& descriptorAtIndex(int index) const { return items.at(index - 1); }
};

// What a dialog script asks for, in the form a runner without a script
// language needs: the choice kind (0 open a file, 1 a name to save under,
// 2 a folder, 3 several files, 4 several folders) and its options.
struct DialogRequest {
    int mode = 0;
    QString prompt;
    QString types;
    bool invisibleFiles = false;
    QString defaultName;
    QString defaultFolder; // an absolute path, empty for none
};

// Runs a file-choosing dialog script. Linux has no script language for
// dialogs: production shows Qt's own dialog for the request; tests answer.
class DialogScriptRunner {
public:
    using ErrorEntries = QList<QPair<QString, QString>>;

    virtual ~DialogScriptRunner() = default;
    // The result once the user has chosen; none when the script failed or
    // the user cancelled, with the runner's error entries in `errors`.
    virtual std::optional<ScriptDescriptor> execute(const QString& script, const DialogRequest& request,
                                                    ErrorEntries& errors) = 0;
};

class QtDialogScriptRunner : public DialogScriptRunner {
public:
    std::optional<ScriptDescriptor> execute(const QString& script, const DialogRequest& request, ErrorEntries& errors) override;
};
