#pragma once
// The step kinds and special kinds a motion text carries, always as their integers. Values
// outside the named ones can be authored; a step with such a half never finishes it.
#include <cstdint>

// What a step does with the target's position.
enum class Animation_Move : int32_t {
    不移动 = 0,     // no movement
    水平移动 = 1,   // horizontal move by MoveDistance over MoveTime
    垂直移动 = 2,   // vertical move by MoveDistance over MoveTime
    跳跃 = 3,       // jump JumpDistance sideways in JumpNumber hops
    圆形移动 = 4,   // circular move: does nothing and never finishes
    不规则移动 = 5, // follow the track of the partner with the same link number
    待机 = 6,       // stand by for StandWaitTime
    丧尸 = 7,       // zombie advance at MoveSpeed
};

// What a step does with the target's orientation.
enum class Animation_Rotate : int32_t {
    不旋转 = 0,            // no rotation
    移动完成后旋转180 = 1, // turn by 180 degrees once the move has finished
    水平旋转_单次 = 2,     // turn about the vertical axis, once
    水平旋转_循环 = 3,     // spin about the vertical axis
    垂直旋转_单次 = 4,     // turn about the horizontal axis, once
    垂直旋转_循环 = 5,     // spin about the horizontal axis
    滚动 = 6,              // roll
    卧倒 = 7,              // lie down, wait, stand up
    晃动 = 8,              // rock RockNumber times
    待机 = 9,              // stand by for StandWaitTime
    左右摇摆 = 10,         // sway left and right
    前后摇摆 = 11,         // sway forward and back
    站立 = 12,             // stand up, wait, lie down
};

// Special kinds of target.
enum class NewType : int32_t {
    未设置 = 0, // an ordinary target
    人质A = 1,  // hostage board with a hostage and a bandit figure
};
