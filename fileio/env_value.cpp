// EnvValue: the first environment entry that begins with the upper-cased name and "=".
#include "fileio/env_value.h"

#include <cstring>

#include "common/text_helpers.h"
#include "platform/host_services.h"

ShortText EnvValueIn(const char* const* environment, const ShortText& varName) {
    ShortText key = UpperCase(LeftText(varName, 31));
    key += '=';
    // An empty entry ends the list, as in a DOS environment block.
    for (const char* const* entry = environment; *entry != nullptr && **entry != '\0'; ++entry) {
        if (strnlen(*entry, key.length) == key.length &&
            std::memcmp(*entry, key.bytes, key.length) == 0) {
            const char* value = *entry + key.length;
            return ShortText(std::string_view(value, strnlen(value, ShortText::Capacity)));
        }
    }
    return {};
}

ShortText EnvValue(const ShortText& varName) {
    return EnvValueIn(platform::EnvironmentBlock(), varName);
}
