// The run's shared state and the trimmed directory fields.
#include "generator/run_state.h"

GeneratorState Generator;

ShortText ConfigDir() {
    return TrimRight(FieldText(Generator.SysPaths.ConfigDir));
}
ShortText ListDir() {
    return TrimRight(FieldText(Generator.SysPaths.ListDir));
}
ShortText DatabaseDir() {
    return TrimRight(FieldText(Generator.SysPaths.DatabaseDir));
}
