#pragma once
// The " 关于 " page: credits, version and notes.
#include <QWidget>

namespace hv {

class AboutPage : public QWidget {
    Q_OBJECT
public:
    // settingsFile: the install.ini in use, named at the end of the text.
    explicit AboutPage(const QString &settingsFile, QWidget *parent = nullptr);
    static QString text(const QString &settingsFile);
};

} // namespace hv
