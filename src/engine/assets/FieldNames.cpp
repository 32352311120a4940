/*
 * Keeps one process-wide table of enum value names, which Register fills and Find reads by
 * component type and field.
 */
#include "assets/FieldNames.h"

#include <map>

namespace qv {

namespace {
std::map<std::pair<std::string, std::string>, std::vector<std::string>, std::less<>>& Table() {
    // Built on first use, so a registration made during static initialisation finds the table
    // ready whatever the order of source files.
    static std::map<std::pair<std::string, std::string>, std::vector<std::string>, std::less<>> t;
    return t;
}
} // namespace

bool FieldEnumNames::Register(const char* componentType, const char* field, std::vector<std::string> names) {
    Table()[{componentType, field}] = std::move(names);
    return true;
}

const std::vector<std::string>* FieldEnumNames::Find(std::string_view componentType, std::string_view field) {
    auto it = Table().find(std::pair<std::string, std::string>(componentType, field));
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace qv
