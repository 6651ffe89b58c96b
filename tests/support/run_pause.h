// zorbu_faulty's pause (ZORBU_PAUSE): a FIFO in a tree, the moment the run waits at it, and
// the release that lets the run go on.
#pragma once

#include <string>

#include "tests/support/temp_tree.h"

namespace testing_support {

class RunPause {
  public:
    explicit RunPause(const TempTree& folder);
    ~RunPause();
    RunPause(const RunPause&) = delete;
    RunPause& operator=(const RunPause&) = delete;
    const std::string& Path() const { return path_; }

    // False when the run did not reach the pause within 20 s.
    bool Reached();
    void Release();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace testing_support
