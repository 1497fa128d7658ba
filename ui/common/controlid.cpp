/*
 * Builds the object name that withId and findControl share: id 1007 gives "ctl1007".
 */
#include "ui/common/controlid.h"

namespace ui {

QString controlName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

} // namespace ui
