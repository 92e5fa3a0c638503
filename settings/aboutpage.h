#pragma once
// The " 关于 " page: credits, version and notes.
#include <QWidget>

namespace hv {

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);
    static QString text();
};

} // namespace hv
