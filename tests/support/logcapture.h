/*
 * Diverts Qt's message handler to gather one category's lines for a test to read. Qt takes a plain
 * function pointer, so the handler is static and finds its data in one shared state rather than in
 * the object. For that reason only one capture may live at a time. Reading hands out copies made
 * under the lock, as messages can come from several threads.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects what one category logs while it lives, every level of the
// program's categories switched on as QT_LOGGING_RULES="velmora.*=true" does;
// other categories go on to the handler before it.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };

    explicit LogCapture(const char* category)
    {
        // Set before the handler is installed, since take compares against it from the first
        // message on.
        state().category = category;
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*=true"));
        state().previous = qInstallMessageHandler(&LogCapture::take);
    }
    ~LogCapture()
    {
        // The handler is put back before the lines are cleared, so that later messages go to the
        // previous one and the next capture starts empty.
        qInstallMessageHandler(state().previous);
        QLoggingCategory::setFilterRules(QString());
        QMutexLocker guard(&state().lock);
        state().taken.clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> taken() const
    {
        QMutexLocker guard(&state().lock);
        return state().taken;
    }
    QList<QtMsgType> types() const
    {
        QList<QtMsgType> levels;
        for (const Line& line : taken())
            levels << line.type;
        return levels;
    }
    QStringList lines() const
    {
        QStringList texts;
        for (const Line& line : taken())
            texts << line.text;
        return texts;
    }

private:
    struct State {
        QMutex lock;
        QByteArray category;
        QList<Line> taken;
        QtMessageHandler previous = nullptr;
    };
    static State& state()
    {
        static State shared;
        return shared;
    }

    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Compares the text of the names, not the pointers.
        if (context.category && state().category == context.category) {
            QMutexLocker guard(&state().lock);
            state().taken.append({type, message});
        } else if (state().previous) {
            // Passed on without holding the lock.
            state().previous(type, context, message);
        }
    }
};
