/*
 * Shows a fixed description with the version and the settings path in a read-only box. The
 * constructor only places the box; text() composes the content and, being static, can be called
 * without creating the page.
 */
#include "settings/aboutpage.h"

#include "settings/controls.h"

#include <QPlainTextEdit>

#ifndef HV_VERSION
// Used unless the build defines its own value. It must be a string literal, because text() joins
// it to the neighbouring literals at compile time.
#define HV_VERSION "1.0.0"
#endif

namespace hv {

AboutPage::AboutPage(const QString &settingsFile, QWidget *parent) : QWidget(parent)
{
    // Shorter than designed: the page ends at 288 and 264 would run past its bottom edge.
    auto *box = spoken(control<QPlainTextEdit>(this, QStringLiteral("编辑框13"), 8, 26, 376, 256),
                       QStringLiteral("关于本程序"));
    box->setReadOnly(true);
    // Set as plain text, so characters in the path that look like markup are shown as they are.
    box->setPlainText(text(settingsFile));
}

QString AboutPage::text(const QString &settingsFile)
{
    return QStringLiteral("Horavox 语音报时：一个放在桌面上的小时钟。整点前一秒报出将到的钟点，"
                          "可按半点或点击时间报时；显示公历、星期、农历、节气与时辰，"
                          "查看天气与月历，设定闹钟与定时关机，记下备忘。"
                          "报时语音、界面与程序均为本项目自行制作，以开放的方式提供，欢迎使用与改进。\n"
                          "\n"
                          "                                        版本：" HV_VERSION "\n"
                          "------------------------------------------------------------\n"
                          "注意: \n"
                          "1、背景透明，比如时间字颜色(或其它配件)不能和背景色是一样，相同就会透明无显示；"
                          "背景色尽量与时间颜色相近(但不能相同)，锯齿有明显减少。\n"
                          "2、调整配件位置可达到隐藏效果。\n"
                          "3、软件名更改会使开机启动会失效。\n"
                          "------------------------------------------------------------\n"
                          "设置文件：") +
           settingsFile;
}

} // namespace hv
