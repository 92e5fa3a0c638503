#pragma once
#include <QString>

namespace hv {

// The reverse-DNS name of the menu entry, the themed icon and the software-centre record.
QString appId();

} // namespace hv
