// CopyExtraNames: the hand-kept list ZORBU.TXT, from the current directory or ListDir,
// copied first into FREEDL.TXT.
#pragma once

void CopyExtraNames();
