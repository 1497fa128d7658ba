/*
 * Makes a line edit that holds an IPv4 address as four dotted fields and converts between its text
 * and a 32-bit value. The input mask fixes the dots and allows up to three digits per field. The
 * validator then limits each field to 0..255 or to blanks.
 */
#include "ui/dialogs/ipaddressedit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ui {
namespace {

// One field: a number from 0 to 255 with no leading zeros, optionally padded with spaces, or
// spaces alone for an empty field.
const QString kOctet = QStringLiteral("( *(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]) *| *)");

} // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QLineEdit(parent)
{
    // Blanks are spaces: the validator sees the text with its blanks and accepts spaces only.
    setInputMask(QStringLiteral("000.000.000.000; "));
    const QString full = kOctet + "\\." + kOctet + "\\." + kOctet + "\\." + kOctet;
    setValidator(new QRegularExpressionValidator(QRegularExpression("^" + full + "$"), this));
    // The control starts as 0.0.0.0.
    setAddress(0);
}

std::uint32_t CIpAddressEdit::address() const
{
    const QStringList parts = text().split(u'.');
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // A field that is empty or not a number converts to 0, and a missing field also counts as
        // 0.
        const unsigned n = i < parts.size() ? parts[i].trimmed().toUInt() : 0;
        value = value << 8 | (n > 255 ? 255 : n);
    }
    return value;
}

void CIpAddressEdit::setAddress(std::uint32_t address)
{
    setText(QStringLiteral("%1.%2.%3.%4")
                .arg(address >> 24)
                .arg((address >> 16) & 255)
                .arg((address >> 8) & 255)
                .arg(address & 255));
}

bool CIpAddressEdit::isComplete() const
{
    const QStringList parts = text().split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        // Unlike address(), an empty field fails here because toUInt on an empty string reports
        // failure.
        const unsigned n = p.trimmed().toUInt(&ok);
        if (!ok || n > 255)
            return false;
    }
    return true;
}

} // namespace ui
