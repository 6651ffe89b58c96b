// The fuzz targets' kept corpus, the seeds and every input a fuzzer once found failing, fed
// through the same properties with the normal build, so no finding comes back unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/properties/properties.h"
#include "tests/support/temp_tree.h"

namespace {

using properties::Target;

class Corpus : public testing::TestWithParam<Target> {};

TEST_P(Corpus, EveryKeptInputHoldsTheProperty) {
    const std::filesystem::path folder = std::filesystem::path(ZORBU_CORPUS_DIR) / GetParam().name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no corpus in " << folder;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(GetParam().property(testing_support::ReadHostFile(input.string())), "");
    }
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, Corpus, testing::ValuesIn(properties::Targets),
                         [](const testing::TestParamInfo<Target>& target) {
                             return std::string(target.param.name);
                         });

}  // namespace
