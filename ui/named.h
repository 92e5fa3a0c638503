#pragma once
// Every window and control carries its design name, for tests and assistive technology.
#include <QObject>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace hv {

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QWidget, W>)
        w->setAccessibleDescription(name);
    return w;
}

} // namespace hv
