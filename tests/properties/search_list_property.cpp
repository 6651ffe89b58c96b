// The search list walk against the reference: the candidates SearchFile would try, in order,
// for an arbitrary name and list, stopping where the visitor says it found the file.
#include "fileio/search_file.h"
#include "tests/properties/properties.h"
#include "tests/properties/reference_rules.h"

namespace properties {

// Input: the name's length, the candidate at which to stop, the name, then the list.
std::string CheckSearchList(std::string_view input) {
    if (input.size() < 2) return "";
    const std::size_t nameLength =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 2);
    const std::size_t stopAt = static_cast<unsigned char>(input[1]);
    const ShortText name(input.substr(2, nameLength));
    const ShortText dirList(input.substr(2 + nameLength));

    std::vector<std::string> tried;
    ForEachSearchCandidate(name, dirList, [&](const ShortText& candidate) {
        tried.emplace_back(candidate.View());
        return tried.size() > stopAt;
    });

    std::vector<std::string> expected = reference::SearchCandidates(name.View(), dirList.View());
    if (expected.size() > stopAt + 1) expected.resize(stopAt + 1);
    if (tried != expected) {
        std::string text = "tried " + std::to_string(tried.size()) + " candidates, expected " +
                           std::to_string(expected.size());
        for (std::size_t i = 0; i < std::min(tried.size(), expected.size()); ++i) {
            if (tried[i] != expected[i]) {
                text += "; candidate " + std::to_string(i) + " is '" + tried[i] + "', expected '" +
                        expected[i] + "'";
                break;
            }
        }
        return text;
    }
    return "";
}

}  // namespace properties
