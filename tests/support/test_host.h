// Which build the end-to-end tests drive: the POSIX program itself, or the Windows program
// through wine (ZORBU_TEST_HOST=windows, which `make test-windows` sets).
#pragma once

namespace testing_support {

bool WindowsTestHost();

// Whether the host replaces FREEDL.TXT whole at the end of a run, so that a stop leaves the
// list as it was before the run (or none); where it does not yet, a stop leaves the whole
// blocks written, as the list written in place does.
bool ListReplacedWhole();

}  // namespace testing_support
