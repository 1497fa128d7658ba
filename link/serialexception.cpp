/*
 * Builds the exception text from strerror and keeps the errno for error().
 */
#include "link/serialexception.h"

#include <cstring>

namespace lnk {

CSerialException::CSerialException(int error) : std::runtime_error(std::strerror(error)), m_error(error)
{
}

} // namespace lnk
