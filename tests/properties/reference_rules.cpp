// The reference rules: plain splits and scans over whole strings, with no buffer, no state
// and nothing shared with the program's own code.
#include "tests/properties/reference_rules.h"

namespace reference {

namespace {

// Byte limit of a line, a candidate and a value: lines and values are cut to it, while a candidate
// over it is dropped whole.
constexpr std::size_t Capacity = 255;

}  // namespace

std::vector<std::string> TextLines(std::string_view fileBytes) {
    const std::string_view text = fileBytes.substr(0, fileBytes.find('\x1A'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lineEnd = text.find_first_of("\r\n", start);
        const std::size_t end = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        lines.emplace_back(text.substr(start, std::min(end - start, Capacity)));
        // Steps over the line end, so the bytes of a line past 255 are dropped and do not start a
        // new line. With no line end left, this goes one past the text and ends the loop.
        start = end + 1;
        // An LF after a CR belongs to the same line end: a CR LF CR LF b gives "a", "" and "b".
        if (lineEnd != std::string_view::npos && text[lineEnd] == '\r' && start < text.size() &&
            text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& byte : upper) {
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return upper;
}

std::string TrimSpaces(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? "" : text.substr(0, last + 1));
}

std::vector<std::string> ListedNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const std::string name = TrimSpaces(UpperCase(line));
        // Trimming comes first, so a line of spaces counts as blank too; leading spaces stay in
        // the name.
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::vector<std::string> SearchCandidates(std::string_view name, std::string_view dirList) {
    std::vector<std::string> candidates{std::string(name)};
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (!dirList.empty()) {
        const std::size_t semicolon = dirList.find(';', start);
        entries.push_back(dirList.substr(start, semicolon - start));
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
        // Without this, "A;" would go round once more and add an empty entry. Other empty entries
        // count: ";;B" has two before B, each tried as '\' and the name.
        if (start == dirList.size()) break;  // the final ';' makes no entry
    }
    for (const std::string_view entry : entries) {
        const bool bare = !entry.empty() && (entry.back() == ':' || entry.back() == '\\');
        std::string candidate = std::string(entry) + (bare ? "" : "\\") + std::string(name);
        if (candidate.size() <= Capacity) candidates.push_back(candidate);
    }
    return candidates;
}

std::string EnvValue(const std::vector<std::string>& entries, std::string_view name) {
    const std::string key = UpperCase(name.substr(0, 31)) + "=";
    for (const std::string& entry : entries) {
        if (entry.empty()) break;
        // The '=' in the key keeps PATH from matching PATHEXT=. The entry's case is left alone, so
        // Path=x does not match the key PATH=.
        if (entry.compare(0, key.size(), key) == 0 && entry.size() >= key.size()) {
            return entry.substr(key.size(), Capacity);
        }
    }
    return "";
}

}  // namespace reference
