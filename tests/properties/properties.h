// The robustness properties: each takes arbitrary bytes, drives one part of the program with
// them and says what went wrong, or nothing when the property holds. The fuzz targets feed
// them new input; the tests feed them the kept corpus.
#pragma once

#include <string>
#include <string_view>

namespace properties {

// A file's bytes read line by line through TextFile give the reference lines.
std::string CheckTextInput(std::string_view input);

// ExpandPath keeps its form and stays within 255; the path walk and the file services reach
// only host paths inside the drive's folder and never write through a link.
std::string CheckDosPath(std::string_view input);

// The search candidates come in the reference order, each within 255.
std::string CheckSearchList(std::string_view input);

// EnvValueIn over an environment block gives the reference value.
std::string CheckEnvValue(std::string_view input);

// The colour writers keep the cursor on the screen and the colours in range, and the
// terminal output, replayed, shows the model's picture.
std::string CheckColourWriter(std::string_view input);

// Records read from a file of any length, growing while it is read, are its bytes, and the
// part-record at its end fails with 100.
std::string CheckRecordFile(std::string_view input);

// Each property under the name of its fuzz target and its corpus folder.
struct Target {
    const char* name;
    std::string (*property)(std::string_view);
};
extern const Target Targets[6];

// The property of the target named so; nullptr when there is none.
const Target* FindTarget(std::string_view name);

}  // namespace properties
