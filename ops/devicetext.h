#pragma once
// Texts crossing the device boundary: the device speaks Windows-1251, the programs UTF-8.

#include <string>
#include <string_view>

namespace ops {

std::string deviceToUtf8(std::string_view cp1251);

} // namespace ops
