#pragma once
// Sections of the headless state dump. Services register a section by name; the runner writes
// every registered section (in name order) into one JSON object.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

using DumpSection = std::function<nlohmann::json()>;
// Registering a name again replaces its section; an empty function removes it.
void SetDumpSection(const std::string& name, DumpSection section);
nlohmann::json DumpState();
void ClearDumpSections();

} // namespace qv
