#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Every byte but the ASCII letters, the digits and the characters of `keep` as its percent escape
// ("%2F"), upper-case hexadecimal. Links and form bodies differ only in what they keep.
std::string percentEncode(std::string_view text, std::string_view keep);

}  // namespace runtime
