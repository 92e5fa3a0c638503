#pragma once
// Opens the one settings window, or brings it to the front while it is open.
#include <QObject>
#include <QPointer>
#include <functional>

namespace hv {

class SettingsWindow;

class SettingsOpener : public QObject {
    Q_OBJECT
public:
    // create builds a fresh window (with its own timed page) for each opening.
    explicit SettingsOpener(std::function<SettingsWindow *()> create, QObject *parent = nullptr);
    ~SettingsOpener() override;
    SettingsWindow *window() const { return m_window; }

public Q_SLOTS:
    void open();

private:
    std::function<SettingsWindow *()> m_create;
    QPointer<SettingsWindow> m_window;
};

} // namespace hv
