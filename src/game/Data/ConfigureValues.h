#pragma once
// The game's tuning values, read from content/tunables.json (keys are the field names).
// ConfigureManager derives from this; readers never write them.
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

struct ConfigureValues {
    float HandBowTime = 0;                // speed factor of the hand's draw animation
    float OpenBowTime = 0;                // seconds, positive: base bow travel time
    float BowMoveSpeed = 0;               // aim velocity gained per second per unit of pointer movement
    float ChipsBoomPower = 0;             // final scale of the sphere that scatters shatter pieces
    glm::vec3 ArrowCameraPos_Begin{0};    // world units
    glm::vec3 ArrowCameraRot_Begin{0};    // Euler degrees
    glm::vec3 ArrowCameraPos_Fly{0};      // offset from the flying arrow
    glm::vec3 ArrowCameraPos_End{0};      // offset from where the arrow stopped
    int GameZombieDistance_Danger = 0;    // world Z of the red warning
    int GameZombieDistance_Dead = 0;      // world Z that loses a zombie hunt
    float WindInfluence = 0;              // weight of the wind on the arrow
    int Basic_HP = 0;                     // lives of a new profile and cap of the recovery
    int HP_Recover_Time = 0;              // minutes per life regained
    float RedPanelTimeMax = 0;            // seconds: first interval of the red pulses
    float RedPanelTimeMin = 0;            // seconds: shortest interval
    float RedPanelTimeCut = 0;            // seconds per second the interval shrinks
    float RedPanelOutScale = 0;           // alpha per interval the pulse fades
    std::vector<glm::vec3> StageCoinList; // coins for 1, 2, 3 stars; row StageID - 1

    bool operator==(const ConfigureValues&) const = default;
};

struct ConfigureLoad {
    ConfigureValues values;            // a bad or missing key keeps its zero value
    std::vector<std::string> problems; // one line per problem, naming the file and the key
    bool ok() const { return problems.empty(); }
};

class ConfigureValuesFile {
public:
    // Besides types, values the game cannot run with are reported: OpenBowTime, HP_Recover_Time
    // and RedPanelTimeMin must be positive, Basic_HP not negative, coins finite and not negative.
    static ConfigureLoad LoadFile(const std::string& path);
    static ConfigureLoad LoadText(std::string_view json, std::string_view fileName);
};
