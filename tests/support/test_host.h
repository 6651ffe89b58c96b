// Which build the end-to-end tests drive: the POSIX program itself, or the Windows program
// through wine (ZORBU_TEST_HOST=windows, which `make test-windows` sets).
#pragma once

namespace testing_support {

bool WindowsTestHost();

}  // namespace testing_support
