/*
 * Stands in for the message boxes and the file dialog: a test queues answers and files beforehand,
 * and calls log their arguments before replying at once.
 */
#pragma once
#include "core/platform/dialogs.h"
#include <QList>
#include <QStringList>

namespace hv {

// Answers from a script, in order; records every message and filter it was shown.
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        Buttons buttons;
        Icon icon;
    };
    Answer message(const QString &text, Buttons buttons, Icon icon) override
    {
        shown.append({text, buttons, icon});
        // Runs after the logging and before an answer is taken, so the callback can still queue
        // the answer to this message.
        if (onMessage)
            onMessage(text);
        // An Ok box uses up no queued answer; with YesNo, an empty queue means No.
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    QString openFile(const QString &filter) override
    {
        filters.append(filter);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &s : shown)
            t << s.text;
        return t;
    }

    QList<Answer> answers;
    QStringList files;
    QList<Shown> shown;
    QStringList filters;
    std::function<void(const QString &)> onMessage;
};

} // namespace hv
