#pragma once
// The authored values of a target's motion pattern, in the order TargetAnimation declares
// them. TargetAnimation derives from this; the motion text reads and writes exactly these.
#include "DataModel/AnimationEnums.h"

#include <cstdint>
#include <vector>

struct TargetAnimationData {
    TargetAnimationData() {
        AnimationList_Move.reserve(10);
        AnimationList_Rotate.reserve(10);
    }

    int32_t AnimationNumber = 0; // steps in the pattern
    std::vector<Animation_Move> AnimationList_Move;
    std::vector<Animation_Rotate> AnimationList_Rotate; // same length as the move list
    NewType newType = NewType::未设置;
    bool IsLoop = false;
    bool LoopIgnore = false;    // at each turnaround the end step is not replayed
    bool LoopFromFirst = false; // at the end restart from step 0 instead of playing backwards
    bool IsOverTurn = false;    // starts turned 180 degrees about its vertical axis
    float MoveDistance = 0;
    float MoveTime = 0;
    float MoveSpeed = 0;
    float RollSpeed = 0;
    float RotateSpeed = 0;
    float RotateAngle = 0;
    float RotateTime = 0;
    float OverTurnTime = 0;
    float StandWaitTime = 0;
    float LieWaitTime = 0;
    float LieTime = 0;
    float RockAngle = 0;
    float RockTime = 0;
    int32_t RockNumber = 0;
    float JumpDistance = 0;
    float JumpTime = 0;
    float JumpHeight = 0;
    int32_t JumpNumber = 0;
    float BabyOutsideScale = 0;
    int32_t BabyOutsideScore = 0;
    int32_t BabyLayerNumber = 0;
    int32_t BabyOnceLayerScore = 0;
    float ZombieRandomX = 0; // carried and stored; nothing reads it
    float BabyOnceLayerScale = 0;

    bool operator==(const TargetAnimationData&) const = default;
};
