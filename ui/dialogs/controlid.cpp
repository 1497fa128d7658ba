/*
 * Converts a pipe-separated chooser filter into Qt's double-semicolon form.
 */
#include "ui/dialogs/controlid.h"

#include <QStringList>

namespace ui {

QString qtFilter(const char* windowsFilter)
{
    const QStringList parts = QString::fromUtf8(windowsFilter).split(u'|', Qt::SkipEmptyParts);
    QStringList out;
    // Pieces are taken in name-then-pattern pairs. A trailing name without a pattern is dropped,
    // and SkipEmptyParts removes the empty pieces left by the closing "||".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // The names already show their pattern in parentheses.
        if (!name.contains(u'('))
            name += QStringLiteral(" (%1)").arg(parts[i + 1]);
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace ui
