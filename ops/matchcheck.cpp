/*
 * Checks a firmware file against a match text of the form "prefix:accepted". It finds the prefix
 * in the file, takes the token after it up to a comma or NUL, and accepts the file when the
 * accepted part contains that token.
 */
#include "ops/matchcheck.h"

namespace ops {

bool matchCheck(std::string_view matchText, std::string_view fileBytes)
{
    const auto colon = matchText.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view prefix = matchText.substr(0, colon + 1);
    const std::string_view accepted = matchText.substr(colon + 1);

    const auto at = fileBytes.find(prefix);
    if (at == std::string_view::npos)
        return false;
    std::string_view text = fileBytes.substr(at + prefix.size());
    text = text.substr(0, text.find('\0'));
    // For example, match text "HW:A1,B2" and file bytes "...HW:B2,x" give the token "B2", which is
    // found.
    if (text.size() > 256)
        return false;
    const std::string_view token = text.substr(0, text.find(','));
    if (token.size() >= 32)
        return false;
    // This is a substring search: a token that is part of a longer accepted name also passes, and
    // an empty token is always found.
    return accepted.find(token) != std::string_view::npos;
}

} // namespace ops
