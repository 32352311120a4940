#pragma once
#include "Manager/AudioEnum.h"
#include "scene/Node.h"

class AudioManager : public qv::Component {
    QV_COMPONENT(AudioManager)
public:
    static AudioManager* _inst;
    qv::Ref<qv::Node> BGM;

    void Awake() override;
    void OnDestroy() override;
    void CreateAudio(AudioEnum audioEnum, bool Des = false, float wait_time = 0);
};
