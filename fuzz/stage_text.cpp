/*
 * Reads stage text against a fixed table of 300 coin values and writes back what parses.
 */
#include "DataModel/StageText.h"
#include "FuzzTarget.h"

QV_FUZZ_TARGET(stage_text) {
    const std::vector<glm::vec3> coins(300, glm::vec3(20, 40, 60.9f));
    if (auto s = StageText::StrToStageData(qv::fuzz::Text(data, size), coins)) (void)StageText::StageDataToStr(*s);
    return 0;
}
