/*
 * Checks the script text ScriptedFileDialog builds for its five modes, the mode each operation
 * runs, and how a returned descriptor becomes local paths. The fixture installs a fake runner in
 * the application; the dialog's operations reach it, it records script and mode, and it hands back
 * whatever result the test stored last. The first test reads Script directly, while the other two
 * set or reset the runner's result before they call the operations.
 */
#include "platform/ui/dialogscriptrunner.h"
#include "prefs/scriptedfiledialog.h"
#include "support/apptest.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

ScriptDescriptor fileUrl(const char* path)
{
    return {"furl", QUrl::fromLocalFile(QString::fromLatin1(path)).toEncoded(), {}};
}

// Records the scripts it is given and answers with a canned result.
class FakeRunner : public DialogScriptRunner {
public:
    std::optional<ScriptDescriptor> execute(const QString& script, const DialogRequest& request, ErrorEntries& errors) override
    {
        scripts << script;
        modes << request.mode;
        // An unset result plays the user's cancel: the error entries are filled and the caller
        // gets an empty optional.
        if (!result)
            errors = {{"errorNumber", "-128"}};
        return result;
    }
    QStringList scripts;
    QList<int> modes;
    // Stays in force until a test replaces or resets it, so one assignment serves several
    // operations.
    std::optional<ScriptDescriptor> result;
};

class ScriptedFileDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setDialogScripts(&runner);
    }
    // The application is given only the address, so the runner is a fixture member and lives
    // through the whole test body.
    FakeRunner runner;
};

} // namespace

TEST_F(ScriptedFileDialogTest, TheScriptOfEachModeCarriesItsClausesInOrder)
{
    struct Case {
        const char* name;
        int mode;
        const char* prompt;
        const char* types;
        bool invisible;
        const char* defaultName;
        const char* folder;
        const char* script;
    };
    // Clauses are expected in a fixed order: default name, type, multiple selections, invisibles,
    // prompt, default location. A field that does not apply to a mode must leave no trace: saving
    // drops type and invisibles, opening drops the default name, and choosing folders drops the
    // type. The folder "/home/u" is written as the alias "Root:home:u".
    const Case cases[] = {
        {"save, no option", 1, "", "", false, "", "", "choose file name"},
        {"save ignores invisibles", 1, "", "", true, "", "", "choose file name"},
        {"save with everything", 1, "Save as", "WAVE", true, "Untitled", "/home/u",
         "choose file name default name \"Untitled\" with prompt \"Save as\" default location alias \"Root:home:u\""},
        {"folder with a default location only", 2, "", "", false, "", "/home/u/Music",
         "choose folder default location alias \"Root:home:u:Music\""},
        {"open, no option", 0, "", "", false, "", "", "choose file"},
        {"open with a type and invisibles", 0, "", "public.audio", true, "", "",
         "choose file of type \"public.audio\" invisibles Yes"},
        {"several files with everything", 3, "Pick", "WAVE", true, "ignored", "/srv/sounds",
         "choose file of type \"WAVE\" multiple selections allowed Yes invisibles Yes with prompt \"Pick\" default "
         "location alias \"Root:srv:sounds\""},
        {"several folders", 4, "Folders", "ignored", false, "", "",
         "choose folder multiple selections allowed Yes with prompt \"Folders\""},
        {"quotes and backslashes stay one string", 0, "a\"b\\c", "", false, "", "", "choose file with prompt \"a\\\"b\\\\c\""},
        {"a folder named with a quote", 2, "", "", false, "", "/tmp/say \"hi\"",
         "choose folder default location alias \"Root:tmp:say \\\"hi\\\"\""},
    };
    for (const Case& c : cases) {
        // A new dialog for each row keeps fields set by one case out of the next.
        ScriptedFileDialog dialog;
        dialog.Prompt = QString::fromLatin1(c.prompt);
        dialog.Types = QString::fromLatin1(c.types);
        dialog.InvisibleFiles = c.invisible;
        dialog.DefaultName = QString::fromLatin1(c.defaultName);
        dialog.defaultFolder = QString::fromLatin1(c.folder);
        EXPECT_EQ(dialog.Script(c.mode), QString::fromLatin1(c.script)) << c.name;
    }
}

TEST_F(ScriptedFileDialogTest, EachOperationRunsItsMode)
{
    ScriptedFileDialog dialog;
    runner.result = fileUrl("/x");
    dialog.OpenFile();
    dialog.saveFile();
    dialog.OpenFiles();
    dialog.ChooseFolder();
    dialog.ChooseFolders();
    // The list follows the order of the calls above, so 3 from OpenFiles stands before 2 from
    // ChooseFolder.
    EXPECT_EQ(runner.modes, QList<int>({0, 1, 3, 2, 4}));
    // Index 4 is the last call, ChooseFolders; value() gives an empty string if fewer scripts were
    // recorded, so the check fails instead of reading past the end.
    EXPECT_EQ(runner.scripts.value(4), QStringLiteral("choose folder multiple selections allowed Yes"));
}

TEST_F(ScriptedFileDialogTest, ResultsBecomeFilesAndFailuresNone)
{
    ScriptedFileDialog dialog;

    runner.result = fileUrl("/music/a.wav");
    EXPECT_EQ(dialog.OpenFile(), QStringLiteral("/music/a.wav")) << "a single value is converted itself";
    EXPECT_EQ(dialog.OpenFiles(), QStringList{"/music/a.wav"});

    // A list carries its paths in the items and leaves its own data empty. The type alis is
    // accepted beside furl, so three of these six items give a path.
    runner.result = ScriptDescriptor{"list",
                                     {},
                                     {fileUrl("/a"),
                                      {"TEXT", "x", {}},
                                      {"furl", {}, {}},
                                      {"alis", QUrl::fromLocalFile("/c").toEncoded(), {}},
                                      {"furl", "https://example.org/b", {}},
                                      fileUrl("/d")}};
    EXPECT_EQ(dialog.OpenFiles(), QStringList({"/a", "/c", "/d"}))
        << "unknown types, empty data and non-local addresses are skipped, the rest kept in order";
    // An operation that returns one path takes the first of the list.
    EXPECT_EQ(dialog.ChooseFolder(), QStringLiteral("/a"));

    runner.result = ScriptDescriptor{"list", {}, {{"TEXT", "x", {}}}};
    const std::optional<QStringList> none = dialog.ChooseFolders();
    // Must stop the test here if there is no list, because the next check dereferences it.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty()) << "a list whose items all fail is empty";
    EXPECT_TRUE(dialog.OpenFile().isEmpty());

    runner.result.reset();
    EXPECT_FALSE(dialog.OpenFiles().has_value()) << "a cancel gives no list, not an empty one";
    EXPECT_FALSE(dialog.ChooseFolders().has_value());
    EXPECT_TRUE(dialog.saveFile().isEmpty());
}
