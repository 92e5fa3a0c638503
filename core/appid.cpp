/*
 * Returns the HV_APP_ID macro, which must expand to a string literal.
 */
#include "core/appid.h"

namespace hv {

QString appId()
{
    return QStringLiteral(HV_APP_ID);
}

} // namespace hv
