#pragma once
// A system error of a serial port: the errno at the moment of the failure and its text.

#include <stdexcept>
#include <string>

namespace lnk {

class CSerialException : public std::runtime_error {
public:
    explicit CSerialException(int error);

    int error() const { return m_error; }
    // The system's text for the error ("Device or resource busy").
    std::string message() const { return what(); }

private:
    int m_error;
};

} // namespace lnk
