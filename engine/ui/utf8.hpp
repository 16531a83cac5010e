#pragma once
// UTF-8 text as code points, for laying out labels.
#include <string>
#include <string_view>

namespace fb {

// Malformed bytes each become U+FFFD, so a bad label shows a mark instead of
// swallowing the letters after it.
std::u32string decodeUtf8(std::string_view text);

}  // namespace fb
