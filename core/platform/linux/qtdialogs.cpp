/*
 * Shows message, question and file-picking boxes with Qt widgets. The message and file dialogs
 * block until the user answers and return the result, while ask returns at once and later hands
 * the chosen button's index to a callback. All three first run the beforeShowing hook when one is
 * set.
 */
#include "core/platform/linux/qtdialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace hv {

Dialogs::Answer QtDialogs::message(const QString &text, Buttons buttons, Icon icon)
{
    if (m_beforeShowing)
        m_beforeShowing();
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption(), text,
                    buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("信息框"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int r = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // Closing the box without choosing Yes, for example with Escape, counts as No.
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtDialogs::ask(const QString &text, const QStringList &buttons, std::function<void(int)> answered)
{
    if (m_beforeShowing)
        m_beforeShowing();
    auto *box = new QMessageBox(QMessageBox::NoIcon, caption(), text);
    box->setObjectName(QStringLiteral("信息框"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: other windows stay usable while an alarm waits for an answer.
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QList<QAbstractButton *> made;
    for (const QString &caption : buttons) {
        QAbstractButton *b = box->addButton(caption,
                                            made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        b->setObjectName(caption);
        b->setAccessibleDescription(caption);
        made.append(b);
    }
    if (!made.isEmpty()) {
        box->setDefaultButton(qobject_cast<QPushButton *>(made.first()));
        box->setEscapeButton(made.first());
    }
    // The answer is the clicked button's position in the caller's list: the last of three gives 2.
    // Escape or closing the box counts as the first button, and a button not found (-1) is raised
    // to 0 as well.
    QObject::connect(box, &QDialog::finished, box, [box, made, answered = std::move(answered)] {
        const qsizetype i = made.indexOf(box->clickedButton());
        if (answered)
            answered(int(std::max<qsizetype>(i, 0)));
    });
    box->show();
    box->raise();
}

QString qtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    // Label and pattern are taken in pairs, so a last piece without a partner is dropped;
    // "Sound|*.wav;*.mp3" gives "Sound (*.wav *.mp3)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return out.join(QStringLiteral(";;"));
}

QString QtDialogs::openFile(const QString &filter)
{
    if (m_beforeShowing)
        m_beforeShowing();
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), qtFileFilter(filter));
}

} // namespace hv
