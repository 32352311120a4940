#pragma once
// The text helpers the content readers share.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The pieces of `s` between each `sep`, empty ones kept: "a,,b" gives {"a", "", "b"}, "" gives
// {""}. The pieces view `s`, so they live as long as it does.
std::vector<std::string_view> Split(std::string_view s, char sep);

// `s` without any occurrence of `what`; an empty `what` removes nothing.
std::string RemoveAll(std::string_view s, std::string_view what);

} // namespace qv
