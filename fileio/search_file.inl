// The candidate walk of SearchFile, kept in the header so tests and the fuzzer see the very
// order the program uses.
#pragma once

#include <string_view>

#include "platform/host_services.h"

template <typename Visitor>
void ForEachSearchCandidate(const ShortText& name, const ShortText& dirList, Visitor&& visit) {
    if (visit(name)) return;
    const std::string_view list = dirList.View();
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        const bool bare = !entry.empty() && (entry.back() == ':' || entry.back() == '\\');
        const std::size_t length = entry.size() + (bare ? 0 : 1) + name.Length();
        if (length > ShortText::Capacity) continue;
        ShortText candidate(entry);
        if (!bare) candidate += '\\';
        candidate += name;
        if (visit(candidate)) return;
    }
}

template <typename PassedOver>
ShortText SearchFile(const ShortText& name, const ShortText& dirList, PassedOver&& passedOver) {
    ShortText found;
    platform::BeginFileSearch();
    ForEachSearchCandidate(name, dirList, [&](const ShortText& candidate) {
        const platform::Named named = platform::WhatIsNamed(candidate.View());
        if (named != platform::Named::File) {
            passedOver(candidate, named == platform::Named::Folder);
            return false;
        }
        found = candidate;
        return true;
    });
    platform::EndFileSearch();
    return found;
}
