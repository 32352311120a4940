/*
 * Cuts text in one left-to-right scan, adding the tail after the last match separately.
 */
#include "core/Strings.h"

namespace qv {

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + 1)
        pieces.push_back(s.substr(start, at - start));
    // A trailing separator leaves start at s.size(), where substr gives an empty piece.
    pieces.push_back(s.substr(start));
    return pieces;
}

std::string RemoveAll(std::string_view s, std::string_view what) {
    if (what.empty()) return std::string(s); // find("") matches everywhere and would never advance
    std::string out;
    std::size_t start = 0;
    // Joined text is not searched again: removing "ab" from "aabb" leaves "ab".
    for (std::size_t at; (at = s.find(what, start)) != std::string_view::npos; start = at + what.size())
        out.append(s.substr(start, at - start));
    out.append(s.substr(start));
    return out;
}

} // namespace qv
