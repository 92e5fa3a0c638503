/*
 * Builds the alarm window, a list above an editor for one alarm, and keeps both in step with the
 * stored settings. Saving, deleting and ticking a box write to the config first and then go
 * through changed(), which makes AlarmClock read the alarms again and rebuilds the list from its
 * copy. m_editing ties the editor to an alarm number, with 0 for one not yet stored, and m_filling
 * mutes the list's signals during a rebuild. AlarmListOpener keeps at most one such window alive.
 */
#include "alarm/alarmlistwindow.h"

#include "alarm/alarmclock.h"
#include "alarm/repeatingalarm.h"
#include "alarm/timedpagemodel.h"
#include "core/platform/dialogs.h"
#include "core/quiethours.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hv {

namespace {

// The order must match the header labels set in the constructor. NumberColumn also carries the
// check box and, under Qt::UserRole, the alarm's number.
enum Column { NumberColumn, TimeColumn, RepeatColumn, MessageColumn };

// Keeps a message of several lines to one row of the list; the editor shows the full text.
QString firstLine(const QString &text)
{
    return text.section(u'\n', 0, 0);
}

} // namespace

AlarmListWindow::AlarmListWindow(AlarmClock &alarms, const ConfigFile &config, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_alarms(alarms), m_config(config), m_dialogs(dialogs)
{
    named(this, QStringLiteral("闹钟列表窗口"));
    setWindowTitle(title());
    // Closing destroys the window, which clears the QPointer in AlarmListOpener, so the next
    // open() builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = named(new QTreeWidget(this), QStringLiteral("闹钟列表"));
    m_list->setAccessibleName(QStringLiteral("闹钟列表"));
    m_list->setHeaderLabels(
        {QStringLiteral("闹钟"), QStringLiteral("时间"), QStringLiteral("重复"), QStringLiteral("提示")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumHeight(m_list->fontMetrics().lineSpacing() * 7);

    m_time = named(new QTimeEdit(this), QStringLiteral("闹钟时刻框"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(QStringLiteral("闹钟时间"));
    m_repeat = named(new QComboBox(this), QStringLiteral("闹钟重复框"));
    // Free text is allowed because a rule such as 周1,3 or a lunar date cannot be listed in full;
    // RepeatRule::parse judges what was typed.
    m_repeat->setEditable(true);
    // Without this, pressing Enter would add the typed text to the drop-down entries.
    m_repeat->setInsertPolicy(QComboBox::NoInsert);
    // Ready-made rules that also serve as patterns to edit; the last is today's date, in the form
    // a one-time alarm needs.
    m_repeat->addItems({QStringLiteral("每天"), QStringLiteral("工作日"), QStringLiteral("休息日"),
                        QStringLiteral("周1,2,3,4,5"), QStringLiteral("周6,7"), QStringLiteral("农历1-1"),
                        QDate::currentDate().toString(Qt::ISODate)});
    m_repeat->setAccessibleName(QStringLiteral("重复"));
    m_repeat->setToolTip(QStringLiteral("每天、工作日（按国家法定节假日调休）、休息日、周1,3,5、农历12-8（每年一次，"
                                        "不在闰月响；小月没有三十时在廿九响）或 2024-03-01（只响一次）"));
    m_meaning = named(new QLabel(this), QStringLiteral("重复说明"));
    m_sound = named(new QLineEdit(this), QStringLiteral("闹钟铃声框"));
    m_sound->setAccessibleName(QStringLiteral("铃声文件"));
    m_sound->setPlaceholderText(QStringLiteral("空：布谷声+立即报时"));
    auto *browse = named(new QPushButton(QStringLiteral("浏览..."), this), QStringLiteral("闹钟铃声浏览"));
    browse->setAccessibleName(QStringLiteral("选择铃声文件"));
    m_message = named(new QPlainTextEdit(this), QStringLiteral("闹钟提示框"));
    m_message->setAccessibleName(QStringLiteral("提示信息"));
    // Tab leaves the box instead of typing a tab character, so the form can be walked by keyboard.
    m_message->setTabChangesFocus(true);
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 2 + 12);
    m_on = named(new QCheckBox(QStringLiteral("开启(&O)"), this), QStringLiteral("闹钟开启框"));
    m_on->setAccessibleName(QStringLiteral("开启"));

    m_new = named(new QPushButton(QStringLiteral("新建(&N)"), this), QStringLiteral("新建闹钟"));
    m_save = named(new QPushButton(QStringLiteral("保存(&S)"), this), QStringLiteral("保存闹钟"));
    m_delete = named(new QPushButton(QStringLiteral("删除(&D)"), this), QStringLiteral("删除闹钟"));
    auto *close = named(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("关闭闹钟列表"));
    m_next = named(new QLabel(this), QStringLiteral("下次闹钟"));

    auto *form = new QFormLayout;
    // The buddy is what makes a label's mnemonic work: Alt+T on 时间(&T) moves the focus to the time
    // box.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("时间(&T)："), m_time), m_time);
    auto *repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_repeat, 1);
    repeatRow->addWidget(m_meaning, 1);
    form->addRow(label(QStringLiteral("重复(&R)："), m_repeat), repeatRow);
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(m_sound, 1);
    soundRow->addWidget(browse);
    form->addRow(label(QStringLiteral("铃声(&L)："), m_sound), soundRow);
    form->addRow(label(QStringLiteral("提示(&M)："), m_message), m_message);
    form->addRow(QString(), m_on);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_list, 1);
    page->addLayout(form);
    page->addLayout(buttons);
    page->addWidget(m_next);
    setTabOrder(m_list, m_time);

    // Connected once all the widgets exist, since the slots use them, and before the first
    // fillList, whose selection of an alarm fills the editor through showSelected.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &AlarmListWindow::showSelected);
    connect(m_list, &QTreeWidget::itemChanged, this, &AlarmListWindow::itemChanged);
    connect(m_repeat, &QComboBox::currentTextChanged, this, &AlarmListWindow::repeatEdited);
    connect(browse, &QPushButton::clicked, this, &AlarmListWindow::chooseSound);
    connect(m_new, &QPushButton::clicked, this, &AlarmListWindow::newAlarm);
    connect(m_save, &QPushButton::clicked, this, &AlarmListWindow::saveAlarm);
    connect(m_delete, &QPushButton::clicked, this, &AlarmListWindow::deleteAlarm);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Watches the list alone, so the Delete key keeps its usual meaning inside the text boxes.
    m_list->installEventFilter(this);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    const auto showNext = [this] { m_next->setText(m_alarms.nextAlarmText()); };
    // With this window as context the connection ends when the window is destroyed, so a later
    // reload cannot reach a deleted label.
    connect(&m_alarms, &AlarmClock::scheduleChanged, this, showNext);
    // The signal reports changes only, so the label needs its first text here.
    showNext();

    // Selects the first alarm, if there is one; an empty list starts with a new alarm instead.
    fillList(0);
    if (m_list->topLevelItemCount() == 0)
        newAlarm();
    resize(520, 420);
}

bool AlarmListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key on the list deletes the selected alarm.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        deleteAlarm();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the rows and selects the alarm numbered select, falling back to the first row when that
// number is gone: with 2, 4 and 5, select 4 picks 4 and select 9 picks 2. With 0 the first row is
// selected if no alarm is being edited and the list has no current row.
void AlarmListWindow::fillList(int select)
{
    // The items belong to the list from their creation, so setting their texts and check states
    // emits itemChanged. Unmuted, each would look like a tick by the user and be stored again.
    m_filling = true;
    m_list->clear();
    QTreeWidgetItem *current = nullptr;
    for (const RepeatingAlarm &a : m_alarms.alarms()) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setData(NumberColumn, Qt::UserRole, a.number);
        item->setText(NumberColumn, QStringLiteral("闹钟%1").arg(a.number));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NumberColumn, a.on ? Qt::Checked : Qt::Unchecked);
        item->setText(TimeColumn, QuietHours::timeText(a.time));
        item->setText(RepeatColumn, a.rule().description());
        item->setText(MessageColumn, firstLine(a.message));
        if (a.number == select || !current)
            current = item;
    }
    // The message column is left out, as it stretches to fill the rest of the width.
    for (int c = 0; c < MessageColumn; ++c)
        m_list->resizeColumnToContents(c);
    // Must come before the selection below, otherwise showSelected would return early and leave
    // the editor on old values.
    m_filling = false;
    m_new->setEnabled(freeAlarmNumber(m_alarms.alarms()) != 0);
    if (current && select != 0)
        m_list->setCurrentItem(current);
    else if (current && m_editing == 0 && !m_list->currentItem())
        m_list->setCurrentItem(current);
    // Needed even when no row became current: with an empty list no signal arrives, and this call
    // disables the Delete button.
    showSelected();
}

// Loads the current row's alarm into the editor, replacing edits that were not saved. With no
// current row, the fields and m_editing stay as they are.
void AlarmListWindow::showSelected()
{
    if (m_filling)
        return;
    const QTreeWidgetItem *item = m_list->currentItem();
    const int number = item ? item->data(NumberColumn, Qt::UserRole).toInt() : 0;
    for (const RepeatingAlarm &a : m_alarms.alarms()) {
        if (a.number != number)
            continue;
        m_editing = number;
        m_time->setTime(a.time);
        // An empty stored repeat means every day to the parser, so the box says so. A text the
        // parser rejects is shown unchanged, ready to be corrected.
        m_repeat->setEditText(a.repeat.isEmpty() ? QStringLiteral("每天") : a.repeat);
        m_sound->setText(a.sound);
        m_message->setPlainText(a.message);
        m_on->setChecked(a.on);
        m_delete->setEnabled(true);
        m_save->setText(QStringLiteral("保存(&S)"));
        return;
    }
    m_delete->setEnabled(false);
}

// Only prepares the editor: nothing is stored and no number is taken until saveAlarm.
void AlarmListWindow::newAlarm()
{
    m_editing = 0;
    // Runs showSelected at once; with no row selected it leaves m_editing at 0.
    m_list->setCurrentItem(nullptr);
    m_time->setTime(QTime(7, 0));
    m_repeat->setEditText(QStringLiteral("工作日"));
    m_sound->clear();
    m_message->clear();
    m_on->setChecked(true);
    m_delete->setEnabled(false);
    m_save->setText(QStringLiteral("添加(&S)"));
    m_time->setFocus();
}

// Runs at each change of the text, whether typed, picked or set by showSelected and newAlarm, so
// the explanation follows the box.
void AlarmListWindow::repeatEdited()
{
    const RepeatRule r = RepeatRule::parse(m_repeat->currentText());
    m_meaning->setText(r.isValid() ? r.description() : QStringLiteral("格式有误"));
}

void AlarmListWindow::saveAlarm()
{
    // Checked before anything is written, so a faulty rule leaves the stored alarm untouched.
    const RepeatRule r = RepeatRule::parse(m_repeat->currentText());
    if (!r.isValid()) {
        m_dialogs.message(QStringLiteral("重复的写法有误：") + m_repeat->currentText());
        m_repeat->setFocus();
        return;
    }
    RepeatingAlarm a;
    // An alarm being edited keeps its number; a new one takes the lowest free number, where 0
    // means there is none.
    a.number = m_editing != 0 ? m_editing : freeAlarmNumber(m_alarms.alarms());
    if (a.number == 0) {
        m_dialogs.message(QStringLiteral("最多八个闹钟"));
        return;
    }
    a.time = m_time->time();
    // Stores the normal spelling rather than the typed one: "周5, 1，1" becomes "周1,5".
    a.repeat = r.text();
    a.sound = m_sound->text().trimmed();
    a.message = m_message->toPlainText();
    a.on = m_on->isChecked();
    storeRepeatingAlarm(m_config, a);
    changed(a.number);
}

void AlarmListWindow::deleteAlarm()
{
    if (m_editing == 0)
        return;
    removeRepeatingAlarm(m_config, m_editing);
    // Cleared before changed(0), because fillList(0) selects the first remaining alarm only while
    // nothing is being edited.
    m_editing = 0;
    changed(0);
    if (m_list->topLevelItemCount() == 0)
        newAlarm();
}

void AlarmListWindow::chooseSound()
{
    // An empty result keeps the present path. The choice goes no further than the text box until
    // saveAlarm.
    const QString file = m_dialogs.openFile(TimedPageModel::ringToneFilter());
    if (!file.isEmpty())
        m_sound->setText(file);
}

// Reacts to the check box in the number column; changes in other columns are ignored.
void AlarmListWindow::itemChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != NumberColumn)
        return;
    const int number = item->data(NumberColumn, Qt::UserRole).toInt();
    // Works on a copy of the alarm as last read, so ticking the box stores the switch and not what
    // happens to be typed in the editor.
    for (RepeatingAlarm a : m_alarms.alarms()) {
        if (a.number != number)
            continue;
        a.on = item->checkState(NumberColumn) == Qt::Checked;
        storeRepeatingAlarm(m_config, a);
        // The list is rebuilt once the item has finished reporting its change.
        QMetaObject::invokeMethod(
            this, [this, number] { changed(number); }, Qt::QueuedConnection);
        return;
    }
}

void AlarmListWindow::changed(int select)
{
    // The order matters: fillList reads AlarmClock's list, which holds the old alarms until reload
    // has run. reload also refreshes the next-ring label through scheduleChanged.
    m_alarms.reload();
    fillList(select);
}

// The window is created without a parent, so the opener has to delete it. If it was closed earlier
// the pointer is null and this does nothing.
AlarmListOpener::~AlarmListOpener()
{
    delete m_window;
}

void AlarmListOpener::open()
{
    if (!m_window)
        m_window = new AlarmListWindow(m_alarms, m_config, m_dialogs);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace hv
