#include "DataModel/TargetLayoutText.h"
#include "FuzzTarget.h"

QV_FUZZ_TARGET(layout_text) {
    const TargetLayoutReadResult read = TargetLayoutText::ReadLayout(qv::fuzz::Text(data, size));
    // What was read is written back, as the stage designer saves it.
    (void)TargetLayoutText::ReadLayout(TargetLayoutText::WriteLayout(read.entries));
    return 0;
}
