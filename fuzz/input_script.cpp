/*
 * Feeds the bytes to the input script parser as text and drops the result.
 */
#include "FuzzTarget.h"
#include "Script.h"

QV_FUZZ_TARGET(input_script) {
    (void)qv::app::ParseScript(std::string(qv::fuzz::Text(data, size)));
    return 0;
}
