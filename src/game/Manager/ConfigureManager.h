#pragma once
// The live holder of the game's tuning values. Readers go through _inst and never write; the
// values come from content/tunables.json through Load, which the composition root calls.
#include "Data/ConfigureValues.h"
#include "scene/Component.h"

#include <string>

class ConfigureManager : public qv::Component, public ConfigureValues {
    QV_COMPONENT(ConfigureManager)
public:
    static ConfigureManager* _inst; // the live instance from scene-start until destroyed

    // The run was started with --debug: the debug keys (F2, F4, F5, F8, F12, A) and the debug
    // button act only then, so a stray key on a desktop keyboard can never wipe a save.
    static bool debugEnabled;

    // Fills `into` from a tunables file. Every problem is logged as an error naming the file and
    // the key (bad keys keep zero); false when there was any. The values are set even then.
    static bool Load(ConfigureManager& into, const std::string& path);

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};
