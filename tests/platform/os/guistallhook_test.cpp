/*
 * Checks that, of the values tried, only 1 in the environment enables the hook, and that setting
 * it after the program has started leaves SIGUSR2 untouched. Both tests change the variable
 * through a guard that restores it when destroyed, so later tests see the environment as it was.
 */
#include "platform/os/guistallhook.h"

#include <QByteArray>
#include <QtGlobal>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets VELMORA_TEST_HOOKS for one test and puts back what was there.
class TestHooksVariable {
public:
    TestHooksVariable()
    {
        if (qEnvironmentVariableIsSet(Name))
            saved_ = qgetenv(Name);
    }
    ~TestHooksVariable()
    {
        if (saved_)
            qputenv(Name, *saved_);
        else
            qunsetenv(Name);
    }
    // A null value removes the variable, so a table can hold the unset case beside the empty
    // string.
    void set(const char* value) const
    {
        if (value)
            qputenv(Name, value);
        else
            qunsetenv(Name);
    }

private:
    static constexpr const char* Name = "VELMORA_TEST_HOOKS";
    // Stays without a value if the variable was unset, which is not the same as set but empty.
    std::optional<QByteArray> saved_;
};

TEST(GuiStallHookTest, OnlyTheValueOneEnablesIt)
{
    const TestHooksVariable variable;
    const struct {
        const char* value;
        bool enabled;
    } cases[] = {{"1", true}, {nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"11", false}};
    for (const auto& c : cases) {
        variable.set(c.value);
        EXPECT_EQ(GuiStallHook::enabledByEnvironment(), c.enabled) << (c.value ? c.value : "(unset)");
    }
}

// The test program started without the variable: SIGUSR2 must stay as the
// system has it, neither blocked nor caught.
TEST(GuiStallHookTest, StartedWithoutTheVariableItLeavesTheSignalAlone)
{
    if (GuiStallHook::enabledByEnvironment())
        GTEST_SKIP() << "started with the variable set";
    const TestHooksVariable variable;
    // The variable already says 1 when the hook is made, so the checks below hold only if this
    // late value does not make it take the signal.
    variable.set("1");
    const GuiStallHook hook;
    sigset_t blocked;
    sigemptyset(&blocked);
    // With a null new set the call changes nothing and only reads this thread's mask.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_EQ(sigismember(&blocked, SIGUSR2), 0);
    struct sigaction action = {};
    ASSERT_EQ(sigaction(SIGUSR2, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

} // namespace
