/*
 * Turns the settings that decide whether the clock can be seen into warning texts, reading each
 * through the config file and changing none. A file that cannot be read ends the work early with a
 * single note; otherwise opacity, window size and font sizes are tested in turn, and one value's
 * note does not suppress another's.
 */
#include "core/hidingvalues.h"

#include "core/configfile.h"

#include <QDir>

namespace hv {

namespace {

QString holds(const ConfigFile &config, Key<Form::Number> k)
{
    // Quotes the stored text beside the number because they can differ: "0.9" truncates to 0, as
    // does "abc".
    return QStringLiteral("%1 holds \"%2\", read as %3").arg(settingOf(k).key, config.text(k)).arg(config.value(k));
}

} // namespace

QStringList hidingValueNotes(const ConfigFile &config)
{
    // Has to come first: with every number 0, the size and font checks below would add eight
    // lines.
    if (config.unreadable()) {
        // Every key then reads as missing, every number as 0: one cause, one line.
        return {QStringLiteral("%1 cannot be read: every setting reads as missing and every number as 0, so the "
                               "clock's window is 0x0 and fully transparent and nothing of it shows")
                    .arg(QDir::toNativeSeparators(config.path()))};
    }
    QStringList notes;
    // The colour key shows the window opaque whatever the alpha.
    if (config.value(key::Opacity) <= 0 && !config.value(key::BackgroundTransparent))
        notes << holds(config, key::Opacity) +
                     QStringLiteral(": the window is fully transparent, unseen, yet it still takes clicks");
    for (const auto &[k, what] : {std::pair{key::WindowWidth, "wide"}, std::pair{key::WindowHeight, "high"}}) {
        if (config.value(k) <= 0)
            notes << holds(config, k) + QStringLiteral(": the window is 0 px %1, so nothing of the clock shows")
                                            .arg(QLatin1String(what));
    }
    // A missing font key also reads as 0, so it is noted too, with empty quotes.
    for (const auto k : {key::TimeFontSize, key::WeekdayFontSize, key::DateFontSize, key::LunarFontSize,
                         key::WeatherFontSize, key::MemoFontSize}) {
        if (config.value(k) <= 0)
            notes << holds(config, k) + QStringLiteral(": its text is drawn at 1 point, too small to read");
    }
    return notes;
}

} // namespace hv
