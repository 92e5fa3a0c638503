#pragma once
#include "core/platform/dialogs.h"
#include <QList>
#include <QStringList>
#include <functional>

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
        if (onMessage)
            onMessage(text);
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    QString openFile(const QString &filter) override
    {
        filters.append(filter);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    void ask(const QString &text, const QStringList &buttons, std::function<void(int)> answered) override
    {
        asked.append({text, buttons, std::move(answered)});
        if (onAsk)
            onAsk(text);
    }
    // Presses button `index` of the oldest open box; false when none is open.
    bool answer(int index)
    {
        if (asked.isEmpty())
            return false;
        const Asked a = asked.takeFirst();
        a.answered(index);
        return true;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &s : shown)
            t << s.text;
        return t;
    }

    struct Asked {
        QString text;
        QStringList buttons;
        std::function<void(int)> answered;
    };
    QList<Asked> asked; // the boxes still open, oldest first
    std::function<void(const QString &)> onAsk;

    QList<Answer> answers;
    QStringList files;
    QList<Shown> shown;
    QStringList filters;
    std::function<void(const QString &)> onMessage;
};

} // namespace hv
