#pragma once
// Holds one stage text under the DataManager's node; start-up reads it into the catalogue.
#include <string>

#include "scene/Node.h"

class StageDataPrefab : public qv::Component {
    QV_COMPONENT(StageDataPrefab)
public:
    std::string DataName;
    std::string DataContent;
    void Fields(qv::FieldVisitor& v) override {
        QV_FIELD(v, DataName);
        QV_FIELD(v, DataContent);
    }
};
