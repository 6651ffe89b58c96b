// EnvValueIn against the reference over arbitrary environment blocks: entries of any bytes,
// names that differ by case or run on, empty entries that end the block, long values.
#include <vector>

#include "fileio/env_value.h"
#include "tests/properties/properties.h"
#include "tests/properties/reference_rules.h"

namespace properties {

// Input: the name's length, the name, then the entries, each ended by a NUL byte.
std::string CheckEnvValue(std::string_view input) {
    if (input.empty()) return "";
    const std::size_t nameLength =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
    const ShortText name(input.substr(1, nameLength));
    const std::string_view rest = input.substr(1 + nameLength);

    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < rest.size()) {
        const std::size_t end = std::min(rest.find('\0', start), rest.size());
        entries.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> block;
    for (const std::string& entry : entries) block.push_back(entry.c_str());
    block.push_back(nullptr);

    const ShortText value = EnvValueIn(block.data(), name);
    const std::string expected = reference::EnvValue(entries, name.View());
    if (value.View() != expected) {
        return "value '" + std::string(value.View()) + "', expected '" + expected + "'";
    }
    return "";
}

}  // namespace properties
