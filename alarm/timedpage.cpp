/*
 * Builds the settings page for the single alarm, the timed shutdown and the quiet hours, and
 * leaves the decisions to a TimedPageModel. A click on a group's button runs a TimedPage method,
 * which hands the boxes' contents to the model; the model reports back through changed(), and
 * render() copies captions, labels and enabled states into the widgets. The input boxes are filled
 * at the end of the constructor, and render() leaves their contents alone, so the one-second
 * refresh does not disturb typing.
 */
#include "alarm/timedpage.h"

#include "alarm/alarmclock.h"
#include "alarm/timedpagemodel.h"
#include "core/configfile.h"
#include "core/textutil.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace hv {

namespace {

} // namespace

// The model is a child of the page, so it is deleted with it, timer included. It keeps references
// to the first four arguments, which must therefore outlive the page.
TimedPage::TimedPage(AlarmWatcher &watcher, const ConfigFile &config, Dialogs &dialogs, const Clock &clock,
                     QWidget *parent)
    : QWidget(parent), m_model(new TimedPageModel(watcher, config, dialogs, clock, this))
{
    setObjectName(QStringLiteral("定时"));

    auto *alarmGroup = named(new QGroupBox(this), QStringLiteral("分组框5"));
    m_alarmLabel = named(new QLabel(QStringLiteral("闹钟时间："), alarmGroup), QStringLiteral("闹钟时间"));
    m_alarmTime = named(new QLineEdit(alarmGroup), QStringLiteral("闹钟时间编辑框"));
    m_alarmTime->setAccessibleName(QStringLiteral("闹钟时间"));
    m_ringTone = named(new QLineEdit(freshText(key::RingTone), alarmGroup), QStringLiteral("编辑框_铃声路径"));
    m_ringTone->setAccessibleName(QStringLiteral("铃声文件"));
    auto *browse = named(new QPushButton(QStringLiteral("浏览..."), alarmGroup), QStringLiteral("浏览"));
    browse->setAccessibleName(QStringLiteral("选择铃声文件"));
    m_message = named(new QPlainTextEdit(freshText(key::AlarmMessage), alarmGroup),
                      QStringLiteral("编辑框_闹钟提示信息"));
    m_message->setAccessibleName(QStringLiteral("闹钟提示信息"));
    m_message->setTabChangesFocus(true); // keyboard users are not caught in the box
    m_toggleAlarm = named(new QPushButton(TimedPageModel::alarmOnCaption(), alarmGroup), QStringLiteral("开启闹钟"));
    m_stopAlarm = named(new QPushButton(QStringLiteral("停止闹钟"), alarmGroup), QStringLiteral("停止闹钟"));
    // The second line of this text is repeated below to measure the box's width; a change to one
    // needs the same change in the other.
    auto *note = named(
        new QPlainTextEdit(lfBreaks(QStringLiteral("闹钟与定时关机在\r\n58秒至09秒之间无法执行")), alarmGroup),
        QStringLiteral("编辑框4"));
    note->setReadOnly(true);
    note->setAccessibleName(QStringLiteral("闹钟与定时关机说明"));
    // The page is small: labels share a row with their boxes, and the two text boxes show two lines.
    const int twoLines = note->fontMetrics().lineSpacing() * 2 + 10;
    // Fixed for the note but only a minimum for the message, which may grow with the page. A line
    // spacing of 17 pixels gives 17 * 2 + 10 = 44.
    note->setFixedHeight(twoLines);
    m_message->setMinimumHeight(twoLines);

    auto compact = [](QGridLayout *g) {
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(3);
    };
    auto *alarmGrid = new QGridLayout(alarmGroup);
    compact(alarmGrid);
    alarmGrid->addWidget(m_alarmLabel, 0, 0);
    alarmGrid->addWidget(m_alarmTime, 0, 1, 1, 2);
    alarmGrid->addWidget(m_ringTone, 1, 0, 1, 2);
    alarmGrid->addWidget(browse, 1, 2);
    // The note stands beside the message, leaving a row of the page for the quiet hours.
    // Wide enough for its longer line with the frame and the document margins, so it never wraps.
    note->setFixedWidth(note->fontMetrics().horizontalAdvance(QStringLiteral("58秒至09秒之间无法执行")) +
                        2 * (note->frameWidth() + int(note->document()->documentMargin())) + 4);
    // The box has a fixed size, so a wrapped line would push the text out of sight, and a scroll
    // bar would take room from the two lines.
    note->setLineWrapMode(QPlainTextEdit::NoWrap);
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *messageAndNote = new QHBoxLayout;
    messageAndNote->addWidget(m_message, 1);
    messageAndNote->addWidget(note);
    alarmGrid->addLayout(messageAndNote, 2, 0, 1, 3);
    // Kept as a member because showAlarmList() adds its button to this row later.
    m_alarmButtons = new QHBoxLayout;
    m_alarmButtons->addWidget(m_toggleAlarm);
    m_alarmButtons->addWidget(m_stopAlarm);
    alarmGrid->addLayout(m_alarmButtons, 3, 0, 1, 3);

    auto *shutdownGroup = named(new QGroupBox(QStringLiteral("定时关机"), this), QStringLiteral("分组框6"));
    m_shutdownLabel = named(new QLabel(QStringLiteral("关机时间："), shutdownGroup), QStringLiteral("关机时间标签"));
    m_shutdownTime = named(new QLineEdit(shutdownGroup), QStringLiteral("定时关机时间编辑框"));
    m_shutdownTime->setAccessibleName(QStringLiteral("关机时间"));
    m_saveShutdown = named(new QPushButton(QStringLiteral("确定关机"), shutdownGroup), QStringLiteral("保存定时关机"));
    m_cancelShutdown = named(new QPushButton(QStringLiteral("取消关机"), shutdownGroup), QStringLiteral("取消关机"));
    auto *shutdownGrid = new QGridLayout(shutdownGroup);
    compact(shutdownGrid);
    shutdownGrid->addWidget(m_shutdownLabel, 0, 0);
    shutdownGrid->addWidget(m_shutdownTime, 0, 1);
    auto *shutdownButtons = new QHBoxLayout;
    shutdownButtons->addWidget(m_saveShutdown);
    shutdownButtons->addWidget(m_cancelShutdown);
    shutdownGrid->addLayout(shutdownButtons, 1, 0, 1, 2);

    // Quiet hours: one row without a title (the page has no height to spare), saved by its own
    // button like the other two groups.
    auto *quietGroup = named(new QGroupBox(this), QStringLiteral("免打扰分组框"));
    m_quietOn = named(new QCheckBox(QStringLiteral("免打扰时段"), quietGroup), QStringLiteral("免打扰开关"));
    m_quietOn->setToolTip(QStringLiteral("这段时间内不报整点与半点；点击时间报时、闹钟和定时关机照常"));
    auto timeEdit = [quietGroup](const QString &name, const QString &spoken) {
        auto *e = named(new QTimeEdit(quietGroup), name);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        e->setAccessibleName(spoken);
        return e;
    };
    m_quietStart = timeEdit(QStringLiteral("免打扰开始编辑框"), QStringLiteral("免打扰开始"));
    m_quietEnd = timeEdit(QStringLiteral("免打扰结束编辑框"), QStringLiteral("免打扰结束"));
    auto *until = new QLabel(QStringLiteral("至"), quietGroup);
    m_saveQuiet = named(new QPushButton(QStringLiteral("保存"), quietGroup), QStringLiteral("保存免打扰"));
    m_saveQuiet->setAccessibleName(QStringLiteral("保存免打扰时间"));
    auto *quietRow = new QHBoxLayout(quietGroup);
    quietRow->setContentsMargins(6, 3, 6, 3);
    quietRow->addWidget(m_quietOn);
    quietRow->addWidget(m_quietStart);
    quietRow->addWidget(until);
    quietRow->addWidget(m_quietEnd);
    quietRow->addStretch(1);
    quietRow->addWidget(m_saveQuiet);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addWidget(alarmGroup, 1);
    page->addWidget(shutdownGroup);
    page->addWidget(quietGroup);

    connect(m_toggleAlarm, &QPushButton::clicked, this, &TimedPage::toggleAlarm);
    connect(m_stopAlarm, &QPushButton::clicked, this, &TimedPage::cancelAlarm);
    connect(browse, &QPushButton::clicked, this, &TimedPage::chooseRingTone);
    connect(m_saveShutdown, &QPushButton::clicked, this, &TimedPage::saveShutdown);
    connect(m_cancelShutdown, &QPushButton::clicked, this, &TimedPage::cancelShutdown);
    connect(m_saveQuiet, &QPushButton::clicked, this, &TimedPage::saveQuietHours);
    connect(m_model, &TimedPageModel::changed, this, &TimedPage::render);

    // What the page opens with; the labels follow the file from the first tick of `时钟3` on.
    m_model->labelTimer().start();
    // Both boxes open with a proposal counted from the clock, not with the stored times; those
    // appear in the labels after the first tick.
    m_alarmTime->setText(m_model->defaultAlarmTimeText());
    m_shutdownTime->setText(m_model->defaultShutdownTimeText());
    m_ringTone->setText(m_model->storedRingTonePath());
    m_message->setPlainText(lfBreaks(m_model->storedAlarmMessage()));
    // Without stored quiet hours the times still read 22:00 and 07:00, so ticking the box is
    // enough to have a window to save.
    const QuietHoursChoice quiet = m_model->storedQuietHours();
    m_quietOn->setChecked(quiet.on);
    m_quietStart->setTime(quiet.start);
    m_quietEnd->setTime(quiet.end);
    // Connected only after the three values are in. Earlier, setChecked() could already call
    // quietHoursEdited() with times not yet filled, and the model would compare that mixture with
    // the file.
    connect(m_quietOn, &QCheckBox::toggled, this, &TimedPage::quietHoursEdited);
    connect(m_quietStart, &QTimeEdit::timeChanged, this, &TimedPage::quietHoursEdited);
    connect(m_quietEnd, &QTimeEdit::timeChanged, this, &TimedPage::quietHoursEdited);
    // No changed() has brought a render yet, so the first one is called by hand; it also greys the
    // time boxes when quiet hours are off.
    render();
}

// Each call adds another button, so a page needs one call. openList is moved into the click
// connection, and whatever it refers to must outlive the page.
void TimedPage::showAlarmList(AlarmClock &alarms, std::function<void()> openList)
{
    // The row has room for one more control: the button that opens the list shows the next alarm.
    auto *next = named(new QPushButton(this), QStringLiteral("下次闹钟"));
    const auto show = [next, &alarms] {
        next->setText(alarms.nextAlarmText(false) + QStringLiteral("..."));
        next->setAccessibleName(alarms.nextAlarmText() + QStringLiteral("，打开闹钟列表"));
        next->setToolTip(alarms.nextAlarmText() + QStringLiteral("\n打开闹钟列表"));
    };
    show();
    // Adding the button to this row reparents it from the page to the alarm group. Its stretch
    // factor gives it the width the other two leave.
    m_alarmButtons->addWidget(next, 1);
    // The button is the context object, so Qt drops the connection when it is destroyed; otherwise
    // a schedule change after the page is gone would write to a deleted button.
    connect(&alarms, &AlarmClock::scheduleChanged, next, show);
    connect(next, &QPushButton::clicked, this, std::move(openList));
}

// One button for both directions: the model decides by its caption and uses the three texts,
// passed as typed, only when switching on.
void TimedPage::toggleAlarm()
{
    m_model->toggleAlarm(m_ringTone->text(), m_alarmTime->text(), m_message->toPlainText());
}

void TimedPage::cancelAlarm()
{
    m_model->cancelAlarm();
}

// Only fills the box; the path is stored when toggleAlarm() next switches the alarm on.
void TimedPage::chooseRingTone()
{
    // A cancelled dialog leaves the box as the user left it.
    const QString file = m_model->chooseRingTone();
    if (!file.isEmpty())
        m_ringTone->setText(file);
}

// The text is passed as typed. The model then greys this button until the shutdown is cancelled,
// so changing a saved time takes a cancel first.
void TimedPage::saveShutdown()
{
    m_model->saveShutdown(m_shutdownTime->text());
}

void TimedPage::cancelShutdown()
{
    m_model->cancelShutdown();
}

// The times are read even with the switch off; the model then ignores them and leaves both keys
// empty.
void TimedPage::saveQuietHours()
{
    m_model->saveQuietHours({m_quietOn->isChecked(), m_quietStart->time(), m_quietEnd->time()});
}

// The model emits changed() only when the save button's state flips, so an edit may bring no
// render(); the time boxes are therefore enabled or greyed here too.
void TimedPage::quietHoursEdited()
{
    m_quietStart->setEnabled(m_quietOn->isChecked());
    m_quietEnd->setEnabled(m_quietOn->isChecked());
    m_model->quietHoursEdited({m_quietOn->isChecked(), m_quietStart->time(), m_quietEnd->time()});
}

// Runs on each changed(), which the label timer brings every second, so it must stay cheap. The
// quiet time boxes follow the checkbox on screen, not the file; otherwise the next refresh would
// grey them while a newly ticked box is still unsaved.
void TimedPage::render()
{
    m_toggleAlarm->setText(m_model->alarmButtonCaption());
    m_stopAlarm->setEnabled(m_model->stopAlarmEnabled());
    m_saveShutdown->setEnabled(m_model->saveShutdownEnabled());
    m_cancelShutdown->setEnabled(m_model->cancelShutdownEnabled());
    m_alarmLabel->setText(m_model->alarmLabel());
    m_shutdownLabel->setText(m_model->shutdownLabel());
    m_saveQuiet->setEnabled(m_model->saveQuietHoursEnabled());
    m_quietStart->setEnabled(m_quietOn->isChecked());
    m_quietEnd->setEnabled(m_quietOn->isChecked());
}

} // namespace hv
