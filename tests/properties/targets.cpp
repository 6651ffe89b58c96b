// The table of the properties by fuzz target, shared by the one fuzz main and the corpus tests.
#include "tests/properties/properties.h"

namespace properties {

const Target Targets[6] = {
    {"text_input", CheckTextInput},       {"dos_path", CheckDosPath},
    {"search_list", CheckSearchList},     {"env_value", CheckEnvValue},
    {"colour_writer", CheckColourWriter}, {"record_file", CheckRecordFile},
};

const Target* FindTarget(std::string_view name) {
    for (const Target& target : Targets) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

}  // namespace properties
