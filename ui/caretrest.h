#pragma once
#include <QObject>
#include <QTimer>

#include <chrono>

namespace hv {

// Lets the text caret stop blinking after a while without input, as desktops do: a settings
// window left open with a box in focus otherwise repaints that box twice a second, which costs
// more than the clock itself. The caret stays shown; a key, a click or a new focus starts it
// blinking again. Watches the whole application while it lives and restores the blink when it
// ends.
class CaretRest : public QObject {
public:
    explicit CaretRest(std::chrono::milliseconds after = std::chrono::seconds(10), QObject *parent = nullptr);
    ~CaretRest() override;
    bool resting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QTimer m_timer;
    int m_flashTime; // the desktop's own; 0 where it does not blink at all
    bool m_resting = false;
};

} // namespace hv
