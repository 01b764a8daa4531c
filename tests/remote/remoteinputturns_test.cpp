/*
 * Checks how waiting connections share the reading of input. A connection asks for a place with
 * Want, and a pass calls TakeTurn on those waiting, one after another, keeping a place for each
 * that reports more to read. Fake connections write their turns into a common log, whose order the
 * tests compare. Passes are started directly with RunPass, or by the event posted to the queue
 * object.
 */
#include "remote/remoteinputturns.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

// A connection with `bytes` waiting that logs each turn as "name:taken";
// `spends` makes each turn use the whole of its share of the pass.
class FakeTaker : public RemoteInputTurns::Taker {
public:
    // The log is held by reference and shared, so it must outlive the fakes; the tests declare it
    // first.
    FakeTaker(QString name, qsizetype bytes, QStringList& log, bool spends = false)
        : name_(std::move(name)), left_(bytes), log_(log), spends_(spends)
    {}

    bool TakeTurn(const QDeadlineTimer& until, qsizetype maxBytes) override
    {
        const qsizetype taken = std::min(left_, maxBytes);
        left_ -= taken;
        log_ << name_ + ':' + QString::number(taken);
        // Burns the time up to the deadline, so that a pass ends on time and not because the input
        // ran out.
        while (spends_ && !until.hasExpired()) {
        }
        // True asks for another turn, false gives up the place.
        return left_ > 0;
    }

private:
    QString name_;
    qsizetype left_;
    QStringList& log_;
    bool spends_;
};

constexpr qsizetype turn = RemoteInputTurns::turnBytes;

} // namespace

TEST(RemoteInputTurns, WaitingConnectionsTakeTurnsOfAtMostTheTurnsBytes)
{
    QStringList log;
    FakeTaker pouring(QStringLiteral("pouring"), 3 * turn, log);
    FakeTaker asking(QStringLiteral("asking"), 5, log);
    RemoteInputTurns turns;
    turns.Want(&pouring);
    turns.Want(&asking);
    // A second Want while already waiting must not add a place, or "pouring" would appear twice in
    // a round.
    turns.Want(&pouring);
    turns.RunPass();
    const QString full = QString::number(turn);
    EXPECT_EQ(log, (QStringList{"pouring:" + full, "asking:5", "pouring:" + full, "pouring:" + full}))
        << "each in turn, one place each however often it asks";
    EXPECT_FALSE(turns.Waiting(&pouring));
    EXPECT_FALSE(turns.Waiting(&asking));
}

TEST(RemoteInputTurns, APassSpentGoesOnInTheNextWhereItLeftOff)
{
    QStringList log;
    std::vector<std::unique_ptr<FakeTaker>> takers;
    RemoteInputTurns turns;
    for (const char* name : {"a", "b", "c"}) {
        // A hundred turns' worth of bytes each, so that all three still have input left after two
        // passes.
        takers.push_back(std::make_unique<FakeTaker>(QString::fromLatin1(name), 100 * turn, log, true));
        turns.Want(takers.back().get());
    }
    // How many turns fit in a pass depends on the machine's load; which one
    // comes next does not.
    turns.RunPass();
    const qsizetype firstPass = log.size();
    ASSERT_GE(firstPass, 1);
    turns.RunPass();
    ASSERT_GT(log.size(), firstPass);
    // The log length gives the next index: after four turns, a b c a, 4 % 3 is 1 and the next must
    // be b.
    EXPECT_EQ(log[firstPass].front(), QChar(char16_t(u'a' + firstPass % 3)))
        << "the next pass starts with the next in turn";
    for (const auto& taker : takers)
        EXPECT_TRUE(turns.Waiting(taker.get()));
}

TEST(RemoteInputTurns, AForgottenConnectionHasNoMoreTurns)
{
    QStringList log;
    FakeTaker gone(QStringLiteral("gone"), 10 * turn, log);
    FakeTaker staying(QStringLiteral("staying"), 10, log);
    RemoteInputTurns turns;
    turns.Want(&gone);
    turns.Want(&staying);
    // Forgotten before its first turn, so none of its bytes may be taken although it asked first.
    turns.Forget(&gone);
    turns.RunPass();
    EXPECT_EQ(log, QStringList{"staying:10"});
}

TEST(RemoteInputTurns, APassComesByItselfFromTheEventLoop)
{
    QStringList log;
    FakeTaker asking(QStringLiteral("asking"), 5, log);
    RemoteInputTurns turns;
    turns.Want(&asking);
    EXPECT_TRUE(log.isEmpty()) << "not in the caller's own event";
    // Delivers only the events posted to this object, which shows that Want itself scheduled the
    // pass.
    QCoreApplication::sendPostedEvents(&turns);
    EXPECT_EQ(log, QStringList{"asking:5"});
}
