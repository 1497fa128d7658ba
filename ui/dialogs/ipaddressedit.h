#pragma once
// An IPv4 address control: four dotted numbers, each 0..255. The input mask gives the
// shape; the validator refuses numbers above 255, which the mask alone would accept.
#include <QLineEdit>

#include <cstdint>

namespace ui {

class CIpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);
    // a.b.c.d as a << 24 | b << 16 | c << 8 | d; empty fields count as 0.
    std::uint32_t address() const;
    void setAddress(std::uint32_t address);
    // Whether the text is a complete address with every number in range.
    bool isComplete() const;
};

} // namespace ui
