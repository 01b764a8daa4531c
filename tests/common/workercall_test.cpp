/*
 * Checks that results of background calls reach their context in call order, and not at all once
 * the context is gone.
 */
#include "common/workercall.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <future>
#include <gtest/gtest.h>

namespace {

// Documents handed over together must open in the order they came, even
// when a later one is read first.
TEST(WorkerCallTest, ResultsAreHandedOverInTheOrderTheCallsWereMade)
{
    QObject context;
    QStringList handed;
    // Holds the first call's work back until the test releases it, so the second can be finished
    // first.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    WorkerCall::run<QString>(
        &context,
        [released] {
            released.wait();
            return QStringLiteral("first");
        },
        [&handed](const QString& result) { handed << result; });
    WorkerCall::run<QString>(
        &context, [] { return QStringLiteral("second"); }, [&handed](const QString& result) { handed << result; });
    const QList<WorkerCall*> calls = context.findChildren<WorkerCall*>();
    ASSERT_EQ(calls.size(), 2);

    calls[1]->finish();
    EXPECT_TRUE(handed.isEmpty()) << "the second waits for the first";
    release.set_value();
    // Finishing the first call also hands over the second result, which was waiting behind it.
    calls[0]->finish();
    EXPECT_EQ(handed, QStringList({"first", "second"}));
}

TEST(WorkerCallTest, AResultIsDroppedWithItsContext)
{
    bool handed = false;
    {
        QObject context;
        WorkerCall::run<int>(
            &context, [] { return 1; }, [&handed](const int&) { handed = true; });
    }
    // Delivers whatever is still queued after the context's destruction; a late hand-over would
    // show up here.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(handed);
}

} // namespace
